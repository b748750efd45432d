#pragma once
// Inside the image file decoding: one decoder per library, sharing the size check and the
// allocation of the texels. Only image_*.cpp include this.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gfx/image_file.h"

namespace gfx::image_detail {

// Pixel format codes reported for the file's own pixels.
constexpr uint32_t kFormatR8G8B8 = 20;
constexpr uint32_t kFormatA8R8G8B8 = 21;
constexpr uint32_t kFormatX8R8G8B8 = 22;
constexpr uint32_t kFormatR5G6B5 = 23;
constexpr uint32_t kFormatX1R5G5B5 = 24;
constexpr uint32_t kFormatA1R5G5B5 = 25;
constexpr uint32_t kFormatA4R4G4B4 = 26;
constexpr uint32_t kFormatX4R4G4B4 = 30;
constexpr uint32_t kFormatP8 = 41;
constexpr uint32_t kFormatL8 = 50;
constexpr uint32_t kFormatA8L8 = 51;

// Checks the size against the limits, then fills `image.info` and sizes `image.texels`.
// False (with a reason) for an empty or oversized picture.
bool startImage(uint64_t width, uint64_t height, uint32_t format, DecodedImage& image,
                std::string& reason);

bool isPng(const uint8_t* data, size_t size);
bool isJpeg(const uint8_t* data, size_t size);
bool isBmp(const uint8_t* data, size_t size);
bool isTga(const uint8_t* data, size_t size);

bool decodePng(const uint8_t* data, size_t size, DecodedImage& image, std::string& reason);
bool decodeJpeg(const uint8_t* data, size_t size, DecodedImage& image, std::string& reason);
bool decodeBmp(const uint8_t* data, size_t size, DecodedImage& image, std::string& reason);
bool decodeTga(const uint8_t* data, size_t size, DecodedImage& image, std::string& reason);

// The library decoders below fill an `image` already started at the size from the file's header
// and fail when the file turns out to be of another size.
bool decodeBmpWithSdl(const uint8_t* data, size_t size, DecodedImage& image, std::string& reason);
// `mirrored`: the file's rows run right to left.
bool decodeWithStb(const uint8_t* data, size_t size, bool mirrored, DecodedImage& image,
                   std::string& reason);

}  // namespace gfx::image_detail
