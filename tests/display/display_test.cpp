// The display on the recording device: its device calls, the viewport mapping, the full-screen
// question and the overlay's text.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/timer.h"
#include "display/display.h"
#include "platform/gfx/backend.h"
#include "platform/gfx/recording_device.h"
#include "platform/os/clock.h"
#include "platform/os/platform.h"
#include "support/headless.h"

namespace {

// The platform, restarted headless with the desktop a case needs.
void restartHeadless(int width, int height, int bitsPerPixel = 32, bool answerYes = true) {
    // A case may call this while a platform is already running, so the old one is stopped before
    // the new one starts.
    os::stop();
    os::Config config;
    config.headless = true;
    config.desktopWidth = width;
    config.desktopHeight = height;
    config.desktopBitsPerPixel = bitsPerPixel;
    config.answerYes = answerYes;
    std::string error;
    // A failed ASSERT leaves only this helper, which must therefore return void; the calling test
    // is marked as failed but runs on.
    ASSERT_TRUE(os::start(config, error)) << error;
}

// Displays created in these cases get the recording device, which keeps each call as a line of
// text, so a test checks drawing by comparing strings.
class DisplayCalls : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::startHeadlessPlatform();
        gfx::selectBackend(gfx::Backend::Recording);
    }
    void TearDown() override {
        // Backend and platform are not owned by the fixture, so a choice made here would reach
        // later tests in the same program. Both are put back, along with a desktop size or a No
        // answer that a case has set.
        gfx::selectBackend(testing_support::glBackend());
        restartHeadless(640, 480);
    }
    gfx::RecordingDevice& recorder(Display& display) {
        // The cast holds only while the Recording backend is selected. It also needs a successful
        // create(), because device() is null after a refused one.
        return *static_cast<gfx::RecordingDevice*>(display.device());
    }
    Timer timer;  // the time the overlay shows
};

// The two axes scale separately, by desktop size over requested size. In the third row both
// factors are 2, so top 48 becomes 96 and height 384 becomes 768; in the first, 480 lines stretch
// by 1024/480 to 1024.
TEST_F(DisplayCalls, ViewportMapsRequestedPixelsOntoTheBackBuffer) {
    struct Case {
        int desktopWidth, desktopHeight;
        int left, top, width, height;
        const char* call;
        int viewportTop;
    };
    const Case cases[] = {
        {1280, 1024, 0, 0, 640, 480, "setViewport(0, 0, 1280, 1024, 0, 1)", 0},
        {640, 480, 0, 48, 640, 384, "setViewport(0, 48, 640, 384, 0, 1)", 48},
        {1280, 960, 0, 48, 640, 384, "setViewport(0, 96, 1280, 768, 0, 1)", 96},
        // Truncated toward zero: 101 × 1.5 = 151.5.
        {960, 720, 101, 33, 201, 99, "setViewport(151, 49, 301, 148, 0, 1)", 49},
    };
    for (const Case& c : cases) {
        // The display of the previous pass has already been destroyed at the end of its scope, so
        // none is alive while the platform restarts.
        restartHeadless(c.desktopWidth, c.desktopHeight);
        Display display;
        ASSERT_EQ(display.create(640, 480, 32, false), 0);
        // The back buffer takes the desktop's size, not the 640x480 handed to create().
        EXPECT_EQ(display.backBuffer.width, static_cast<std::uint32_t>(c.desktopWidth));
        EXPECT_EQ(display.backBuffer.height, static_cast<std::uint32_t>(c.desktopHeight));
        display.setViewport(c.left, c.top, c.width, c.height);
        EXPECT_EQ(recorder(display).calls.back(), c.call);
        // viewportTop is kept in back buffer lines, after scaling; the overlay places its text
        // from it.
        EXPECT_EQ(display.viewportTop, c.viewportTop);
    }
}

// The background is set before create() so that a start-up clear using it would show up as
// 0xFF112233 instead of black.
TEST_F(DisplayCalls, CreateShowsBlackFirstWhateverTheBackground) {
    Display display;
    display.setBackground(0x11, 0x22, 0x33);
    ASSERT_EQ(display.create(640, 480, 32, false), 0);
    const auto& calls = recorder(display).calls;
    // Four entries keep the first pair and the last pair apart, and keep size() - 2 from wrapping
    // below zero.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "clear(3, 0xFF000000, 1, 0)");
    EXPECT_EQ(calls[1], "present()");
    // Once more after the window is shown: until the first frame it shows black.
    EXPECT_EQ(calls[calls.size() - 2], "clear(3, 0xFF000000, 1, 0)");
    EXPECT_EQ(calls.back(), "present()");
    EXPECT_NE(display.font, nullptr);
    EXPECT_EQ(display.window != nullptr, true);
}

TEST_F(DisplayCalls, FrameBracket) {
    Display display;
    ASSERT_EQ(display.create(640, 480, 32, false), 0);
    display.setBackground(0x1FF, 0x22, 0x33);  // only the low 8 bits count
    // 0x1FF is cut to 0xFF for red, and the top byte is an opaque alpha.
    EXPECT_EQ(display.background, 0xFFFF2233u);
    // This must be a reference: clearing a copy would leave the calls made by create() in the log
    // and spoil the comparison below.
    auto& calls = recorder(display).calls;
    calls.clear();
    display.beginFrame();
    display.clear();
    display.clearDepth();
    display.endFrame(timer);
    // The whole log is compared, so an additional call fails as well. With showStats left alone,
    // nothing is drawn between endScene and present.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"beginScene()", "clear(3, 0xFFFF2233, 1, 0)",
                                        "clear(2, 0xFFFF2233, 1, 0)", "endScene()", "present()"}));
}

TEST_F(DisplayCalls, OverlayDrawsBetweenEndOfSceneAndPresent) {
    Display display;
    ASSERT_EQ(display.create(640, 480, 32, false), 0);
    display.showStats = true;
    auto& calls = recorder(display).calls;
    calls.clear();
    display.endFrame(timer);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "endScene()");
    EXPECT_EQ(calls.back(), "present()");
    // Both lines of the text go out in a single draw call.
    EXPECT_EQ(recorder(display).callsStartingWith("drawPrimitive(TriangleList").size(), 1u);
    // Drawing text leaves the states as it found them.
    EXPECT_EQ(display.device()->renderState(gfx::RenderState::ZEnable), 1u);
    EXPECT_EQ(display.device()->renderState(gfx::RenderState::AlphaBlendEnable), 0u);
}

TEST_F(DisplayCalls, UnsupportedFullScreenAsksAndNoEndsStartUp) {
    // On a 640x480 desktop the 800x600 mode is not available, and the last argument makes the
    // headless platform answer No.
    restartHeadless(640, 480, 32, false);
    testing_support::MessageBoxCapture boxes;
    Display display;
    EXPECT_EQ(display.create(800, 600, 32, true), Display::kFail);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Orbo demoengine");
    EXPECT_EQ(boxes.boxes()[0].text,
              "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed "
              "Mode Instead?");
    EXPECT_EQ(display.device(), nullptr);
    // Frames are harmless without a device.
    display.beginFrame();
    display.clear();
    display.endFrame(timer);
}

// The platform from SetUp answers Yes, so the same request as in the No case succeeds.
TEST_F(DisplayCalls, UnsupportedFullScreenYesRunsInAWindow) {
    testing_support::MessageBoxCapture boxes;
    Display display;
    EXPECT_EQ(display.create(800, 600, 32, true), 0);
    EXPECT_EQ(boxes.boxes().size(), 1u);
    // create() was asked for full screen and has turned the flag off itself; the back buffer is
    // then the desktop's 640 wide, not 800.
    EXPECT_FALSE(display.fullscreen);
    ASSERT_NE(display.device(), nullptr);
    EXPECT_EQ(display.backBuffer.width, 640u);
}

TEST_F(DisplayCalls, SupportedFullScreenAsksNothing) {
    testing_support::MessageBoxCapture boxes;
    Display display;
    EXPECT_EQ(display.create(640, 480, 32, true), 0);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(display.fullscreen);
}

class StatsText : public DisplayCalls {
  protected:
    void SetUp() override {
        // The override replaces the base version, so without this call the recording backend would
        // not be selected.
        DisplayCalls::SetUp();
        // The clock is set before the timer starts, so the timeline begins at clock 0 and a clock
        // of 1000000 ms reads as 1000 s.
        os::setClock(0);
        timer.start();
    }
};

TEST_F(StatsText, RateAndTime) {
    Display display;
    ASSERT_EQ(display.create(640, 480, 32, false), 0);
    // The measurement is the display's own: a frame long after its creation renews it, with the
    // frames counted since then.
    const double t0 = 1000000;
    os::setClock(t0);
    display.drawStats(timer);
    EXPECT_NE(std::strstr(display.statsText, "\ntime: 1000.000000"), nullptr);
    // Renewed only once more than a second has passed: two frames in 1.001 s.
    os::setClock(t0 + 500);
    display.drawStats(timer);
    // A copy is needed because the next draw rewrites statsText.
    const std::string before = display.statsText;
    os::setClock(t0 + 1000);
    display.drawStats(timer);
    // Only the part before the first blank, the rate, is compared, since the time line does
    // change. At exactly 1000 ms the rate is still the old one.
    EXPECT_EQ(before.substr(0, before.find(' ')),
              std::string(display.statsText).substr(0, before.find(' ')));
    os::setClock(t0 + 1001);
    display.drawStats(timer);
    // The draws at 500, 1000 and 1001 ms follow the renewal at t0: 3 / 1.001 is 2.997, shown as
    // 3.00. The time has float precision, where the value nearest to 1001.001 prints as
    // 1001.000977.
    EXPECT_STREQ(display.statsText, "3.00 fps (640x480x32)\ntime: 1001.000977");
    // At 12.25 s of timeline, six decimals.
    timer.origin = 0;
    os::setClock(12250);
    display.drawStats(timer);
    // The clock has just gone backwards, so the rate is left out and only the text from the line
    // break on is compared.
    EXPECT_STREQ(std::strchr(display.statsText, '\n'), "\ntime: 12.250000");
}

TEST_F(StatsText, BackBufferSizeWithDesktopDepth) {
    struct Case {
        int width, height, bits;
        const char* size;
    };
    // The size shown follows the desktop although create() asks for 640x480x32 each time. A 24-bit
    // desktop is expected to read as 16.
    for (const Case& c : {Case{1280, 1024, 32, "(1280x1024x32)"},
                          Case{800, 600, 24, "(800x600x16)"}, Case{640, 480, 16, "(640x480x16)"}}) {
        restartHeadless(c.width, c.height, c.bits);
        Display display;
        ASSERT_EQ(display.create(640, 480, 32, false), 0);
        display.drawStats(timer);
        EXPECT_NE(std::strstr(display.statsText, c.size), nullptr) << display.statsText;
    }
}

TEST_F(StatsText, LongTextIsCut) {
    Display display;
    ASSERT_EQ(display.create(640, 480, 32, false), 0);
    // 1e22 ms is about 1e19 s, which takes some 26 characters with its six decimals. At least 28
    // come before it, so the full text would not fit in 51.
    os::setClock(1e22);
    display.drawStats(timer);
    EXPECT_EQ(std::strlen(display.statsText), 51u);
}

}  // namespace
