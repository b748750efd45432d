/*
 * Keeps vertex, index and texture data in byte vectors sized at construction. A lock checks the
 * requested range, marks the resource or level as locked and returns a pointer directly into the
 * vector, so writes take effect without a copy back. The matching unlock clears the mark and then
 * calls the virtual `unlocked` hook, where a derived class can act on the changed memory.
 */
#include "platform/gfx/memory_resources.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace gfx {

namespace {

// Size 0 means everything from `offset` to the end: offset 40 in a 100-byte buffer gives the last
// 60 bytes. The sum is made in 64 bits because offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10
// in 32 and pass the test. On failure `*data` is untouched.
bool lockRange(std::vector<std::uint8_t>& bytes, std::uint32_t offset, std::uint32_t size,
               void** data) {
    const std::uint64_t total = bytes.size();
    const std::uint64_t end = size == 0 ? total : std::uint64_t{offset} + size;
    if (!data || offset > total || end > total) {
        return false;
    }
    *data = bytes.data() + offset;
    return true;
}

}  // namespace

MemoryVertexBuffer::MemoryVertexBuffer(std::uint32_t length, std::uint32_t vertexFormat)
    : bytes(length), format(vertexFormat) {}

bool MemoryVertexBuffer::lock(std::uint32_t offset, std::uint32_t size, void** data,
                              std::uint32_t) {
    if (!lockRange(bytes, offset, size, data)) {
        return false;
    }
    // A flag, not a count: after two locks, the first unlock ends both.
    locked = true;
    return true;
}

void MemoryVertexBuffer::unlock() {
    // An unlock without a lock is ignored, so the hook does not run for it.
    if (locked) {
        locked = false;
        unlocked();
    }
}

MemoryIndexBuffer::MemoryIndexBuffer(std::uint32_t length, Format format)
    : bytes(length), indexFormat(format) {}

namespace {

// The starting values are the extremes, so the first index replaces them: 7, 3, 9 gives 3 and 9.
// With count 0 they come back as they are, lowest above highest.
template <typename Index>
void rangeOf(const std::uint8_t* bytes, std::uint32_t count, std::uint32_t& lowest,
             std::uint32_t& highest) {
    Index low = std::numeric_limits<Index>::max(), high = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        Index value;
        // Copying avoids reading the byte storage through a pointer of another type.
        std::memcpy(&value, bytes + std::size_t{i} * sizeof(Index), sizeof(Index));
        low = std::min(low, value);
        high = std::max(high, value);
    }
    lowest = low;
    highest = high;
}

}  // namespace

// `start` counts indices, not bytes: 10 begins at byte 20 for 16-bit indices. The range is not
// checked here, so the caller must keep it inside the buffer.
void MemoryIndexBuffer::indexRange(std::uint32_t start, std::uint32_t count, std::uint32_t& lowest,
                                   std::uint32_t& highest) const {
    const std::uint8_t* first = bytes.data() + std::size_t{start} * indexSize();
    indexFormat == Format::Index32 ? rangeOf<std::uint32_t>(first, count, lowest, highest)
                                   : rangeOf<std::uint16_t>(first, count, lowest, highest);
}

bool MemoryIndexBuffer::lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t) {
    if (!lockRange(bytes, offset, size, data)) {
        return false;
    }
    locked = true;
    return true;
}

void MemoryIndexBuffer::unlock() {
    if (locked) {
        locked = false;
        unlocked();
    }
}

MemoryTexture::MemoryTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levelCount,
                             Format format)
    : pixelFormat(format) {
    const int texel = bytesPerPixel(format);
    std::uint32_t w = width, h = height;
    // The test comes after the push, so there is at least one level, and the chain ends at 1 × 1
    // even if more levels were asked for. A full chain from 8 × 2 is 8 × 2, 4 × 1, 2 × 1, 1 × 1.
    while (true) {
        Level level;
        level.width = w;
        level.height = h;
        level.pitch = static_cast<int>(w) * texel;
        level.bytes.assign(static_cast<std::size_t>(level.pitch) * h, 0);
        levels.push_back(std::move(level));
        if ((levelCount != 0 && levels.size() >= levelCount) || (w == 1 && h == 1)) {
            break;
        }
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
}

bool MemoryTexture::levelDesc(std::uint32_t index, SurfaceDesc& desc) const {
    if (index >= levels.size()) {
        return false;
    }
    const Level& l = levels[index];
    desc = {};
    desc.format = pixelFormat;
    desc.type = ResourceType::Surface;
    desc.pool = Pool::Managed;
    desc.size = static_cast<std::uint32_t>(l.bytes.size());
    desc.width = l.width;
    desc.height = l.height;
    return true;
}

bool MemoryTexture::lockRect(std::uint32_t index, LockedRect& locked, const Rect* rect,
                             std::uint32_t) {
    if (index >= levels.size()) {
        return false;
    }
    Level& l = levels[index];
    std::size_t offset = 0;
    // `right` and `bottom` are exclusive. The signs are tested before the casts, so a negative
    // edge cannot pass as a large unsigned one.
    if (rect) {
        const bool inside = rect->left >= 0 && rect->top >= 0 && rect->left < rect->right &&
                            rect->top < rect->bottom &&
                            static_cast<std::uint32_t>(rect->right) <= l.width &&
                            static_cast<std::uint32_t>(rect->bottom) <= l.height;
        if (!inside) {
            return false;
        }
        // With 4-byte texels and a width of 64, left 2 and top 3 give 3 × 256 + 8 = 776. The pitch
        // returned is still that of the whole level.
        offset = static_cast<std::size_t>(rect->top) * l.pitch +
                 static_cast<std::size_t>(rect->left) * bytesPerPixel(pixelFormat);
    }
    locked.pitch = l.pitch;
    locked.bits = l.bytes.data() + offset;
    l.locked = true;
    return true;
}

bool MemoryTexture::unlockRect(std::uint32_t index) {
    if (index >= levels.size() || !levels[index].locked) {
        return false;
    }
    levels[index].locked = false;
    unlocked(index);
    return true;
}

}  // namespace gfx
