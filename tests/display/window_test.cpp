// The display on a real X server: the full-screen question, Escape and closing. Each case runs
// this test program again as a child (DisplayChild.Run) with DISPLAY set to its own Xvfb.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/timer.h"
#include "display/display.h"
#include "platform/gfx/backend.h"
#include "platform/gfx/image_file.h"
#include "platform/os/platform.h"
#include "platform/os/window.h"
#include "support/headless.h"
#include "support/process.h"
#include "support/xvfb.h"

namespace {

using namespace std::chrono_literals;
using testing_support::BackgroundProcess;
using testing_support::ProcessOptions;
using testing_support::ProcessResult;
using testing_support::XvfbSession;

// The parent hands the child its request through this environment variable. Its presence is also
// what tells a child from an ordinary run of the test program.
constexpr const char* kChildVariable = "NUPPELIKO_DISPLAY_CHILD";

// The child: creates the display as the player does ("width height bpp fullscreen red green
// blue"), reports the result on standard output, then draws frames until the quit request.
TEST(DisplayChild, Run) {
    const char* request = std::getenv(kChildVariable);
    // An ordinary run of all tests stops here, before it opens a window or enters the loop that
    // only a quit request ends.
    if (!request) {
        GTEST_SKIP() << "run as a child by the window tests";
    }
    int width = 0, height = 0, bpp = 0, full = 0, red = 0, green = 0, blue = 0;
    // The order must match the strings given to start(): "640 480 32 0 200 60 20" is a 640x480
    // window at 32 bits, not full screen, with red 200, green 60 and blue 20. Fields that are
    // missing stay 0.
    std::istringstream(request) >> width >> height >> bpp >> full >> red >> green >> blue;
    std::string error;
    // The headless flag is not set here, unlike in the recording cases, so the platform uses the X
    // server named by DISPLAY.
    ASSERT_TRUE(os::start(os::Config{}, error)) << error;
    gfx::selectBackend(testing_support::glBackend());
    {
        // The inner scope destroys the display before os::stop() takes down the platform under it.
        Display display;
        display.setBackground(red, green, blue);
        const long result = display.create(width, height, bpp, full != 0);
        // The window tests search the child's output for this exact line, so its wording cannot
        // change on one side alone.
        std::printf("create %ld fullscreen %d\n", result, display.fullscreen ? 1 : 0);
        // Output that does not go to a terminal is buffered in full; without the flush the line
        // would be lost if the child were killed before a normal exit.
        std::fflush(stdout);
        // A failed create() skips the loop and the "quit" line, whose absence the refusal tests
        // check.
        if (result == 0) {
            display.setViewport(0, 0, width, height);
            os::Message message;
            for (;;) {
                // Waiting messages are handled one per pass, and a frame is drawn only when the
                // queue is empty, so input is not held up behind drawing.
                if (os::peekMessage(message)) {
                    os::translateMessage(message);
                    os::dispatchMessage(message);
                    if (message.id == os::kMessageQuit) {
                        break;
                    }
                } else {
                    display.beginFrame();
                    display.clear();
                    display.endFrame(Timer{});
                }
            }
            // This point is reached only through the quit message, so the line shows that the
            // child ended on request and not by a crash.
            std::printf("quit\n");
        }
    }
    os::stop();
}

// Every case has its own X server and talks to the child only from outside: keys and window
// requests go in, and the child's output and a picture of the screen come back.
class DisplayWindow : public testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so the cases need not check the
    // server again.
    void SetUp() override { ASSERT_TRUE(xvfb.ok()) << "Xvfb did not start"; }

    // Runs this program as the child with the given request. A null server means the fixture's
    // own, and extraVariable is one more "NAME=value" entry for the child's environment.
    void start(const std::string& request, const std::string& extraVariable = {},
               const XvfbSession* server = nullptr) {
        ProcessOptions options;
        options.environment = {(server ? *server : xvfb).environment(),
                               std::string(kChildVariable) + "=" + request};
        if (!extraVariable.empty()) {
            options.environment.push_back(extraVariable);
        }
        // On Linux this link names the running executable, whatever the working directory or the
        // way the program was called.
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        // The filter matters: without it the child would run the whole test program, and the
        // window cases in it would start children in turn. Assigning here also destroys the handle
        // of an earlier child, so a test that starts two must have ended the first.
        child = std::make_unique<BackgroundProcess>(
            std::vector<std::string>{self, "--gtest_filter=DisplayChild.Run"}, options);
    }

    // Where the background colour (200, 60, 20) is missing from the window's client area; empty
    // when it fills it.
    std::string pictureMismatch(const std::string& window, const gfx::DecodedImage& image) {
        // xwininfo's absolute corner is the client's; xdotool's geometry counts the frame that a
        // reparenting window manager adds.
        testing_support::ProcessOptions options;
        options.environment = {xvfb.environment()};
        const auto geometry = testing_support::runProcess({"xwininfo", "-id", window}, options);
        // A value that xwininfo does not report stays 0, and a size of 0 is caught below as
        // missing geometry.
        int x = 0, y = 0, w = 0, h = 0;
        for (std::istringstream lines(geometry.out); lines;) {
            std::string line;
            std::getline(lines, line);
            // Each line is tried against all four patterns. One that does not match leaves its
            // variable alone, and the leading blank in the pattern accepts any indentation.
            std::sscanf(line.c_str(), " Absolute upper-left X: %d", &x);
            std::sscanf(line.c_str(), " Absolute upper-left Y: %d", &y);
            std::sscanf(line.c_str(), " Width: %d", &w);
            std::sscanf(line.c_str(), " Height: %d", &h);
        }
        if (w <= 0 || h <= 0) {
            return "no window geometry: " + geometry.out;
        }
        std::string mismatch;
        // The middle and two opposite corners, 5 pixels inside, show whether the picture was
        // scaled to the full client area. For a client at (100, 100) of 640x480 they are (420,
        // 340), (105, 105) and (735, 575).
        for (const auto& [px, py] : {std::pair{x + w / 2, y + h / 2}, std::pair{x + 5, y + 5},
                                     std::pair{x + w - 5, y + h - 5}}) {
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) {
                return "the window lies outside the screen";
            }
            const std::uint8_t* texel =
                &image.texels[(static_cast<std::size_t>(py) * image.width() + px) * 4];
            // The texels are stored blue first, so red is at index 2. Each channel may be off by
            // 4: a red of 204 passes and 205 does not.
            if (std::abs(texel[2] - 200) > 4 || std::abs(texel[1] - 60) > 4 ||
                std::abs(texel[0] - 20) > 4) {
                mismatch += "(" + std::to_string(texel[2]) + ", " + std::to_string(texel[1]) +
                            ", " + std::to_string(texel[0]) + ") at " + std::to_string(px) + ", " +
                            std::to_string(py) + "; ";
            }
        }
        return mismatch;
    }

    // Members are destroyed in reverse order, so the child's handle goes before the server the
    // child is connected to.
    XvfbSession xvfb{1280, 1024};
    std::unique_ptr<BackgroundProcess> child;
};

TEST_F(DisplayWindow, EscapeQuitsAndThePictureFillsTheWindow) {
    start("640 480 32 0 200 60 20");
    const std::string window = xvfb.waitForWindow("Quillotra KAPLO", *child);
    ASSERT_FALSE(window.empty()) << "the window did not appear";

    // The back buffer has the desktop's size and is scaled into the window: the background
    // colour shows across the window's client area, once the first frames are presented.
    const std::string shot =
        ::testing::TempDir() + "display-window-" + std::to_string(::getpid()) + ".png";
    // It starts out non-empty so that the test fails if no screenshot could ever be taken and
    // read.
    std::string mismatch = "no screenshot";
    // The window exists before its first frame is presented, so early pictures may be wrong. Each
    // try overwrites mismatch, and the last one is what a failure reports.
    testing_support::waitUntil(
        [&] {
            gfx::DecodedImage image;
            std::string reason;
            if (xvfb.screenshot(shot) && gfx::loadImageFile(shot, image, reason)) {
                mismatch = pictureMismatch(window, image);
            }
            return mismatch.empty();
        },
        child.get());
    std::filesystem::remove(shot);
    EXPECT_EQ(mismatch, "");

    // Escape comes last because it ends the child, and with it the window that the picture was
    // taken of.
    const auto result = xvfb.typeUntilEnd(window, "Escape", *child);
    EXPECT_FALSE(result.timedOut);
    EXPECT_NE(result.out.find("create 0 fullscreen 0\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("quit\n"), std::string::npos) << result.out;
}

// The outer rectangle must come out the same on both servers; only the client area may differ, by
// the frame.
TEST_F(DisplayWindow, TheOuterSizeIsTheOneAskedForWithOrWithoutAFrame) {
    // Under the window manager the client shrinks by the frame once the frame is known; with
    // no manager there is no frame and the client keeps the size.
    XvfbSession bare(1280, 1024, false);
    ASSERT_TRUE(bare.ok());
    for (const XvfbSession* server : {&xvfb, &bare}) {
        const bool framed = server == &xvfb;
        start("640 480 32 0 0 0 0", {}, server);
        const std::string window = server->waitForWindow("Quillotra KAPLO", *child);
        ASSERT_FALSE(window.empty()) << "the window did not appear";
        const testing_support::Geometry asked{100, 100, 640, 480};
        testing_support::Geometry outer;
        // The frame is added and the client resized after the window appears, so the geometry is
        // polled until it settles. If it never does, the check below prints the last one seen.
        testing_support::waitUntil(
            [&] {
                outer = server->outerGeometry(window);
                return outer == asked;
            },
            child.get());
        EXPECT_EQ(toString(outer), toString(asked)) << (framed ? "framed" : "no frame");
        const auto client = server->clientGeometry(window);
        if (framed) {
            // The 480 lines include the frame, so the client has to be lower than that.
            EXPECT_LT(client.height, 480) << toString(client);
        } else {
            EXPECT_EQ(toString(client), toString(asked));
        }
        // The child has to end here, since the next pass starts another one in its place.
        const auto result = server->sendUntilEnd(window, "Escape", *child);
        EXPECT_NE(result.out.find("quit\n"), std::string::npos) << result.out;
    }
}

TEST_F(DisplayWindow, OtherKeysDoNothingAndClosingQuits) {
    start("640 480 32 0 0 0 0");
    const std::string window = xvfb.waitForWindow("Quillotra KAPLO", *child);
    ASSERT_FALSE(window.empty()) << "the window did not appear";
    xvfb.typeInto(window, {"space"}, *child);
    // There is no event to wait for when a key should do nothing. The pause gives a child that
    // wrongly quits the time to do so before it is checked.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(child->running());
    const auto result = xvfb.closeUntilEnd(window, *child);
    EXPECT_FALSE(result.timedOut);
    EXPECT_NE(result.out.find("quit\n"), std::string::npos) << result.out;
}

TEST_F(DisplayWindow, UnsupportedFullScreenNoEndsStartUp) {
    start("800 600 32 1 0 0 0");
    const std::string question = xvfb.waitForTitleInTree("Orbo demoengine", *child);
    ASSERT_FALSE(question.empty()) << "the question did not appear";
    // Escape answers the question with No.
    const auto result = xvfb.sendUntilEnd(question, "Escape", *child);
    EXPECT_FALSE(result.timedOut);
    // This is the failure that the recording case for the same refusal knows as Display::kFail.
    // The flag stays 1 because only a Yes turns full screen off.
    EXPECT_NE(result.out.find("create -2147467259 fullscreen 1\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("quit"), std::string::npos) << result.out;
}

TEST_F(DisplayWindow, UnsupportedFullScreenYesContinuesInAWindow) {
    start("800 600 32 1 0 0 0");
    const std::string question = xvfb.waitForTitleInTree("Orbo demoengine", *child);
    ASSERT_FALSE(question.empty()) << "the question did not appear";
    // A key that comes before the box listens is lost: again until the window is there.
    std::string window;
    testing_support::waitUntil(
        [&] {
            xvfb.xdotool({"key", "--window", question, "Return"});
            const auto found = xvfb.xdotool({"search", "--onlyvisible", "--name", "Quillotra"});
            // The search prints one window id per line and the first is taken. Without a line
            // break find() gives npos and substr() keeps everything, so empty output stays empty
            // and the polling goes on.
            window = found.out.substr(0, found.out.find('\n'));
            return !window.empty();
        },
        child.get());
    ASSERT_FALSE(window.empty()) << "no window after Yes";
    const auto result = xvfb.typeUntilEnd(window, "Escape", *child);
    EXPECT_FALSE(result.timedOut);
    EXPECT_NE(result.out.find("create 0 fullscreen 0\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("quit\n"), std::string::npos) << result.out;
}

TEST_F(DisplayWindow, SupportedFullScreenAsksNothingAndEscapeQuits) {
    // The mode has the size of the fixture's 1280x1024 screen, which makes it a supported one.
    start("1280 1024 0 1 0 0 0");
    const std::string window = xvfb.waitForWindow("Quillotra KAPLO", *child);
    ASSERT_FALSE(window.empty()) << "the window did not appear";
    ProcessOptions options;
    options.environment = {xvfb.environment()};
    // The tree lists the server's windows with their titles, so a question box on the screen would
    // be found by its caption.
    const auto tree = testing_support::runProcess({"xwininfo", "-root", "-tree"}, options);
    EXPECT_EQ(tree.out.find("Orbo demoengine"), std::string::npos) << "a question was asked";
    const auto result = xvfb.typeUntilEnd(window, "Escape", *child);
    EXPECT_FALSE(result.timedOut);
    EXPECT_NE(result.out.find("create 0 fullscreen 1\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("quit\n"), std::string::npos) << result.out;
}

TEST_F(DisplayWindow, WindowTheSystemRefusesEndsStartUpWithAMessage) {
    // Without its GL library the window system cannot make a GL window; the player must not
    // then run on with no window to take Escape.
    start("640 480 32 0 0 0 0", "SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1");
    // No key is sent: the child has to end by itself, and one that hangs is reported through
    // timedOut.
    const auto result = child->wait(testing_support::kPatience);
    EXPECT_FALSE(result.timedOut);
    EXPECT_NE(result.out.find("create -2147467259 fullscreen 0\n"), std::string::npos)
        << result.out;
    // Only the fixed start of the message is compared; the reason that follows comes from the
    // system and may vary.
    EXPECT_NE(result.err.find("nuppeliko: cannot create the window: "), std::string::npos)
        << result.err;
    EXPECT_EQ(result.out.find("quit"), std::string::npos) << result.out;
}

}  // namespace
