// Frames written on worker threads: every frame in its own numbered file, losslessly, and the
// first file that cannot be written reported.

#include "render/png_frames.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/gfx/image_file.h"

namespace {

// Small enough for the gradient to fit a byte per channel without wrapping: x * 4 reaches 252 and
// y * 5 reaches 235.
constexpr int kWidth = 64, kHeight = 48;

// Frame `index`: a gradient that differs from frame to frame.
std::uint32_t pixel(int index, int x, int y) {
    // Opaque alpha on top, then the frame in red, x in green and y in blue. Red wraps after frame
    // 36 (37 * 7 = 259 gives 3), but 7 is odd, so 256 successive frames all differ and a swapped
    // file is noticed.
    return 0xFF000000u | static_cast<std::uint32_t>((index * 7) & 0xFF) << 16 |
           static_cast<std::uint32_t>(x * 4) << 8 | static_cast<std::uint32_t>(y * 5);
}

TEST(PngFrames, EveryFrameLandsInItsOwnFileExactly) {
    const std::string folder = ::testing::TempDir() + "png-frames-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    constexpr int kCount = 40;
    {
        // The inner block ends the writer's life before the files are read back.
        PngFrames frames(folder, kWidth, kHeight, 3);
        std::vector<std::uint32_t> pixels;
        for (int i = 0; i < kCount; ++i) {
            // Sized anew for each frame, so the loop does not rely on what write() leaves in the
            // vector.
            pixels.resize(kWidth * kHeight);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    pixels[y * kWidth + x] = pixel(i, x, y);
                }
            }
            ASSERT_TRUE(frames.write(i, pixels));
        }
        std::string error;
        // Has to come before the reading below: the files are written on other threads, and
        // finish() is where their failures are reported.
        ASSERT_TRUE(frames.finish(error)) << error;
    }
    for (int i = 0; i < kCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", i);
        gfx::DecodedImage image;
        std::string reason;
        ASSERT_TRUE(gfx::loadImageFile(folder + name, image, reason)) << reason;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t* t = &image.texels[(y * kWidth + x) * 4];
                // The decoded bytes are blue, green, red; the alpha is filled in here and so not
                // compared.
                const std::uint32_t got = 0xFF000000u | t[2] << 16 | t[1] << 8 | t[0];
                ASSERT_EQ(got, pixel(i, x, y)) << name << " at " << x << ", " << y;
            }
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(PngFrames, AFolderThatIsNotThereIsReported) {
    PngFrames frames("/nonexistent-folder", kWidth, kHeight, 2);
    std::vector<std::uint32_t> pixels(kWidth * kHeight);
    bool refused = false;
    // The failure arises on a worker, so which write is the first to be refused depends on timing.
    // The loop stops there, but only the result of finish() is checked.
    for (int i = 0; i < 100 && !refused; ++i) {
        pixels.resize(kWidth * kHeight);
        refused = !frames.write(i, pixels);
    }
    std::string error;
    EXPECT_FALSE(frames.finish(error));
    // Later frames may fail too, yet the message names the first.
    EXPECT_EQ(error, "cannot write /nonexistent-folder/frame-000000.png");
}

}  // namespace
