// The player's setup dialog on a real X server, driven from the keyboard with xdotool the way a
// user drives it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::BackgroundProcess;
using testing_support::ProcessOptions;
using testing_support::XvfbSession;

class RealDialog : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb.ok()) << "Xvfb did not start";
        folder = fs::temp_directory_path() /
                 ("nuppeliko-dialog-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        std::ofstream(folder / "script.txt")
            << ".global\n@defaultmode ( width 640 height 480 bpp 32 )\n";
    }
    void TearDown() override { fs::remove_all(folder); }

    // Starts the player and waits for its dialog; the dialog's id.
    std::string startPlayer() {
        ProcessOptions options;
        options.workingDirectory = folder.string();
        options.environment = {xvfb.environment()};
        player = std::make_unique<BackgroundProcess>(
            std::vector<std::string>{testing_support::programPath("nuppeliko")}, options);
        return xvfb.waitForWindow("Quillotra KAPLO", *player);
    }

    void type(const std::string& window, const std::vector<std::string>& keys) {
        xvfb.typeInto(window, keys, *player);
    }

    // The demo's window after the dialog, which has the same title.
    std::string waitForDemo(const std::string& dialog) {
        return xvfb.waitForWindow("Quillotra KAPLO", *player, dialog);
    }

    // The window's outer size once the window manager has framed it and the player has fitted
    // its client into the frame: the size asked for.
    std::string outerSizeOnceFramed(const std::string& window, int width, int height) {
        testing_support::Geometry outer;
        testing_support::waitUntil(
            [&] {
                outer = xvfb.outerGeometry(window);
                return outer.width == width && outer.height == height;
            },
            player.get());
        return std::to_string(outer.width) + "x" + std::to_string(outer.height);
    }

    XvfbSession xvfb;
    fs::path folder;
    std::unique_ptr<BackgroundProcess> player;
};

TEST_F(RealDialog, ClosingItEndsTheProgramQuietly) {
    const std::string dialog = startPlayer();
    ASSERT_FALSE(dialog.empty()) << "the dialog did not appear";
    // 296 x 193 dialog units in the 8-point face that stands in for "MS Sans Serif" (Liberation
    // Sans, 6 x 13 pixels a character): the template's proportions around the 422 x 237 picture.
    const auto geometry = xvfb.xdotool({"getwindowgeometry", dialog});
    EXPECT_NE(geometry.out.find("Geometry: 444x314"), std::string::npos) << geometry.out;
    const auto result = xvfb.closeUntilEnd(dialog, *player);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
}

TEST_F(RealDialog, AbortFromTheKeyboardEndsTheProgramQuietly) {
    const std::string dialog = startPlayer();
    ASSERT_FALSE(dialog.empty()) << "the dialog did not appear";
    // The focus starts in the resolution list; Tab follows the template's order to "Abort".
    type(dialog, {"Tab", "Tab", "Tab", "Tab", "Tab", "Return"});
    const auto result = player->wait(testing_support::kPatience);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
}

TEST_F(RealDialog, GoAtOnceStartsAWindowedDemoInTheScriptsMode) {
    const std::string dialog = startPlayer();
    ASSERT_FALSE(dialog.empty()) << "the dialog did not appear";
    type(dialog, {"Tab", "Tab", "Tab", "Tab", "Return"});  // to "GO!"
    const std::string demo = waitForDemo(dialog);
    ASSERT_FALSE(demo.empty()) << "no demo window after GO!";
    EXPECT_EQ(outerSizeOnceFramed(demo, 640, 480), "640x480");
    const auto result = xvfb.typeUntilEnd(demo, "Escape", *player);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(RealDialog, ChoicesReachTheDemo) {
    const std::string dialog = startPlayer();
    ASSERT_FALSE(dialog.empty()) << "the dialog did not appear";
    // 1600x1200, bit depth 24, "Windowed" unticked, "GO!": full screen in a mode this
    // 1280 x 1024 server does not offer, so the display asks whether to use a window instead.
    type(dialog, {"Down", "Down", "Down", "Down", "Down", "Down", "Tab", "Down", "Down", "Tab",
                  "Tab", "space", "Tab", "Return"});
    const std::string question = xvfb.waitForTitleInTree("Orbo demoengine", *player);
    ASSERT_FALSE(question.empty()) << "no full-screen question after GO!";
    type(question, {"Return"});  // Yes: a window of the chosen size
    const std::string demo = waitForDemo(dialog);
    ASSERT_FALSE(demo.empty()) << "no demo window after the question";
    EXPECT_EQ(outerSizeOnceFramed(demo, 1600, 1200), "1600x1200");
    const auto result = xvfb.typeUntilEnd(demo, "Escape", *player);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST(PlayerWithoutDisplay, SaysSoInOneLineAndEndsWithStatusOne) {
    ProcessOptions options;
    options.environment = {"DISPLAY=", "WAYLAND_DISPLAY="};
    const auto result =
        testing_support::runProcess({testing_support::programPath("nuppeliko")}, options);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "nuppeliko: no display: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
}

}  // namespace
