#pragma once
// Texel work for textures made from image files: resizing 32-bit B, G, R, A pictures and
// writing them into a texture level's format.
//
//     std::vector<uint8_t> half;
//     gfx::resizeTexels(image.texels.data(), 512, 256, half, 256, 128);
//     gfx::writeTexels(half.data(), 256, 128, gfx::Format::R5G6B5, locked.bits, locked.pitch);

#include <cstdint>
#include <vector>

#include "platform/gfx/types.h"

namespace gfx {

// `source` (width × height texels, 4 bytes each, rows packed) resized into `out` as
// outWidth × outHeight: each texel the average of the source texels whose centres fall inside
// it (a box filter; a 2:1 reduction averages 2 × 2 texels), the nearest source texel when none
// does (enlarging). The same size copies.
void resizeTexels(const uint8_t* source, uint32_t width, uint32_t height, std::vector<uint8_t>& out,
                  uint32_t outWidth, uint32_t outHeight);

// True for the formats writeTexels fills: A8R8G8B8, X8R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5,
// A4R4G4B4, X4R4G4B4.
bool canWriteTexels(Format format);

// Packs width × height B, G, R, A texels into `bits` (rows `pitch` bytes apart) in `format`,
// channels rounded to the nearest level; the X formats get their unused bits set. False, and
// nothing written, for a format canWriteTexels refuses.
bool writeTexels(const uint8_t* source, uint32_t width, uint32_t height, Format format, void* bits,
                 int pitch);

}  // namespace gfx
