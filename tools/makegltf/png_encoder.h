#pragma once
// A PNG file from 8-bit RGBA pixels, for the textures of fixtures: the image data is stored
// uncompressed (deflate's stored blocks), so no compression library is needed; fine for the
// few hundred pixels a fixture has.
//
//   std::vector<std::uint8_t> rgba(width * height * 4, ...);
//   std::string png = makegltf::encodePng(width, height, rgba);

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace makegltf {

// The PNG bytes of a width × height image, rows from the top, 4 bytes (R, G, B, A) per pixel;
// empty when the pixels do not number width × height × 4 or a side is 0.
std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

// CRC-32 as PNG chunks use it (ISO 3309, the one of zlib's crc32).
std::uint32_t crc32(std::string_view bytes);

}  // namespace makegltf
