// The preview's picture and its status band, headless: the production's "@viewport" is placed
// in the part above the band, at the start and after a changed script, and the band below the
// picture holds the status line and nothing of the production.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/clock.h"
#include "preview/picture_area.h"
#include "preview/preview.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

bool red(std::uint32_t argb) {
    return (argb & 0x00FFFFFFu) == 0x00FF0000u;
}
bool bright(std::uint32_t argb) {
    return ((argb >> 16) & 0xFF) > 128 && ((argb >> 8) & 0xFF) > 128 && (argb & 0xFF) > 128;
}

std::string script(int up, int height) {
    return "@defaultmode ( width 640 height 480 )\n@bgcolor ( color 255 0 0 )\n"
           "@viewport ( left 0 up " +
           std::to_string(up) + " width 100 height " + std::to_string(height) +
           " )\n@end ( time 60 )\n";
}

class PictureArea : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::startHeadlessPlatform();
        folder =
            fs::temp_directory_path() / ("nuppeliko-picture-area-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "tavara");
        previous = fs::current_path();
        fs::current_path(folder);
        os::setClock(clock);
    }
    void TearDown() override {
        preview.reset();
        fs::current_path(previous);
        fs::remove_all(folder);
    }
    void step() {
        clock += 50.0;
        os::setClock(clock);
        preview->step();
    }
    // The rows of the back buffer's left column that are red: [first, last].
    std::pair<int, int> redRows() {
        const Display& display = *preview->live.demo().display;
        std::vector<std::uint32_t> pixels;
        display.device()->readBackBuffer(pixels);
        width = static_cast<int>(display.backBuffer.width);
        height = static_cast<int>(display.backBuffer.height);
        frame = pixels;
        int first = -1, last = -1;
        for (int y = 0; y < height; ++y) {
            if (red(pixels[static_cast<size_t>(y) * width + width - 1])) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
        return {first, last};
    }

    fs::path folder, previous;
    double clock = 1000.0;
    std::unique_ptr<Preview> preview;
    std::vector<std::uint32_t> frame;
    int width = 0, height = 0;
};

TEST_F(PictureArea, TheViewportLiesInThePictureAndTheStatusLineBelowIt) {
    std::ofstream("script.txt") << script(10, 80);
    preview = std::make_unique<Preview>();
    ASSERT_TRUE(preview->start(PreviewOptions{}));
    step();
    const Display& display = *preview->live.demo().display;
    EXPECT_EQ(display.width, 640);
    EXPECT_EQ(display.height, 480 + kStatusBandHeight);
    const int bandTop = statusBandTop(display);

    // The picture's rows in back-buffer pixels; the letterbox is 10 % to 90 % of them.
    auto expectViewport = [&](int up, int size) {
        const auto [first, last] = redRows();
        const double picture = bandTop;
        EXPECT_NEAR(first, picture * up / 100, 1.5);
        EXPECT_NEAR(last + 1, picture * (up + size) / 100, 1.5);
    };
    expectViewport(10, 80);
    int lit = 0;
    for (int y = bandTop; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = frame[static_cast<size_t>(y) * width + x];
            EXPECT_FALSE(red(pixel)) << "the production reaches into the band at row " << y;
            lit += bright(pixel) ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 20) << "no status line in the band";

    // A new script's viewport is placed in the picture too; all of it now red.
    std::ofstream("script.txt.new") << script(0, 100);
    fs::rename("script.txt.new", "script.txt");
    for (int i = 0; i < 100 && preview->live.builds() < 2; ++i) {
        step();
    }
    ASSERT_EQ(preview->live.builds(), 2);
    step();
    expectViewport(0, 100);
}

}  // namespace
