/*
 * Scales 32-bit pictures with a box filter and packs the result into a locked texture level. For
 * each output row and column, a helper picks the range of source texels to average, and it never
 * returns an empty range, so the average has no division by zero. Packing is separate: it takes
 * texels already at the target size, copies the 32-bit formats by row and builds the 16-bit ones
 * texel by texel. Nothing is kept between calls.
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
        // The ceiling from above in whole numbers, with both sides multiplied by 2·count. Reducing
        // 4 texels to 2 gives bounds 0, 2 and 4, so the ranges are [0, 2) and [2, 4). The 64-bit
        // index keeps the product from overflowing.
        return static_cast<uint32_t>((2 * i * size + count - 1) / (2 * uint64_t{count}));
    };
    first = firstCentreFrom(index);
    last = firstCentreFrom(index + 1);
    // Enlarging 2 texels to 4, index 2 gets bounds 1 and 1, an empty range; its own centre lies at
    // 5·2/8, so it takes texel 1.
    if (last <= first) {  // enlarging: the nearest texel
        first = std::min<uint32_t>(
            static_cast<uint32_t>((2 * uint64_t{index} + 1) * size / (2 * uint64_t{count})),
            size - 1);
        last = first + 1;
    }
}

// Scales an 8-bit channel to `bits` bits, rounded.
uint32_t channel(uint8_t value, int bits) {
    const uint32_t top = (1u << bits) - 1;
    // Adding 127 before dividing rounds to nearest: 128 in 5 bits is (3968 + 127) / 255 = 16,
    // where plain division would give 15.
    return (value * top + 127) / 255;
}

// Handles the 16-bit formats alone; writeTexels deals with the 32-bit ones and refuses the rest
// before calling, so the default branch sees just the two 4-bit layouts.
uint16_t pack16(const uint8_t* t, Format format) {
    const uint8_t b = t[0], g = t[1], r = t[2], a = t[3];
    switch (format) {
        case Format::R5G6B5:
            return channel(r, 5) << 11 | channel(g, 6) << 5 | channel(b, 5);
        case Format::X1R5G5B5:
        case Format::A1R5G5B5: {
            // A single alpha bit can only be on or off, so 128 and above count as opaque.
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

void resizeTexels(const uint8_t* source, uint32_t width, uint32_t height, std::vector<uint8_t>& out,
                  uint32_t outWidth, uint32_t outHeight) {
    out.resize(size_t{outWidth} * outHeight * 4);
    if (width == outWidth && height == outHeight) {
        std::memcpy(out.data(), source, out.size());
        return;
    }
    uint8_t* target = out.data();
    for (uint32_t y = 0; y < outHeight; ++y) {
        uint32_t y0, y1;
        span(y, outHeight, height, y0, y1);
        for (uint32_t x = 0; x < outWidth; ++x, target += 4) {
            uint32_t x0, x1;
            span(x, outWidth, width, x0, x1);
            uint64_t sum[4] = {0, 0, 0, 0};
            for (uint32_t sy = y0; sy < y1; ++sy) {
                const uint8_t* t = source + (size_t{sy} * width + x0) * 4;
                for (uint32_t sx = x0; sx < x1; ++sx, t += 4) {
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += t[c];
                    }
                }
            }
            // At least 1, because span gives each range one texel or more. Adding half of it
            // rounds the average: a sum of 102 over 4 texels becomes 104 / 4 = 26.
            const uint64_t count = uint64_t{y1 - y0} * (x1 - x0);
            for (int c = 0; c < 4; ++c) {
                target[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
            }
        }
    }
}

// A 16-bit format added here also needs its own case in pack16, or it would be packed as 4-4-4-4.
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
    // Advancing by pitch leaves any padding after a row's texels untouched.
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
