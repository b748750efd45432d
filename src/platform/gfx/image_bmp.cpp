// BMP: SDL's loader first, as it reads every palette, header and run-length variant (stb_image
// reads an OS/2 palette short and leaves the rest of it uninitialised); stb_image then for the
// channel masks SDL does not know. Uncompressed files are first checked to hold all the pixels
// their headers promise, since stb_image reads past the end of its input as zeros.

#include <climits>

#include "platform/gfx/image_decoders.h"

namespace gfx::image_detail {

namespace {

struct BmpHeader {
    uint64_t width = 0;
    uint64_t height = 0;
    uint32_t bits = 0;
    Format format = Format::Unknown;
    bool complete = true;  // the file holds all the pixel bytes the header promises
};

BmpHeader readHeader(const uint8_t* data, size_t size) {
    BmpHeader header;  // the caller has checked for 26 bytes
    const uint32_t infoSize = le32(data + 14);
    const bool core = infoSize == 12;  // OS/2 1.x: 16-bit sizes
    if (!core && size < 34) {
        header.complete = false;
        return header;
    }
    const int64_t rawWidth =
        core ? int64_t{le16(data + 18)} : int64_t{static_cast<int32_t>(le32(data + 18))};
    const int64_t rawHeight =
        core ? int64_t{le16(data + 20)} : int64_t{static_cast<int32_t>(le32(data + 22))};
    // A negative height means rows stored top-down; a negative width means nothing valid.
    const uint64_t width = rawWidth < 0 ? 0 : rawWidth;
    const uint64_t height = rawHeight < 0 ? -rawHeight : rawHeight;
    const uint32_t bits = le16(data + (core ? 24 : 28));
    header.width = width;
    header.height = height;
    header.bits = bits;
    const uint32_t compression = core ? 0 : le32(data + 30);
    // Channel masks follow a 40-byte header or sit inside a longer one.
    auto mask = [&](int index) -> uint32_t {
        const size_t at = 54 + 4 * index;
        return !core && at + 4 <= size ? le32(data + at) : 0;
    };
    const bool masked = compression == 3 || compression == 6 || infoSize >= 52;
    const uint32_t alphaMask = (compression == 6 || infoSize >= 56) ? mask(3) : 0;
    if (bits <= 8) {
        header.format = Format::P8;
    } else if (bits == 16) {
        if (masked && mask(1) == 0x07E0) {
            header.format = Format::R5G6B5;
        } else if (masked && mask(0) == 0x0F00) {
            header.format = alphaMask ? Format::A4R4G4B4 : Format::X4R4G4B4;
        } else {
            header.format = alphaMask ? Format::A1R5G5B5 : Format::X1R5G5B5;
        }
    } else if (bits == 24) {
        header.format = Format::R8G8B8;
    } else {
        header.format = alphaMask ? Format::A8R8G8B8 : Format::X8R8G8B8;
    }
    if (compression == 0 || compression == 3 || compression == 6) {
        const uint64_t stride = (width * bits + 31) / 32 * 4;
        header.complete = uint64_t{le32(data + 10)} + stride * height <= size;
    }
    return header;
}

}  // namespace

bool decodeBmp(const uint8_t* data, size_t size, DecodedImage& image, std::string& reason) {
    if (size < 26 || size > INT_MAX) {
        reason = size < 26 ? "BMP: the file ends too early" : "BMP: the file is too large";
        return false;
    }
    // The headers and the palette lie before the pixels, all inside the file.
    if (uint64_t{14} + le32(data + 14) > size || le32(data + 10) > size) {
        reason = "BMP: the file ends too early";
        return false;
    }
    const BmpHeader header = readHeader(data, size);
    if (!startImage(header.width, header.height, header.format, image, reason)) {
        return false;
    }
    if (!header.complete) {
        reason = "BMP: the file ends too early";
        return false;
    }
    if (decodeBmpWithLoader(data, size, image, reason)) {
        return true;
    }
    // Keep the loader's reason when stb_image cannot read the file either.
    std::string stbReason;
    if (header.bits > 8 && decodeWithStb(data, size, false, image, stbReason)) {
        reason.clear();
        return true;
    }
    return false;
}

}  // namespace gfx::image_detail
