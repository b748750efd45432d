// Reading the back buffer in two steps: the picture collected is the frame the read back was
// started on, byte for byte what readBackBuffer gives, even when the next frame was drawn in
// between.

#include "picture.h"

namespace {

using namespace gfx;
using picture::GlPicture;
using picture::near;

class ReadBack : public GlPicture {
  protected:
    // A frame of its own: a clear and a quad, presented.
    void drawFrame(std::uint32_t background, std::uint32_t quadColor) {
        device->beginScene();
        device->clear(kClearTarget | kClearZBuffer, background, 1.0f, 0);
        drawQuad(100, 40, 300, 200, 0.5f, quadColor);
        device->endScene();
        device->present();
    }
};

TEST_F(ReadBack, TheCollectedPictureIsTheFrameItWasStartedOn) {
    screenStates();
    drawQuad(10, 20, 30, 50, 0.5f, 0xFF00FF00);
    read();
    const std::vector<std::uint32_t> first = pixels;
    ASSERT_TRUE(device->startReadBack());
    drawFrame(0xFF336699, 0xFFFF0000);  // the next frame, before the collection
    std::vector<std::uint32_t> collected;
    ASSERT_TRUE(device->collectReadBack(collected));
    EXPECT_TRUE(collected == first) << "the first frame, as readBackBuffer read it";
    EXPECT_FALSE(device->collectReadBack(collected)) << "one collection per start";

    // The second frame was drawn whole, and a read back started on it gives it.
    ASSERT_TRUE(device->readBackBuffer(pixels));
    EXPECT_TRUE(near(pixel(5, 5), {0x33, 0x66, 0x99}, 0));
    EXPECT_TRUE(near(pixel(150, 100), {255, 0, 0}, 0));
    ASSERT_TRUE(device->startReadBack());
    ASSERT_TRUE(device->collectReadBack(collected));
    EXPECT_TRUE(collected == pixels) << "the second frame";
}

TEST_F(ReadBack, FramesInTurnEachComeBackOnce) {
    screenStates();
    std::vector<std::uint32_t> collected;
    EXPECT_FALSE(device->collectReadBack(collected)) << "nothing was started";
    const std::uint32_t colors[] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
    for (int i = 0; i < 4; ++i) {
        drawFrame(colors[i], 0xFFFFFFFF);
        if (i > 0) {
            ASSERT_TRUE(device->collectReadBack(collected)) << "frame " << i - 1;
            ASSERT_EQ(collected.size(), static_cast<std::size_t>(width * height));
            EXPECT_EQ(collected[0], colors[i - 1]) << "frame " << i - 1;
        }
        ASSERT_TRUE(device->startReadBack()) << "frame " << i;
    }
    ASSERT_TRUE(device->collectReadBack(collected));
    EXPECT_EQ(collected[0], colors[3]);
}

}  // namespace
