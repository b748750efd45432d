/*
 * Scales pictures of four-byte B, G, R, A texels and packs them into the 16-bit or 32-bit layouts
 * of textures. Shrinking averages the source texels under each result texel, while enlarging
 * repeats the nearest one. RowResizer works on a stream: each source row goes in through add, then
 * takeRow is called until it returns null, and only one result row of sums is held meanwhile.
 * resizeTexels runs that loop over a whole picture, and writeTexels is a separate step that
 * converts finished texels row by row.
 */
#include "platform/gfx/image_texels.h"

#include <algorithm>
#include <cstring>

namespace gfx {

namespace {

// The source texels [first, last) whose centres lie in destination texel `index` of `count`
// along a side of `size` texels.
void span(uint32_t index, uint32_t count, uint32_t size, uint32_t& first, uint32_t& last) {
    // Centre of source texel s is s + 0.5; it lies in [index·size/count, (index+1)·size/count)
    // when s lies in [ceil(index·size/count − 0.5), ceil((index+1)·size/count − 0.5)).
    auto firstCentreFrom = [&](uint64_t i) {
        // This is the ceiling above in whole numbers. Taking 5 texels to 2 gives the bounds 1/4 =
        // 0, 11/4 = 2 and 21/4 = 5, so the spans are [0, 2) and [2, 5): neighbours share a bound,
        // and no texel is lost or counted twice.
        return static_cast<uint32_t>((2 * i * size + count - 1) / (2 * uint64_t{count}));
    };
    first = firstCentreFrom(index);
    last = firstCentreFrom(index + 1);
    if (last <= first) {  // enlarging: the nearest texel
        // No centre fell inside, so the texel under the middle of the destination is taken. From 2
        // texels to 4, index 2 gives 5 * 2 / 8 = 1, and the four results use texels 0, 0, 1, 1.
        first = std::min<uint32_t>(
            static_cast<uint32_t>((2 * uint64_t{index} + 1) * size / (2 * uint64_t{count})),
            size - 1);
        last = first + 1;
    }
}

// Scales an 8-bit channel to `bits` bits, rounded.
uint32_t channel(uint8_t value, int bits) {
    const uint32_t top = (1u << bits) - 1;
    // Adding 127 rounds to nearest: 128 in 5 bits is (3968 + 127) / 255 = 16, and 255 gives
    // exactly 31.
    return (value * top + 127) / 255;
}

// Formats without alpha get their spare bits set to ones. Any format not named here is packed as
// 4-4-4-4, so callers must check with canWriteTexels first.
uint16_t pack16(const uint8_t* t, Format format) {
    const uint8_t b = t[0], g = t[1], r = t[2], a = t[3];
    switch (format) {
        case Format::R5G6B5:
            return channel(r, 5) << 11 | channel(g, 6) << 5 | channel(b, 5);
        case Format::X1R5G5B5:
        case Format::A1R5G5B5: {
            const uint32_t alpha = format == Format::X1R5G5B5 || a >= 128 ? 1 : 0;
            return alpha << 15 | channel(r, 5) << 10 | channel(g, 5) << 5 | channel(b, 5);
        }
        default: {  // A4R4G4B4, X4R4G4B4
            const uint32_t alpha = format == Format::X4R4G4B4 ? 15 : channel(a, 4);
            return alpha << 12 | channel(r, 4) << 8 | channel(g, 4) << 4 | channel(b, 4);
        }
    }
}

}  // namespace

RowResizer::RowResizer(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t resultWidth,
                       uint32_t resultHeight)
    : width(sourceWidth),
      height(sourceHeight),
      outWidth(resultWidth),
      outHeight(resultHeight),
      same(sourceWidth == resultWidth && sourceHeight == resultHeight) {
    if (same) {
        return;
    }
    x0.resize(outWidth);
    x1.resize(outWidth);
    for (uint32_t x = 0; x < outWidth; ++x) {
        // The column spans are the same for every row, so they are worked out once.
        span(x, outWidth, width, x0[x], x1[x]);
    }
    sums.assign(size_t{outWidth} * 4, 0);
    out.resize(size_t{outWidth} * 4);
    startOutputRow();
}

void RowResizer::startOutputRow() {
    if (outY < outHeight) {
        span(outY, outHeight, height, y0, y1);
    }
}

// Only the pointer is kept, so the row's bytes must stay valid until takeRow returns null. Adding
// another row before that would replace this one before it is used up.
void RowResizer::add(const uint8_t* row) {
    pending = row;
    pendingCounted = false;
}

// Returns the caller's own row when the size is unchanged, otherwise the shared output buffer,
// which the next finished row overwrites.
const uint8_t* RowResizer::takeRow() {
    if (!pending) {
        return nullptr;
    }
    if (same) {
        const uint8_t* row = pending;
        pending = nullptr;
        return row;
    }
    // An enlarged picture takes one source row into several result rows: the pending row stays
    // until the result row being summed no longer reaches it.
    if (outY < outHeight && sourceY >= y0 && sourceY < y1) {
        if (!pendingCounted) {
            // The sums need 64 bits: 2^26 white texels averaged into one add up to about 1.7e10
            // per channel.
            uint64_t* sum = sums.data();
            for (uint32_t x = 0; x < outWidth; ++x, sum += 4) {
                const uint8_t* t = pending + size_t{x0[x]} * 4;
                for (uint32_t sx = x0[x]; sx < x1[x]; ++sx, t += 4) {
                    sum[0] += t[0];
                    sum[1] += t[1];
                    sum[2] += t[2];
                    sum[3] += t[3];
                }
            }
            pendingCounted = true;
        }
        if (sourceY + 1 == y1) {
            const uint64_t rows = y1 - y0;
            uint64_t* sum = sums.data();
            uint8_t* target = out.data();
            for (uint32_t x = 0; x < outWidth; ++x, sum += 4, target += 4) {
                const uint64_t count = rows * (x1[x] - x0[x]);
                for (int c = 0; c < 4; ++c) {
                    // Half the count is added to round to nearest: a sum of 10 over 4 texels gives
                    // 3. Each sum is cleared at once for the next result row.
                    target[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
                    sum[c] = 0;
                }
            }
            ++outY;
            startOutputRow();
            // The same source row may also belong to the next result row, whose sums start empty,
            // so it must be counted again there.
            pendingCounted = false;
            return out.data();
        }
    }
    pending = nullptr;
    ++sourceY;
    return nullptr;
}

void resizeTexels(const uint8_t* source, uint32_t width, uint32_t height, std::vector<uint8_t>& out,
                  uint32_t outWidth, uint32_t outHeight) {
    out.resize(size_t{outWidth} * outHeight * 4);
    RowResizer resizer(width, height, outWidth, outHeight);
    const size_t rowBytes = size_t{outWidth} * 4;
    uint8_t* target = out.data();
    for (uint32_t y = 0; y < height; ++y) {
        resizer.add(source + size_t{y} * width * 4);
        // One source row can yield no result row, one or several; from height 2 to 4 each yields
        // two. The last span ends at the source height, so the final source row completes the
        // picture.
        while (const uint8_t* row = resizer.takeRow()) {
            std::memcpy(target, row, rowBytes);
            target += rowBytes;
        }
    }
}

bool canWriteTexels(Format format) {
    switch (format) {
        case Format::A8R8G8B8:
        case Format::X8R8G8B8:
        case Format::R5G6B5:
        case Format::X1R5G5B5:
        case Format::A1R5G5B5:
        case Format::A4R4G4B4:
        case Format::X4R4G4B4:
            return true;
        default:
            return false;
    }
}

bool writeTexels(const uint8_t* source, uint32_t width, uint32_t height, Format format, void* bits,
                 int pitch) {
    if (!canWriteTexels(format)) {
        return false;
    }
    auto* row = static_cast<uint8_t*>(bits);
    // The pitch is in bytes and may exceed the packed row; the bytes past the row's texels are
    // left untouched.
    for (uint32_t y = 0; y < height; ++y, row += pitch) {
        const uint8_t* t = source + size_t{y} * width * 4;
        if (format == Format::A8R8G8B8 || format == Format::X8R8G8B8) {
            std::memcpy(row, t, size_t{width} * 4);
            if (format == Format::X8R8G8B8) {
                for (uint32_t x = 0; x < width; ++x) {
                    row[x * 4 + 3] = 0xFF;
                }
            }
            continue;
        }
        for (uint32_t x = 0; x < width; ++x, t += 4) {
            const uint16_t texel = pack16(t, format);
            row[x * 2] = static_cast<uint8_t>(texel);  // little-endian, as the device stores it
            row[x * 2 + 1] = static_cast<uint8_t>(texel >> 8);
        }
    }
    return true;
}

}  // namespace gfx
