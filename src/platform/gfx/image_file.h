#pragma once
// Image files decoded into plain 32-bit texels: PNG, JPEG, BMP and TGA.
//
//     gfx::DecodedImage image;
//     std::string reason;
//     if (!gfx::loadImageFile("tavara//logo.png", image, reason)) { ...report reason... }
//     // image.texels: B, G, R, A bytes per texel, the top row first
//
// The kind of file is told by its contents, not by its name. Missing, truncated, corrupt, unknown
// or oversized files fail with a one-line reason; nothing here reads outside the file's bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/types.h"

namespace gfx {

// What the old texture loader reported about the file itself: its own size, a depth of 1 (a flat
// picture, not a volume), one mip level, and the pixel format that holds the file's pixels
// (P8 for palettes, L8 or A8L8 for grey, R8G8B8, X8R8G8B8, A8R8G8B8 or a 16-bit format for
// the rest).
struct ImageInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t mipLevels = 0;
    Format format = Format::Unknown;
};

struct DecodedImage {
    ImageInfo info;
    // width × height texels, 4 bytes each in the order B, G, R, A; row y starts at y × width × 4.
    std::vector<uint8_t> texels;

    int width() const { return static_cast<int>(info.width); }
    int height() const { return static_cast<int>(info.height); }
};

// Files larger than this on either side, or with more texels in all, are refused before any
// pixel memory is taken.
constexpr uint32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxImageTexels = uint64_t{1} << 26;  // 8192 × 8192

// Decodes the bytes of an image file. On failure `image` is left empty and `reason` says why.
bool decodeImage(const uint8_t* data, size_t size, DecodedImage& image, std::string& reason);

// Takes a picture row by row as decodeImageRows decodes it.
class ImageRowSink {
  public:
    virtual ~ImageRowSink() = default;
    // The file's size and format are known (and within the limits); false, with `reason` set,
    // stops the decoding.
    virtual bool begin(const ImageInfo& info, std::string& reason) = 0;
    // The next row from the top: info.width texels of B, G, R, A.
    virtual void row(const uint8_t* texels) = 0;
};

// Decodes as decodeImage does, giving the rows to `sink` instead of keeping the picture: a JPEG
// file, or a PNG file that is not interlaced, goes a row at a time, so that a large picture needs
// no memory of its size here; other files are decoded whole first. On failure, after begin or
// before it, `reason` says why and the rows given so far are to be dropped.
bool decodeImageRows(const uint8_t* data, size_t size, ImageRowSink& sink, std::string& reason);

// Reads the file through os::readFile (letter case and "\" resolved) and decodes it.
bool loadImageFile(std::string_view path, DecodedImage& image, std::string& reason);

}  // namespace gfx
