// The player in a real window under Xvfb: how it ends, and what its window shows before the
// first frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/gfx/image_file.h"
#include "support/process.h"
#include "support/xvfb.h"

// Xlib last: its macros (Display, None, ...) clash with everything else.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using testing_support::BackgroundProcess;
using testing_support::kPatience;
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

    void startPlayer(const XvfbSession& x, const std::vector<std::string>& environment = {}) {
        ProcessOptions options;
        options.workingDirectory = production.string();
        options.environment = {x.environment(), "SDL_AUDIODRIVER=dummy"};
        options.environment.insert(options.environment.end(), environment.begin(),
                                   environment.end());
        player = std::make_unique<BackgroundProcess>(
            std::vector<std::string>{testing_support::programPath("nuppeliko")}, options);
    }

    // Starts the player and presses "GO!" in its setup dialog; the dialog's id, empty when it
    // did not appear.
    std::string startAndPressGo(const XvfbSession& x) {
        startPlayer(x);
        const std::string dialog = x.waitForWindow("Quillotra KAPLO", *player);
        if (!dialog.empty()) {
            // The focus starts in the resolution list; "GO!" is the fifth control.
            x.typeInto(dialog, {"Tab", "Tab", "Tab", "Tab", "Return"}, *player);
        }
        return dialog;
    }

    // Starts the demo through its dialog; the demo window's id, empty when it did not appear.
    std::string startDemo(const XvfbSession& x) {
        const std::string dialog = startAndPressGo(x);
        // The demo window has the dialog's title; the dialog itself is hidden by now.
        return dialog.empty() ? dialog : x.waitForWindow("Quillotra KAPLO", *player, dialog);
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
    x.typeInto(window, {"a", "Return", "space"}, *player);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(player->running()) << "a key other than Escape ended the player";
    const auto result = x.typeUntilEnd(window, "Escape", *player);
    EXPECT_FALSE(result.timedOut) << "Escape did not end the player";
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(PlayerWindow, ClosingTheWindowQuits) {
    XvfbSession x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    const std::string window = startDemo(x);
    ASSERT_FALSE(window.empty()) << "no window appeared";
    const auto result = x.closeUntilEnd(window, *player);
    EXPECT_FALSE(result.timedOut) << "closing the window did not end the player";
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(PlayerWindow, MissingScriptIsReportedAndFails) {
    fs::remove(production / "script.txt");
    XvfbSession x;
    ASSERT_TRUE(x.ok());
    // The error box is a real box on a display: dismiss it with Return.
    ASSERT_FALSE(startAndPressGo(x).empty()) << "no dialog appeared";
    const std::string box = x.waitForWindow("Error!", *player);
    ASSERT_FALSE(box.empty()) << "no error box appeared";
    x.typeInto(box, {"Return"}, *player);
    const auto result = player->wait(kPatience);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("nuppeliko: script.txt: No such file or directory\n"),
              std::string::npos)
        << result.err;
}

TEST_F(PlayerWindow, ADialogThatCannotBeShownIsAFailedStartUp) {
    // The display opens, the dialog toolkit does not (a session without the toolkit's backend).
    XvfbSession x;
    ASSERT_TRUE(x.ok());
    startPlayer(x, {"GDK_BACKEND=wayland", "WAYLAND_DISPLAY=nuppeliko-none"});
    const std::string box = x.waitForTitleInTree("Error!", *player);
    ASSERT_FALSE(box.empty()) << "no error box appeared: " << player->wait(kPatience).err;
    const auto result = x.sendUntilEnd(box, "Return", *player);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 1) << result.err;
}

// Stripes on the root window, under everything the player shows: what shows through a window
// that draws nothing.
class StripedDesktop {
  public:
    explicit StripedDesktop(const XvfbSession& x) {
        display = XOpenDisplay(x.displayName().c_str());
        if (!display) {
            return;
        }
        const int screen = DefaultScreen(display);
        const Window root = DefaultRootWindow(display);
        const Pixmap stripes = XCreatePixmap(display, root, 16, 16, DefaultDepth(display, screen));
        GC gc = XCreateGC(display, stripes, 0, nullptr);
        XSetForeground(display, gc, 0x30C060);
        XFillRectangle(display, stripes, gc, 0, 0, 16, 8);
        XSetForeground(display, gc, 0xE0E0E0);
        XFillRectangle(display, stripes, gc, 0, 8, 16, 8);
        XFreeGC(display, gc);
        XSetWindowBackgroundPixmap(display, root, stripes);
        XClearWindow(display, root);
        XFreePixmap(display, stripes);
        XSync(display, False);
    }
    ~StripedDesktop() {
        if (display) {
            XCloseDisplay(display);
        }
    }
    bool ok() const { return display; }

  private:
    ::Display* display = nullptr;
};

TEST_F(PlayerWindow, TheWindowIsBlackUntilTheFirstFrameEvenBehindAnErrorBox) {
    // The window is made, then a texture is missing: the box stays up over the window, which
    // has drawn no frame yet.
    std::ofstream(production / "script.txt")
        << ".global\n@bgcolor ( color 0 0 255 )\n.track\n0 1 image ( name missing.png )\n";
    XvfbSession x;
    ASSERT_TRUE(x.ok());
    StripedDesktop desktop(x);
    ASSERT_TRUE(desktop.ok());
    const std::string dialog = startAndPressGo(x);
    ASSERT_FALSE(dialog.empty()) << "no dialog appeared";
    const std::string box = x.waitForWindow("Error!", *player);
    ASSERT_FALSE(box.empty()) << "no error box appeared";
    const std::string window = x.waitForWindow("Quillotra KAPLO", *player, dialog);
    ASSERT_FALSE(window.empty()) << "no demo window appeared";

    // Every sampled pixel of the window's client area that the box does not cover is black.
    const std::string shot =
        ::testing::TempDir() + "player-black-" + std::to_string(::getpid()) + ".png";
    std::string notBlack;
    const bool black = testing_support::waitUntil(
        [&] {
            const auto client = x.clientGeometry(window);
            const auto cover = x.outerGeometry(box);
            gfx::DecodedImage image;
            std::string reason;
            if (client.width <= 0 || !x.screenshot(shot) ||
                !gfx::loadImageFile(shot, image, reason)) {
                notBlack = "no screenshot of the window";
                return false;
            }
            notBlack.clear();
            for (int py = client.y + 2; py < client.y + client.height; py += 13) {
                for (int px = client.x + 2; px < client.x + client.width; px += 13) {
                    const bool covered = px >= cover.x && px < cover.x + cover.width &&
                                         py >= cover.y && py < cover.y + cover.height;
                    if (covered || px >= image.width() || py >= image.height()) {
                        continue;
                    }
                    const std::uint8_t* texel =
                        &image.texels[(static_cast<std::size_t>(py) * image.width() + px) * 4];
                    if (texel[0] + texel[1] + texel[2] > 12 && notBlack.size() < 200) {
                        notBlack += "(" + std::to_string(texel[2]) + ", " +
                                    std::to_string(texel[1]) + ", " + std::to_string(texel[0]) +
                                    ") at " + std::to_string(px) + ", " + std::to_string(py) + "; ";
                    }
                }
            }
            return notBlack.empty();
        },
        player.get());
    fs::remove(shot);
    EXPECT_TRUE(black) << notBlack;
    EXPECT_TRUE(player->running()) << "the box was dismissed by itself";

    const auto result = x.typeUntilEnd(box, "Return", *player);
    EXPECT_EQ(result.exitCode, 1) << result.err;
}

}  // namespace

TEST_F(PlayerWindow, AVeryLongMessageWrapsInABoxThatStaysOnTheScreen) {
    // A name of 100 000 characters without a blank: the box wraps it and scrolls.
    std::ofstream(production / "script.txt")
        << ".global\n.track\n0 1 image ( name " << std::string(100000, 'n') << ".png )\n";
    XvfbSession x(1024, 768);
    ASSERT_TRUE(x.ok());
    ASSERT_FALSE(startAndPressGo(x).empty()) << "no dialog appeared";
    const std::string box = x.waitForWindow("Error!", *player);
    ASSERT_FALSE(box.empty()) << "no error box appeared";
    testing_support::Geometry outer;
    const bool onScreen = testing_support::waitUntil(
        [&] {
            outer = x.outerGeometry(box);
            return outer.width > 0 && outer.x >= 0 && outer.y >= 0 &&
                   outer.x + outer.width <= 1024 && outer.y + outer.height <= 768;
        },
        player.get());
    EXPECT_TRUE(onScreen) << toString(outer);
    const auto result = x.typeUntilEnd(box, "Return", *player);
    EXPECT_EQ(result.exitCode, 1) << result.err;
}
