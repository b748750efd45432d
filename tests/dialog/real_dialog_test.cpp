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

    // A visible window with that title other than `other` (the demo's window after the dialog,
    // which has the same title); empty when none came within 20 seconds.
    std::string waitForOtherWindow(const std::string& title, const std::string& other) {
        for (int i = 0; i < 200; ++i) {
            const auto found = xvfb.xdotool({"search", "--onlyvisible", "--name", title});
            std::istringstream ids(found.out);
            for (std::string id; std::getline(ids, id);) {
                if (id != other) {
                    return id;
                }
            }
            std::this_thread::sleep_for(100ms);
        }
        return {};
    }

    // The message boxes name their window in UTF-8 only, which this xdotool cannot search, so
    // the window tree is read instead; the id in decimal, empty after 20 seconds.
    std::string waitForTitleInTree(const std::string& title) {
        ProcessOptions options;
        options.environment = {xvfb.environment()};
        const std::string quoted = "\"" + title + "\"";
        for (int i = 0; i < 200; ++i) {
            const auto tree = testing_support::runProcess({"xwininfo", "-root", "-tree"}, options);
            std::istringstream lines(tree.out);
            for (std::string line; std::getline(lines, line);) {
                if (line.find(quoted) != std::string::npos) {
                    return std::to_string(std::stoul(line, nullptr, 16));
                }
            }
            std::this_thread::sleep_for(100ms);
        }
        return {};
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

TEST_F(RealDialog, GoAtOnceStartsAWindowedDemoInTheScriptsMode) {
    const std::string dialog = startPlayer();
    ASSERT_FALSE(dialog.empty()) << "the dialog did not appear";
    type(dialog, {"Tab", "Tab", "Tab", "Tab", "Return"});  // to "GO!"
    const std::string demo = waitForOtherWindow("Quillotra KAPLO", dialog);
    ASSERT_FALSE(demo.empty()) << "no demo window after GO!";
    const auto geometry = xvfb.xdotool({"getwindowgeometry", demo});
    EXPECT_NE(geometry.out.find("Geometry: 640x480"), std::string::npos) << geometry.out;
    type(demo, {"Escape"});
    const auto result = player->wait(20s);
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
    const std::string question = waitForTitleInTree("Orbo demoengine");
    ASSERT_FALSE(question.empty()) << "no full-screen question after GO!";
    type(question, {"Return"});  // Yes: a window of the chosen size
    const std::string demo = waitForOtherWindow("Quillotra KAPLO", dialog);
    ASSERT_FALSE(demo.empty()) << "no demo window after the question";
    const auto geometry = xvfb.xdotool({"getwindowgeometry", demo});
    EXPECT_NE(geometry.out.find("Geometry: 1600x1200"), std::string::npos) << geometry.out;
    type(demo, {"Escape"});
    const auto result = player->wait(20s);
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
