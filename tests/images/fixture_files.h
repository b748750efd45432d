#pragma once
// Small image files built in memory, so that a test knows every pixel it decodes.

#include <cstdint>
#include <string>
#include <vector>

namespace image_tests {

using Bytes = std::vector<uint8_t>;

// A PNG with the given IHDR fields and rows of raw samples (each row packed as the format
// stores it, without the filter byte). The image data is stored uncompressed.
struct PngDesc {
    uint32_t width = 1;
    uint32_t height = 1;
    int bitDepth = 8;
    int colourType = 2;
    std::vector<Bytes> rows;
    Bytes palette;       // PLTE contents, when not empty
    Bytes transparency;  // tRNS contents, when not empty
};
Bytes makePng(const PngDesc& desc);

// Puts a chunk after the IHDR of `png` whose length field says `length` (the data's own size
// unless given), with the CRC of what is there.
void insertPngChunk(Bytes& png, const char* type, const Bytes& data, int64_t length = -1);

// A JPEG of a colour ramp through libjpeg: 1 (grey) or 3 components, baseline or progressive.
Bytes makeJpeg(int width, int height, int components, bool progressive);
// The same file with another size in its frame header.
Bytes withJpegSize(Bytes jpeg, uint32_t width, uint32_t height);

// The CRC that PNG chunks carry, for tests that patch a header.
uint32_t pngCrc(const uint8_t* data, size_t size);

// An uncompressed 24-bit BMP; `argb` holds width × height colours, the top row first.
Bytes makeBmp24(int width, int height, const std::vector<uint32_t>& argb, bool topDown);

// An uncompressed (or run-length, `rle`) 32-bit TGA; `argb` the top row first; the file stores
// its rows bottom-up unless `topDown`.
Bytes makeTga32(int width, int height, const std::vector<uint32_t>& argb, bool topDown, bool rle);

}  // namespace image_tests
