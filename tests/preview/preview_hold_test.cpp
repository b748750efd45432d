// nuppeliko-preview under Xvfb: a paused picture holds still, the frame keys and the time copied,
// --at kept across a first build that fails, the picture area of the mode's size; and a folder
// that is not there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/gfx/image_file.h"
#include "preview/picture_area.h"
#include "support/process.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BackgroundProcess;
using testing_support::Geometry;
using testing_support::ProcessOptions;
using testing_support::XvfbSession;

ProcessOptions previewOptions(const XvfbSession& x) {
    ProcessOptions options;
    options.environment = {x.environment(), "SDL_AUDIODRIVER=dummy"};
    // As in the other preview window tests: SDL's unloaded X libraries show as leaks.
    if (const char* asan = std::getenv("ASAN_OPTIONS")) {
        options.environment.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
    }
    return options;
}

fs::path bundledCopy(const std::string& name) {
    const fs::path production =
        fs::temp_directory_path() / ("nuppeliko-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(production);
    fs::copy(fs::path(NUPPELIKO_SOURCE_DIR) / "production", production,
             fs::copy_options::recursive);
    return production;
}

// The rows of the picture above the status band (whose frames per second change), as BGRA.
bool pictureRows(const XvfbSession& x, const std::string& window, const std::string& path,
                 std::vector<std::uint8_t>& rows, Geometry& client) {
    client = x.clientGeometry(window);
    gfx::DecodedImage image;
    std::string reason;
    if (client.width <= 0 || !x.screenshot(path) || !gfx::loadImageFile(path, image, reason) ||
        client.x + client.width > static_cast<int>(image.width()) ||
        client.y + client.height > static_cast<int>(image.height())) {
        return false;
    }
    const int pictureHeight = client.height - kStatusBandHeight;
    rows.clear();
    for (int y = 0; y < pictureHeight; ++y) {
        const std::size_t at =
            (static_cast<std::size_t>(client.y + y) * image.width() + client.x) * 4;
        rows.insert(rows.end(), image.texels.begin() + static_cast<std::ptrdiff_t>(at),
                    image.texels.begin() + static_cast<std::ptrdiff_t>(at + client.width * 4));
    }
    return true;
}

bool anyBright(const std::vector<std::uint8_t>& rows) {
    for (std::size_t i = 0; i + 3 < rows.size(); i += 4) {
        if (rows[i] > 100 || rows[i + 1] > 100 || rows[i + 2] > 100) {
            return true;
        }
    }
    return false;
}

TEST(PreviewHold, APausedPictureIsTheSameEveryFrame) {
    XvfbSession x;
    ASSERT_TRUE(x.ok());
    const fs::path production = bundledCopy("preview-hold");
    BackgroundProcess preview({testing_support::programPath("nuppeliko-preview"), "--no-sound",
                               "--at", "4.3", production.string()},
                              previewOptions(x));
    const std::string window = x.waitForWindow("Quillotra KAPLO", preview);
    ASSERT_FALSE(window.empty()) << "no preview window appeared";
    const std::string path =
        ::testing::TempDir() + "preview-hold-" + std::to_string(::getpid()) + ".png";
    std::vector<std::uint8_t> first, next;
    Geometry client;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return pictureRows(x, window, path, first, client) && anyBright(first); }, &preview))
        << "the picture never showed";
    // The picture area is the mode's size, the status band below it, the frame round both.
    EXPECT_EQ(client.width, 640);
    EXPECT_EQ(client.height, 480 + kStatusBandHeight);

    // Emblem and title move at 4.3 s: playing, two shots differ; paused, none does.
    x.typeInto(window, {"space"}, preview);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            return pictureRows(x, window, path, first, client) &&
                   pictureRows(x, window, path, next, client) && first == next;
        },
        &preview))
        << "the paused picture never settled";
    int differing = 0;
    for (int shot = 0; shot < 8; ++shot) {
        ASSERT_TRUE(pictureRows(x, window, path, next, client));
        differing += next == first ? 0 : 1;
        usleep(50000);
    }
    EXPECT_EQ(differing, 0) << "paused frames differ";

    x.typeInto(window, {"period", "period", "comma", "c"}, preview);
    const auto result = x.typeUntilEnd(window, "Escape", preview);
    fs::remove(path);
    fs::remove_all(production);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Space, then two frames forward and one back from the paused time, then the time itself.
    double paused = 0, a = 0, b = 0, c = 0, copied = 0;
    const std::string& out = result.out;
    ASSERT_EQ(std::sscanf(out.c_str(),
                          "preview: %lf s, speed 1, paused\npreview: %lf s, speed 1, paused\n"
                          "preview: %lf s, speed 1, paused\npreview: %lf s, speed 1, paused\n"
                          "preview: time %lf",
                          &paused, &a, &b, &c, &copied),
              5)
        << out;
    EXPECT_NEAR(a, paused + 1.0 / 30, 1e-3);
    EXPECT_NEAR(b, paused + 2.0 / 30, 1e-3);
    EXPECT_NEAR(c, paused + 1.0 / 30, 1e-3);
    EXPECT_NEAR(copied, c, 1e-3);
}

// A script that fails at the start has no timeline to put --at on: the first build that works
// starts there.
TEST(PreviewHold, AtHoldsAcrossAFailedFirstBuild) {
    XvfbSession x;
    ASSERT_TRUE(x.ok());
    const fs::path production = bundledCopy("preview-at");
    const fs::path script = production / "script.txt";
    const fs::path good = production / "good.txt";
    fs::rename(script, good);
    std::ofstream(script) << "@bogus\n";
    BackgroundProcess preview({testing_support::programPath("nuppeliko-preview"), "--no-sound",
                               "--at", "9", production.string()},
                              previewOptions(x));
    const std::string window = x.waitForWindow("Quillotra KAPLO", preview);
    ASSERT_FALSE(window.empty()) << "no preview window appeared";
    fs::rename(good, script);
    const std::string path =
        ::testing::TempDir() + "preview-at-" + std::to_string(::getpid()) + ".png";
    std::vector<std::uint8_t> rows;
    Geometry client;
    // The failed build's message is bright on the picture too: the rebuild is what is waited for.
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            return preview.outputSoFar().find("preview: built again") != std::string::npos &&
                   pictureRows(x, window, path, rows, client) && anyBright(rows);
        },
        &preview))
        << "the fixed production never showed";
    const auto result = x.typeUntilEnd(window, "Escape", preview);
    fs::remove(path);
    fs::remove_all(production);
    double at = -1;
    const std::size_t line = result.out.find("preview: built again at ");
    ASSERT_NE(line, std::string::npos) << result.out;
    ASSERT_EQ(std::sscanf(result.out.c_str() + line, "preview: built again at %lf", &at), 1);
    EXPECT_NEAR(at, 9.0, 0.5) << result.out;
}

TEST(PreviewCommandLine, AFolderThatIsNotThereSaysSo) {
    const auto result = testing_support::runProcess(
        {testing_support::programPath("nuppeliko-preview"), "/nonexistent/geo"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "nuppeliko-preview: /nonexistent/geo: no such folder\n");
}

}  // namespace
