// The overlay on the real GL device: yellow text from (10, viewportTop + 10).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/timer.h"
#include "display/display.h"
#include "platform/gfx/backend.h"
#include "platform/gfx/png_writer.h"
#include "support/headless.h"

namespace {

TEST(OverlayPicture, YellowTextInTheViewportsUpperLeftCorner) {
    testing_support::startHeadlessPlatform();
    gfx::selectBackend(testing_support::glBackend());
    Display display;
    ASSERT_EQ(display.create(640, 480, 32, false), 0);
    ASSERT_NE(display.font, nullptr) << "no face for \"Arial\" (fonts-liberation2 missing?)";
    display.setViewport(0, 60, 640, 360);
    ASSERT_EQ(display.viewportTop, 60);
    display.setBackground(0, 0, 80);
    display.showStats = true;
    display.beginFrame();
    display.clear();
    display.endFrame(Timer{});
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(display.device()->readBackBuffer(pixels));

    // Where the text is: the pixels that differ from the background and the black bars.
    int left = 640, top = 480, right = -1, bottom = -1, strongest = 0;
    std::uint32_t strongestPixel = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::uint32_t p = pixels[y * 640 + x];
            if ((p & 0xFFFFFF) == 0x000050 || (p & 0xFFFFFF) == 0) {
                continue;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            const int red = (p >> 16) & 0xFF;
            if (red > strongest) {
                strongest = red;
                strongestPixel = p;
            }
        }
    }
    if (const char* dir = std::getenv("NUPPELIKO_PICTURE_DIR")) {
        gfx::writePng(std::string(dir) + "/overlay.png", 640, 480, pixels.data());
    }
    ASSERT_GE(right, 0) << "no text drawn";
    // The first glyph's bearing and the gap above the capitals are a few pixels.
    EXPECT_GE(left, 10);
    EXPECT_LE(left, 14);
    EXPECT_GE(top, 70);
    EXPECT_LE(top, 80);
    // Two lines of 24-pixel cells, inside the rectangle.
    EXPECT_GE(bottom, 70 + 24);
    EXPECT_LT(bottom, 130);
    EXPECT_LT(right, 500);
    // Fully covered pixels are opaque yellow.
    EXPECT_EQ(strongestPixel & 0xFFFFFF, 0xFFFF00u);
}

}  // namespace
