// The player's setup dialog on a real X server, driven from the keyboard with xdotool the way a
// user drives it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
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
        std::ofstream(folder / "script.txt") << "@defaultmode ( width 640 height 480 bpp 32 )\n";
    }
    void TearDown() override { fs::remove_all(folder); }

    // Starts the player and waits for its dialog; the dialog's window id.
    std::string startPlayer() {
        ProcessOptions options;
        options.workingDirectory = folder.string();
        options.environment = {xvfb.environment()};
        player = std::make_unique<BackgroundProcess>(
            std::vector<std::string>{testing_support::programPath("nuppeliko")}, options);
        return xvfb.waitForWindow("Quillotra KAPLO");
    }

    // Keys typed into the focused window (through the server, so the window manager's own
    // bindings such as Alt+F4 work too).
    void type(const std::string& window, std::vector<std::string> keys) {
        xvfb.xdotool({"windowactivate", "--sync", window});
        // The window manager makes a window active a little before it has the keyboard.
        for (int i = 0; i < 40; ++i) {
            if (xvfb.xdotool({"getwindowfocus"}).out == window + "\n") {
                break;
            }
            std::this_thread::sleep_for(50ms);
        }
        keys.insert(keys.begin(), {"key", "--delay", "80"});
        xvfb.xdotool(keys);
    }

    // Alt+F4, the window manager's Close (as its title-bar button), until the player has ended:
    // a close that comes while the manager is still taking the window in is lost.
    void closeWindow(const std::string& window) {
        for (int attempt = 0; attempt < 5 && player->running(); ++attempt) {
            type(window, {"alt+F4"});
            for (int i = 0; i < 30 && player->running(); ++i) {
                std::this_thread::sleep_for(100ms);
            }
        }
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
    closeWindow(dialog);
    const auto result = player->wait(20s);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
}

TEST_F(RealDialog, AbortFromTheKeyboardEndsTheProgramQuietly) {
    const std::string dialog = startPlayer();
    ASSERT_FALSE(dialog.empty()) << "the dialog did not appear";
    // The focus starts in the resolution list; Tab follows the template's order to "Abort".
    type(dialog, {"Tab", "Tab", "Tab", "Tab", "Tab", "Return"});
    const auto result = player->wait(20s);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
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
