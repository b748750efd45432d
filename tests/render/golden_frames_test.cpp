// Frames of the bundled production against stored ones, within the golden tolerance
// (support/frame_difference.h).
// NUPPELIKO_UPDATE_GOLDEN=1 writes the frames anew (after a deliberate change of the picture).

#include <cstdlib>
#include <filesystem>

#include "platform/gfx/png_writer.h"
#include "render_fixture.h"
#include "support/frame_difference.h"

namespace {

namespace fs = std::filesystem;

// Renders the production once at four times and sets each frame against its stored picture. The
// comparison allows small differences, while a change of size fails outright.
TEST(GoldenFrames, BundledProductionLooksAsStored) {
    const std::string folder = std::string(NUPPELIKO_SOURCE_DIR) + "/production";
    const std::string golden = std::string(NUPPELIKO_FIXTURES) + "/golden";
    const std::string out = ::testing::TempDir() + "nuppeliko-golden-" + std::to_string(::getpid());
    // These repeat the --at list below in the same order, because frame i is stored under the name
    // of times[i]. A new time has to go into both lists, and the loop bound of 4 has to follow.
    const char* const times[] = {"4.5", "12", "21", "27"};
    const auto result = testing_support::runProcess(testing_support::renderCommand(
        {"--no-sound", "--size", "320x240", "--at", "4.5,12,21,27", "-o", out, folder}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const bool update = std::getenv("NUPPELIKO_UPDATE_GOLDEN") != nullptr;
    for (int i = 0; i < 4; ++i) {
        char name[32];
        // Files are numbered by their place in the --at list, not by their time: frame-000002.png
        // is the picture at 21 s.
        std::snprintf(name, sizeof name, "/frame-%06d.png", i);
        const std::string stored = golden + "/production-" + times[i] + "s.png";
        // In update mode each frame replaces its stored picture and the comparison is skipped, so
        // such a run passes whatever the picture looks like.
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
        const auto d = testing_support::compareFrames(now, then);
        EXPECT_LT(d.mean, testing_support::kGoldenMeanBound) << "at " << times[i] << " s";
        EXPECT_LT(d.farShare, testing_support::kGoldenFarShareBound) << "at " << times[i] << " s";
    }
    // A failed ASSERT returns before this line, so the rendered frames stay on disk to be looked
    // at.
    fs::remove_all(out);
}

}  // namespace
