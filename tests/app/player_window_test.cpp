// The player in a real window under Xvfb: how it ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "support/process.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BackgroundProcess;
using testing_support::ProcessOptions;
using testing_support::XvfbSession;

class PlayerWindow : public testing::Test {
  protected:
    void SetUp() override {
        production = fs::temp_directory_path() /
                     ("nuppeliko-player-" + std::to_string(::getpid()) + "-" +
                      testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(production / "tavara");
        std::ofstream(production / "script.txt") << ".global\n@bgcolor ( color 0 0 80 )\n";
    }
    void TearDown() override { fs::remove_all(production); }

    // Starts the player and presses "GO!" in its setup dialog; the dialog's id, empty when it
    // did not appear.
    std::string startAndPressGo(const XvfbSession& x) {
        ProcessOptions options;
        options.workingDirectory = production.string();
        options.environment = {x.environment(), "SDL_AUDIODRIVER=dummy"};
        player = std::make_unique<BackgroundProcess>(
            std::vector<std::string>{testing_support::programPath("nuppeliko")}, options);
        const std::string dialog = x.waitForWindow("Quillotra KAPLO");
        if (dialog.empty()) {
            return {};
        }
        // The focus starts in the resolution list; "GO!" is the fifth control.
        x.typeInto(dialog, {"Tab", "Tab", "Tab", "Tab", "Return"});
        return dialog;
    }

    // Starts the demo through its dialog; the demo window's id, empty when it did not appear.
    std::string startDemo(const XvfbSession& x) {
        const std::string dialog = startAndPressGo(x);
        if (dialog.empty()) {
            return {};
        }
        // The demo window has the dialog's title; the dialog itself is hidden by now.
        for (int i = 0; i < 200; ++i) {
            const std::string window = x.waitForWindow("Quillotra KAPLO", 1);
            if (!window.empty() && window != dialog) {
                return window;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    std::unique_ptr<BackgroundProcess> player;

    fs::path production;
};

TEST_F(PlayerWindow, EscapeQuitsAndOtherKeysDoNothing) {
    XvfbSession x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    const std::string window = startDemo(x);
    ASSERT_FALSE(window.empty()) << "no window appeared";
    // The keys reach the demo's window for certain: a later Escape does end it.
    x.typeInto(window, {"a", "Return", "space"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(player->running()) << "a key other than Escape ended the player";
    x.typeInto(window, {"Escape"});
    const auto result = player->wait(std::chrono::seconds(20));
    EXPECT_FALSE(result.timedOut) << "Escape did not end the player";
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(PlayerWindow, ClosingTheWindowQuits) {
    XvfbSession x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    const std::string window = startDemo(x);
    ASSERT_FALSE(window.empty()) << "no window appeared";
    x.closeWindow(window);
    const auto result = player->wait(std::chrono::seconds(20));
    EXPECT_FALSE(result.timedOut) << "closing the window did not end the player";
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(PlayerWindow, MissingScriptIsReportedAndFails) {
    fs::remove(production / "script.txt");
    XvfbSession x;
    ASSERT_TRUE(x.ok());
    // The error box is a real box on a display: dismiss it with Return.
    ASSERT_FALSE(startAndPressGo(x).empty()) << "no dialog appeared";
    const std::string box = x.waitForWindow("Error!");
    ASSERT_FALSE(box.empty()) << "no error box appeared";
    x.typeInto(box, {"Return"});
    const auto result = player->wait(std::chrono::seconds(20));
    EXPECT_EQ(result.exitCode, 1) << result.err;
}

}  // namespace
