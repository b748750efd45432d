// TGA through stb_image. Uncompressed files are first checked to hold all the pixels their
// headers promise, since stb_image reads past the end of its input as zeros; stb_image ignores the
// right-to-left flag, so those rows are mirrored here, and files with an unused colour map, so
// that map is dropped first.

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/gfx/image_decoders.h"

namespace gfx::image_detail {

namespace {

struct TgaHeader {
    uint64_t width = 0;
    uint64_t height = 0;
    Format format = Format::Unknown;
    bool complete = true;   // the file holds all the pixel bytes the header promises
    bool mirrored = false;  // rows stored right to left
};

// Bytes of the colour map that follows the header and the image id.
uint64_t mapSize(const uint8_t* data) {
    return data[1] ? uint64_t{le16(data + 5)} * ((data[7] + 7) / 8) : 0;
}

TgaHeader readHeader(const uint8_t* data, size_t size) {
    TgaHeader header;
    const uint32_t type = data[2];
    const uint32_t bits = data[16];
    const uint32_t alphaBits = data[17] & 0x0F;
    header.mirrored = (data[17] & 0x10) != 0;
    header.width = le16(data + 12);
    header.height = le16(data + 14);
    if (type == 1 || type == 9) {
        header.format = Format::P8;
    } else if (type == 3 || type == 11) {
        header.format = bits == 16 ? Format::A8L8 : Format::L8;
    } else if (bits == 15 || bits == 16) {
        header.format = alphaBits ? Format::A1R5G5B5 : Format::X1R5G5B5;
    } else if (bits == 24) {
        header.format = Format::R8G8B8;
    } else {
        header.format = alphaBits ? Format::A8R8G8B8 : Format::X8R8G8B8;
    }
    const uint64_t mapBytes = mapSize(data);
    const uint64_t start = 18 + data[0] + mapBytes;  // where the pixels begin
    const uint64_t pixels = header.width * header.height;
    const uint64_t pixelBytes = (bits + 7) / 8;
    if (start > size) {
        header.complete = false;
    } else if (type < 8) {
        header.complete = start + pixels * pixelBytes <= size;
    } else {
        // A run-length packet is one count byte and one pixel for at most 128 pixels.
        const uint64_t packets = (size - start) / (1 + pixelBytes);
        header.complete = pixels <= packets * 128;
    }
    return header;
}

// The same file without its colour map: a true-colour or grey file may carry one it does not
// use, which stb_image refuses.
std::vector<uint8_t> withoutColourMap(const uint8_t* data, size_t size) {
    const size_t mapStart = 18 + data[0];
    std::vector<uint8_t> file(data, data + mapStart);
    file[1] = 0;
    std::fill(file.begin() + 3, file.begin() + 8, 0);
    file.insert(file.end(), data + mapStart + mapSize(data), data + size);
    return file;
}

}  // namespace

bool decodeTga(const uint8_t* data, size_t size, DecodedImage& image, std::string& reason) {
    if (size > INT_MAX) {
        reason = "TGA: the file is too large";
        return false;
    }
    const TgaHeader header = readHeader(data, size);
    if (!startImage(header.width, header.height, header.format, image, reason)) {
        return false;
    }
    if (!header.complete) {
        reason = "TGA: the file ends too early";
        return false;
    }
    const uint32_t type = data[2];
    std::vector<uint8_t> stripped;
    if (data[1] != 0 && type != 1 && type != 9) {
        stripped = withoutColourMap(data, size);
        data = stripped.data();
        size = stripped.size();
    }
    if (!decodeWithStb(data, size, header.mirrored, image, reason)) {
        reason = "TGA: " + reason;
        return false;
    }
    return true;
}

}  // namespace gfx::image_detail
