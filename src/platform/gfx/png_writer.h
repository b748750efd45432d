#pragma once
// Writing a read-back frame as a PNG file (8-bit RGB), for tests and offline rendering.
//
//   std::vector<std::uint32_t> pixels;
//   if (device.readBackBuffer(pixels)) gfx::writePng("frame.png", width, height, pixels.data());

#include <cstdint>
#include <string>

namespace gfx {

// `argb` holds width × height packed ARGB pixels, rows top first. False when the file cannot
// be written.
bool writePng(const std::string& path, int width, int height, const std::uint32_t* argb);

}  // namespace gfx
