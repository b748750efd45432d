// Frames of the bundled production against stored ones, with a tolerance that survives another
// rasterizer version: the mean difference must stay small and few pixels may differ much.
// NUPPELIKO_UPDATE_GOLDEN=1 writes the frames anew (after a deliberate change of the picture).

#include <cstdlib>
#include <filesystem>

#include "platform/gfx/png_writer.h"
#include "render_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Difference {
    double mean = 0;      // per channel, 0 to 255
    double farShare = 0;  // share of pixels with a channel off by more than 48
};

Difference compare(const gfx::DecodedImage& a, const gfx::DecodedImage& b) {
    Difference d;
    const size_t pixels = a.texels.size() / 4;
    size_t far = 0;
    double sum = 0;
    for (size_t i = 0; i < pixels; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int delta = std::abs(a.texels[i * 4 + c] - b.texels[i * 4 + c]);
            sum += delta;
            worst = std::max(worst, delta);
        }
        far += worst > 48;
    }
    d.mean = sum / (pixels * 3.0);
    d.farShare = static_cast<double>(far) / pixels;
    return d;
}

TEST(GoldenFrames, BundledProductionLooksAsStored) {
    const std::string folder = std::string(NUPPELIKO_SOURCE_DIR) + "/production";
    const std::string golden = std::string(NUPPELIKO_FIXTURES) + "/golden";
    const std::string out = ::testing::TempDir() + "nuppeliko-golden-" + std::to_string(::getpid());
    const char* const times[] = {"4.5", "12", "21", "27"};
    const auto result = testing_support::runProcess(testing_support::renderCommand(
        {"--no-sound", "--size", "320x240", "--at", "4.5,12,21,27", "-o", out, folder}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const bool update = std::getenv("NUPPELIKO_UPDATE_GOLDEN") != nullptr;
    for (int i = 0; i < 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", i);
        const std::string stored = golden + "/production-" + times[i] + "s.png";
        if (update) {
            fs::create_directories(golden);
            fs::copy_file(out + name, stored, fs::copy_options::overwrite_existing);
            continue;
        }
        gfx::DecodedImage now, then;
        std::string reason;
        ASSERT_TRUE(gfx::loadImageFile(out + name, now, reason)) << reason;
        ASSERT_TRUE(gfx::loadImageFile(stored, then, reason)) << stored << ": " << reason;
        ASSERT_EQ(now.width(), then.width());
        ASSERT_EQ(now.height(), then.height());
        const Difference d = compare(now, then);
        EXPECT_LT(d.mean, 2.0) << "at " << times[i] << " s";
        EXPECT_LT(d.farShare, 0.01) << "at " << times[i] << " s";
    }
    fs::remove_all(out);
}

}  // namespace
