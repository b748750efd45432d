// The bundled production renders headless from its own folder.

#include <filesystem>

#include "render_fixture.h"

namespace {

// Runs the whole production at one frame a second, which makes a frame's number equal to its
// second. Standard error has to stay empty, hence --quiet.
TEST(BundledProduction, RendersHeadlessToItsEnd) {
    const std::string folder = std::string(NUPPELIKO_SOURCE_DIR) + "/production";
    const std::string out =
        ::testing::TempDir() + "nuppeliko-production-" + std::to_string(::getpid());
    const auto result = testing_support::runProcess(
        testing_support::renderCommand({"--no-sound", "--quiet", "--fps", "1", "-o", out, folder}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    auto frame = [&](int i) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", i);
        return out + name;
    };
    int frames = 0;
    // Counts up to the first gap in the numbering, so a missing frame in the middle also makes the
    // count too small.
    while (std::filesystem::exists(frame(frames))) {
        ++frames;
    }
    // One frame a second from 0 to the end second, which posts the quit and is still drawn.
    EXPECT_EQ(frames, 31);
    gfx::DecodedImage middle;
    std::string reason;
    ASSERT_TRUE(gfx::loadImageFile(frame(12), middle, reason)) << reason;
    auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * middle.width() + x) * 4;
        // Texels are four bytes each with blue first, so red is at offset 2.
        return Rgb{middle.texels[i + 2], middle.texels[i + 1], middle.texels[i]};
    };
    EXPECT_TRUE(near(at(320, 10), {0, 0, 0})) << "the letterbox bar";
    EXPECT_TRUE(near(at(320, 470), {0, 0, 0})) << "the letterbox bar";
    const Rgb centre = at(320, 240);
    // A low bar that only tells a picture from a black frame: the three channels together have to
    // exceed 60, an average of 20 each.
    EXPECT_GT(centre.r + centre.g + centre.b, 60) << "the picture " << centre;
    std::filesystem::remove_all(out);
}

}  // namespace
