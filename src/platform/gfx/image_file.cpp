/*
 * Recognises a picture by its leading bytes, not its file name, and decodes it into texels of four
 * bytes each. PNG and JPEG decoders push rows into a sink, which may be the caller's own or one
 * that fills a DecodedImage; BMP and TGA are decoded whole, and their rows are handed on
 * afterwards if a sink wants them. Loading by path takes a prefetched picture when there is one
 * and otherwise reads the file and decodes it here.
 */
#include "platform/gfx/image_file.h"

#include <cstring>

#include "platform/gfx/image_decoders.h"
#include "platform/gfx/image_prefetch.h"
#include "platform/os/files.h"

namespace gfx {

namespace image_detail {

// The sides are tested before their product, so huge sizes from a header are refused before a
// wrapped multiplication could make them look small.
bool checkImageSize(uint64_t width, uint64_t height, std::string& reason) {
    if (width == 0 || height == 0) {
        reason = "the picture has no pixels";
        return false;
    }
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImageTexels) {
        reason = "the picture is too large (" + std::to_string(width) + " x " +
                 std::to_string(height) + " pixels)";
        return false;
    }
    return true;
}

bool startImage(uint64_t width, uint64_t height, Format format, DecodedImage& image,
                std::string& reason) {
    if (!checkImageSize(width, height, reason)) {
        return false;
    }
    // The casts come after the size check, which has already refused sides over the limit.
    image.info =
        ImageInfo{static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 1, format};
    // Texels take four bytes whatever `format` says: a 256 x 128 P8 picture still gets 131072
    // bytes.
    image.texels.assign(width * height * 4, 0);
    return true;
}

bool isPng(const uint8_t* data, size_t size) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

bool isJpeg(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool isBmp(const uint8_t* data, size_t size) {
    return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

// TGA has no signature: accept a header whose fields all hold values the format allows.
bool isTga(const uint8_t* data, size_t size) {
    // The fixed TGA header is 18 bytes long, so the fields below can be read once this has passed.
    if (size < 18) {
        return false;
    }
    const unsigned mapType = data[1];
    const unsigned type = data[2];
    const unsigned mapEntryBits = data[7];
    // Sizes are little-endian: bytes 0x40, 0x01 give 320.
    const unsigned width = data[12] | data[13] << 8;
    const unsigned height = data[14] | data[15] << 8;
    const unsigned bits = data[16];
    if (mapType > 1 || width == 0 || height == 0) {
        return false;
    }
    // The entry size matters only when there is a colour map. A true-colour file may carry one as
    // well, so a map does not rule out the other types.
    if (mapType == 1 && mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 &&
        mapEntryBits != 32) {
        return false;
    }
    // Types 9, 10 and 11 are the run-length encoded forms of 1, 2 and 3.
    switch (type) {
        case 1:
        case 9:  // colour-mapped
            return mapType == 1 && bits == 8;
        case 2:
        case 10:  // true colour
            return bits == 15 || bits == 16 || bits == 24 || bits == 32;
        case 3:
        case 11:  // grey
            return bits == 8 || bits == 16;
        default:
            return false;
    }
}

}  // namespace image_detail

namespace {

// The rows into a DecodedImage.
class ImageInMemory final : public ImageRowSink {
  public:
    explicit ImageInMemory(DecodedImage& out) : image(out) {}
    bool begin(const ImageInfo& info, std::string& reason) override {
        return image_detail::startImage(info.width, info.height, info.format, image, reason);
    }
    // Rows are stored in the order they arrive. begin must have succeeded first, as it sizes the
    // texels, and no more than info.height rows may follow, since the copy does not check the end.
    // The row counter is not reset, so one sink serves one picture.
    void row(const uint8_t* texels) override {
        const size_t bytes = size_t{image.info.width} * 4;
        std::memcpy(image.texels.data() + next * bytes, texels, bytes);
        ++next;
    }

  private:
    DecodedImage& image;
    size_t next = 0;
};

}  // namespace

// On failure the image is left empty, never half decoded, and on success the reason is cleared,
// even if a decoder wrote one along the way. TGA is tried last because its check is the loosest.
// Each check looks at the size before reading, so an empty file falls through to its own message.
bool decodeImage(const uint8_t* data, size_t size, DecodedImage& image, std::string& reason) {
    using namespace image_detail;
    image = DecodedImage{};
    bool ok = false;
    ImageInMemory sink(image);
    if (isPng(data, size)) {
        ok = decodePngRows(data, size, sink, reason);
    } else if (isJpeg(data, size)) {
        ok = decodeJpegRows(data, size, sink, reason);
    } else if (isBmp(data, size)) {
        ok = decodeBmp(data, size, image, reason);
    } else if (isTga(data, size)) {
        ok = decodeTga(data, size, image, reason);
    } else {
        reason = size == 0 ? "the file is empty" : "not a PNG, JPEG, BMP or TGA file";
    }
    if (ok) {
        reason.clear();
    } else {
        image = DecodedImage{};
    }
    return ok;
}

// PNG and JPEG rows reach the sink while decoding is still under way, so a false result may come
// after some rows were delivered and the caller must then discard them.
bool decodeImageRows(const uint8_t* data, size_t size, ImageRowSink& sink, std::string& reason) {
    const bool png = image_detail::isPng(data, size);
    if (png || image_detail::isJpeg(data, size)) {
        const bool ok = png ? image_detail::decodePngRows(data, size, sink, reason)
                            : image_detail::decodeJpegRows(data, size, sink, reason);
        if (ok) {
            reason.clear();
        }
        return ok;
    }
    DecodedImage image;
    // Here the sink is not touched until the whole picture has decoded. It can still refuse the
    // picture in begin, and then gets no rows.
    if (!decodeImage(data, size, image, reason) || !sink.begin(image.info, reason)) {
        return false;
    }
    const size_t bytes = size_t{image.info.width} * 4;
    for (uint32_t y = 0; y < image.info.height; ++y) {
        sink.row(image.texels.data() + y * bytes);
    }
    return true;
}

// A prefetched picture is used without reading the file.
bool loadImageFile(std::string_view path, DecodedImage& image, std::string& reason) {
    if (const auto prefetched = detail::prefetchedImage(path)) {
        image = *prefetched;
        reason.clear();
        return true;
    }
    std::string bytes;
    if (!os::readFile(path, bytes)) {
        // This failure returns before decodeImage could empty the image, so it is done here to
        // keep the same result for the caller.
        image = DecodedImage{};
        reason = "cannot open or read the file";
        return false;
    }
    return decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, reason);
}

}  // namespace gfx
