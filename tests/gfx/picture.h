#pragma once
// Picture tests on the real GL device, headless: draw, read the back buffer, check pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/backend.h"
#include "platform/gfx/device.h"

namespace picture {

struct Rgb {
    int r, g, b;
};

inline Rgb rgbOf(std::uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
            static_cast<int>(argb & 0xFF)};
}

// Each channel within `tolerance` of the expected value.
testing::AssertionResult near(std::uint32_t actual, Rgb expected, int tolerance = 2);

// A sphere of `radius` round (0, 0, z) with 24 stacks of 32 slices, appended to `vertices`
// (u, v running round and down it); `indices` (a triangle list) count from its first vertex.
void sphere(float radius, float z, std::vector<gfx::MeshVertex>& vertices,
            std::vector<std::uint16_t>& indices);

class GlPicture : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Reads the back buffer; pixel() then reports from it.
    void read();
    std::uint32_t pixel(int x, int y) const { return pixels[y * width + x]; }

    // A pre-transformed quad (clockwise on screen) from (x0, y0) to (x1, y1) at depth z, with
    // texture coordinates 0..1, through the shared `quad` buffer.
    void drawQuad(float x0, float y0, float x1, float y1, float z, std::uint32_t color);
    // The states an image quad draws with: unlit, no depth test, stage 0 texture × diffuse.
    void screenStates();

    std::unique_ptr<gfx::Device> device;
    std::unique_ptr<gfx::VertexBuffer> quad;
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
};

}  // namespace picture
