/*
 * Converts packed ARGB pixels to RGB rows and streams them through libpng, dropping alpha. A
 * libpng error jumps back to the setjmp test, so success and failure share the cleanup at the end.
 */
#include "platform/gfx/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

namespace gfx {

bool writePng(const std::string& path, int width, int height, const std::uint32_t* argb,
              PngCompression compression) {
    if (width <= 0 || height <= 0 || !argb) {
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Built before setjmp, so that a jump back does not bypass its destructor.
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    bool ok = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        if (compression == PngCompression::kFast) {
            png_set_compression_level(png, 1);
            // Sub stores differences from the pixel to the left; flat areas become runs of zeros,
            // which suit run-length matching.
            png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
            png_set_compression_strategy(png, Z_RLE);
        }
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* source = argb + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x) {
                // The casts keep the low byte: 0xFF102030 gives 0x10, 0x20, 0x30.
                row[x * 3 + 0] = static_cast<png_byte>(source[x] >> 16);
                row[x * 3 + 1] = static_cast<png_byte>(source[x] >> 8);
                row[x * 3 + 2] = static_cast<png_byte>(source[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // The close comes first so that it also runs after an error; it flushes buffered data and can
    // itself fail.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        std::remove(path.c_str());
    }
    return ok;
}

}  // namespace gfx
