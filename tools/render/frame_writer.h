#pragma once
// Reads the display's back buffer after a frame and writes it as a PNG file.

#include <cstdint>
#include <string>
#include <vector>

class Display;

class FrameWriter {
  public:
    explicit FrameWriter(Display& target) : display(target) {}
    bool write(const std::string& path);

  private:
    Display& display;
    std::vector<std::uint32_t> pixels;  // reused from frame to frame
};
