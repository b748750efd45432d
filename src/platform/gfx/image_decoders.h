#pragma once
// Inside the image file decoding: one decoder per library, sharing the size check and the
// allocation of the texels. Only image_*.cpp (and the fuzz targets) include this.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gfx/image_file.h"

namespace gfx::image_detail {

// Little-endian fields of the file headers.
inline uint32_t le16(const uint8_t* p) {
    return p[0] | p[1] << 8;
}
inline uint32_t le32(const uint8_t* p) {
    return le16(p) | le16(p + 2) << 16;
}

// False (with a reason) for an empty picture or one over the limits of image_file.h.
bool checkImageSize(uint64_t width, uint64_t height, std::string& reason);

// Checks the size (checkImageSize), then fills `image.info` and sizes `image.texels`.
bool startImage(uint64_t width, uint64_t height, Format format, DecodedImage& image,
                std::string& reason);

bool isPng(const uint8_t* data, size_t size);
bool isJpeg(const uint8_t* data, size_t size);
bool isBmp(const uint8_t* data, size_t size);
bool isTga(const uint8_t* data, size_t size);

// PNG and JPEG give their rows to a sink as they are decoded (image_file.h); the others decode
// whole.
bool decodePngRows(const uint8_t* data, size_t size, ImageRowSink& sink, std::string& reason);
bool decodeJpegRows(const uint8_t* data, size_t size, ImageRowSink& sink, std::string& reason);
bool decodeBmp(const uint8_t* data, size_t size, DecodedImage& image, std::string& reason);
bool decodeTga(const uint8_t* data, size_t size, DecodedImage& image, std::string& reason);

// The library decoders below fill an `image` already started at the size from the file's header
// and fail when the file turns out to be of another size.
// The platform's own BMP loader for every variant (SDL's on the desktop, image_sdl_bmp.cpp).
bool decodeBmpWithLoader(const uint8_t* data, size_t size, DecodedImage& image,
                         std::string& reason);
// `mirrored`: the file's rows run right to left.
bool decodeWithStb(const uint8_t* data, size_t size, bool mirrored, DecodedImage& image,
                   std::string& reason);

}  // namespace gfx::image_detail
