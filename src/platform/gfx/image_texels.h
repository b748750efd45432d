#pragma once
// Texel work for textures made from image files: resizing 32-bit B, G, R, A pictures, whole or
// a row at a time, and writing them into a texture level's format.
//
//     std::vector<uint8_t> half;
//     gfx::resizeTexels(image.texels.data(), 512, 256, half, 256, 128);
//     gfx::writeTexels(half.data(), 256, 128, gfx::Format::R5G6B5, locked.bits, locked.pitch);
//
//     gfx::RowResizer resizer(512, 256, 256, 128);
//     resizer.add(sourceRow);                       // rows from the top, one at a time
//     while (const uint8_t* row = resizer.takeRow()) { ...each finished row of the result... }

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

// resizeTexels row by row: the memory it holds is a few rows of the result. Rows of the source
// go in from the top; each result row comes out as soon as the rows it averages are in.
class RowResizer {
  public:
    RowResizer(uint32_t width, uint32_t height, uint32_t outWidth, uint32_t outHeight);
    // The next source row (width texels). It must stay readable until takeRow gives null.
    void add(const uint8_t* row);
    // The next result row (outWidth texels) the rows added so far complete, or null when there
    // is none; valid until the next call.
    const uint8_t* takeRow();

  private:
    void startOutputRow();

    uint32_t width, height, outWidth, outHeight;
    bool same;                     // the same size: rows pass through
    std::vector<uint32_t> x0, x1;  // per result texel, the source texels it averages
    std::vector<uint64_t> sums;    // per result texel and channel, over the rows so far
    std::vector<uint8_t> out;      // the last result row
    const uint8_t* pending = nullptr;
    bool pendingCounted = false;
    uint32_t sourceY = 0;               // the row `pending` is
    uint32_t outY = 0, y0 = 0, y1 = 0;  // the result row being summed and its source rows
};

// True for the formats writeTexels fills: A8R8G8B8, X8R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5,
// A4R4G4B4, X4R4G4B4.
bool canWriteTexels(Format format);

// Packs width × height B, G, R, A texels into `bits` (rows `pitch` bytes apart) in `format`,
// channels rounded to the nearest level; the X formats get their unused bits set. False, and
// nothing written, for a format canWriteTexels refuses.
bool writeTexels(const uint8_t* source, uint32_t width, uint32_t height, Format format, void* bits,
                 int pitch);

}  // namespace gfx
