#pragma once
// Writing a read-back frame as a PNG file (8-bit RGB), for tests and offline rendering.
//
//   std::vector<std::uint32_t> pixels;
//   if (device.readBackBuffer(pixels)) gfx::writePng("frame.png", width, height, pixels.data());

#include <cstdint>
#include <string>

namespace gfx {

enum class PngCompression {
    kSmall,  // libpng's defaults: the smallest files, slowly
    kFast,   // zlib's fastest level and one simple filter: files to be written many a second
};

// `argb` holds width × height packed ARGB pixels, rows top first. False when the file cannot
// be written; no partly written file is left then.
bool writePng(const std::string& path, int width, int height, const std::uint32_t* argb,
              PngCompression compression = PngCompression::kSmall);

}  // namespace gfx
