// nuppeliko-preview in a real window under Xvfb: the keys as a user types them, and F1.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/gfx/image_file.h"
#include "preview/picture_area.h"
#include "preview/preview.h"
#include "preview/timeline_model.h"
#include "preview/timeline_strip.h"
#include "script/script.h"
#include "support/process.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BackgroundProcess;
using testing_support::ProcessOptions;
using testing_support::XvfbSession;

// What one key press reported. The time of -1 lies outside the timeline, so an unfilled value
// would stand out.
struct Reported {
    double time = -1;
    double speed = 0;
    std::string state;
};

// The lines "preview: <time> s, speed <speed>, <state>" that each key prints.
std::vector<Reported> keyReports(const std::string& out) {
    std::vector<Reported> reports;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        Reported r;
        char state[16] = {};
        // Lines that do not give all three values are other output and are skipped. The width 15
        // leaves room for the terminating zero in the 16 characters of state.
        if (std::sscanf(line.c_str(), "preview: %lf s, speed %lf, %15s", &r.time, &r.speed,
                        state) == 3) {
            r.state = state;
            reports.push_back(r);
        }
    }
    return reports;
}

// The mode's picture rows as a part of the client's height: the window is the picture and the
// status line's band below it, scaled alike when the frame or the user resizes it.
constexpr double kPictureShare = 480.0 / (480.0 + kStatusBandHeight);

struct Shot {
    testing_support::Geometry client;
    gfx::DecodedImage image;

    const std::uint8_t* texel(int x, int y) const {
        return &image.texels[(static_cast<std::size_t>(client.y + y) * image.width() + client.x +
                              x) *
                             4];
    }
    bool bright(int x, int y) const {
        const std::uint8_t* t = texel(x, y);
        return t[0] > 128 && t[1] > 128 && t[2] > 128;
    }
    int bandTop() const { return static_cast<int>(client.height * kPictureShare + 0.5); }
    // The status line's rows are the band's first; the timeline strip follows.
    int statusLineBottom() const {
        return bandTop() +
               static_cast<int>(client.height * kStatusLineHeight / (480.0 + kStatusBandHeight));
    }
};

// The window's client area as it is on the screen now; false when it cannot be taken.
bool takeShot(const XvfbSession& x, const std::string& window, const std::string& path,
              Shot& shot) {
    shot.client = x.clientGeometry(window);
    std::string reason;
    return shot.client.width > 0 && x.screenshot(path) &&
           gfx::loadImageFile(path, shot.image, reason) &&
           shot.client.x + shot.client.width <= static_cast<int>(shot.image.width()) &&
           shot.client.y + shot.client.height <= static_cast<int>(shot.image.height());
}

// Whether the status line's rows below the picture hold anything bright.
bool statusBandLit(const XvfbSession& x, const std::string& window, const std::string& path) {
    Shot shot;
    if (!takeShot(x, window, path, shot)) {
        return false;
    }
    for (int py = shot.bandTop() + 1; py < shot.statusLineBottom(); ++py) {
        for (int px = 0; px < shot.client.width; ++px) {
            if (shot.bright(px, py)) {
                return true;
            }
        }
    }
    return false;
}

// A copy of the bundled production in the temporary folder, under `name` and the process id.
fs::path copyOfTheProduction(const std::string& name) {
    const fs::path production =
        fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(production);
    fs::copy(fs::path(NUPPELIKO_SOURCE_DIR) / "production", production,
             fs::copy_options::recursive);
    return production;
}

// The preview's surroundings on the test's display, without a sound device.
ProcessOptions previewOptions(const XvfbSession& x) {
    ProcessOptions options;
    options.environment = {x.environment(), "SDL_AUDIODRIVER=dummy"};
    // Under the address sanitizer: at exit, SDL has unloaded X libraries that the player keeps
    // loaded through its dialog toolkit, and what they kept shows as a leak in an unknown module
    // that no suppression can name. The preview's own code is leak-checked by the headless tests.
    if (const char* asan = std::getenv("ASAN_OPTIONS")) {
        options.environment.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
    }
    return options;
}

TEST(PreviewWindow, TheKeysMoveTheTimeAndF1HidesTheStatusLine) {
    XvfbSession x;
    ASSERT_TRUE(x.ok());
    const fs::path production = copyOfTheProduction("nuppeliko-preview-window");
    const ProcessOptions options = previewOptions(x);
    BackgroundProcess preview(
        {testing_support::programPath("nuppeliko-preview"), "--at", "4", production.string()},
        options);
    const std::string window = x.waitForWindow("Quillotra KAPLO", preview);
    ASSERT_FALSE(window.empty()) << "no preview window appeared";

    x.typeInto(window, {"space"}, preview);
    const std::string shot =
        ::testing::TempDir() + "preview-status-" + std::to_string(::getpid()) + ".png";
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return statusBandLit(x, window, shot); }, &preview))
        << "no status line";
    x.typeInto(window, {"Right", "Next", "2", "bracketright", "End", "Home", "F1"}, preview);
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return !statusBandLit(x, window, shot); }, &preview))
        << "F1 did not hide the status line";
    fs::remove(shot);

    const auto result = x.typeUntilEnd(window, "Escape", preview);
    fs::remove_all(production);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto reports = keyReports(result.out);
    ASSERT_EQ(reports.size(), 7u) << result.out;
    const double paused = reports[0].time;
    EXPECT_EQ(reports[0].state, "paused");
    EXPECT_GE(paused, 4.0);
    EXPECT_LT(paused, 10.0);
    struct Expected {
        double time;
        double speed;
    };
    const Expected expected[] = {
        {paused + 1, 1}, {paused + 11, 1}, {10, 1}, {10, 2}, {30, 2}, {0, 2},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_NEAR(reports[i + 1].time, expected[i].time, 1e-3) << i;
        EXPECT_EQ(reports[i + 1].speed, expected[i].speed) << i;
        EXPECT_EQ(reports[i + 1].state, "paused") << i;
    }
}

// A production that is a red picture and nothing else: the picture fills the client above the
// band, all of it stays red under the status line, and the band is black with the line in it.
TEST(PreviewWindow, TheStatusLineHasABandOfItsOwnBelowThePicture) {
    XvfbSession x;
    ASSERT_TRUE(x.ok());
    const fs::path production =
        fs::temp_directory_path() / ("nuppeliko-preview-band-" + std::to_string(::getpid()));
    fs::remove_all(production);
    fs::create_directories(production / "tavara");
    std::ofstream(production / "script.txt") << "@defaultmode ( width 640 height 480 )\n"
                                                "@bgcolor ( color 255 0 0 )\n@end ( time 60 )\n";
    const ProcessOptions options = previewOptions(x);
    BackgroundProcess preview(
        {testing_support::programPath("nuppeliko-preview"), "--no-sound", production.string()},
        options);
    const std::string window = x.waitForWindow("Quillotra KAPLO", preview);
    ASSERT_FALSE(window.empty()) << "no preview window appeared";
    const std::string path =
        ::testing::TempDir() + "preview-band-" + std::to_string(::getpid()) + ".png";
    auto red = [](const Shot& shot, int px, int py) {
        const std::uint8_t* t = shot.texel(px, py);  // B, G, R, A
        return t[2] > 200 && t[1] < 60 && t[0] < 60;
    };
    Shot shot;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return takeShot(x, window, path, shot) && red(shot, 0, 0); }, &preview))
        << "the picture never showed";
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return statusBandLit(x, window, path); }, &preview))
        << "no status line";
    ASSERT_TRUE(takeShot(x, window, path, shot));
    const int bandTop = shot.bandTop();
    int pictureRows = 0;  // red rows down the right edge, where no text reaches
    while (pictureRows < shot.client.height && red(shot, shot.client.width - 3, pictureRows)) {
        ++pictureRows;
    }
    EXPECT_NEAR(pictureRows, bandTop, 2) << "client " << testing_support::toString(shot.client);
    int coveredPixels = 0, bandRed = 0;
    for (int px = 0; px < shot.client.width; ++px) {
        for (int py = 0; py < bandTop - 2; ++py) {
            coveredPixels += red(shot, px, py) ? 0 : 1;
        }
        for (int py = bandTop + 2; py < shot.client.height; ++py) {
            bandRed += red(shot, px, py) ? 1 : 0;
        }
    }
    EXPECT_EQ(coveredPixels, 0) << "the picture is not red all over";
    EXPECT_EQ(bandRed, 0) << "the picture reaches into the status line's band";
    fs::remove(path);
    const auto result = x.typeUntilEnd(window, "Escape", preview);
    fs::remove_all(production);
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

// A key moved on the timeline as a user types it: its line's number rewritten in script.txt and
// nothing else, and the picture above the band changed after the build.
TEST(PreviewWindow, AKeyMovedOnTheTimelineRewritesItsLineAndThePictureFollows) {
    XvfbSession x;
    ASSERT_TRUE(x.ok());
    const fs::path production = copyOfTheProduction("nuppeliko-preview-move");
    const std::string original = testing_support::readWhole((production / "script.txt").string());
    const ProcessOptions options = previewOptions(x);
    BackgroundProcess preview({testing_support::programPath("nuppeliko-preview"), "--no-sound",
                               "--at", "3.5", production.string()},
                              options);
    const std::string window = x.waitForWindow("Quillotra KAPLO", preview);
    ASSERT_FALSE(window.empty()) << "no preview window appeared";
    const std::string path =
        ::testing::TempDir() + "preview-move-" + std::to_string(::getpid()) + ".png";
    x.typeInto(window, {"space"}, preview);
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return statusBandLit(x, window, path); }, &preview));
    // The next key, "4 4 anim" at 4 s: the title there, paused.
    x.typeInto(window, {"Down", "g", "g"}, preview);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return preview.outputSoFar().find("steps by beat") != std::string::npos; },
        &preview));
    auto pictureRows = [&](Shot& shot) {
        std::vector<std::uint8_t> rows;
        if (!takeShot(x, window, path, shot)) {
            return rows;
        }
        for (int py = 0; py < shot.bandTop() - 2; ++py) {
            const std::uint8_t* from = shot.texel(0, py);
            rows.insert(rows.end(), from, from + 4 * shot.client.width);
        }
        return rows;
    };
    Shot shot;
    std::vector<std::uint8_t> before;
    // The same picture twice: the build at 4 s has settled.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            std::vector<std::uint8_t> now = pictureRows(shot);
            const bool same = !now.empty() && now == before;
            before = std::move(now);
            return same;
        },
        &preview));
    x.typeInto(window, {"k"}, preview);
    std::string expected = original;
    expected.replace(expected.find("\n4 4 anim") + 1, 1, "4.32");
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            return testing_support::readWhole((production / "script.txt").string()) == expected;
        },
        &preview))
        << "script.txt was not rewritten";
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            const std::vector<std::uint8_t> now = pictureRows(shot);
            return !now.empty() && now != before;
        },
        &preview))
        << "the picture did not follow the moved key";
    fs::remove(path);
    const auto result = x.typeUntilEnd(window, "Escape", preview);
    fs::remove_all(production);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("preview: line 31 moved to 4.320 s"), std::string::npos)
        << result.out;
}

// A tick dragged with the pointer in the real window: its line is rewritten where it is dropped.
TEST(PreviewWindow, ATickDraggedWithThePointerRewritesItsLine) {
    XvfbSession x;
    ASSERT_TRUE(x.ok());
    const fs::path production = copyOfTheProduction("nuppeliko-preview-drag");
    const std::string original = testing_support::readWhole((production / "script.txt").string());
    // Where the preview lays the strip out: below the 480 rows of the picture and the status
    // line, across the mode's 640 columns.
    Script script;
    ProductionDescription description;
    ASSERT_TRUE(script.read((production / "script.txt").string()) && script.run(description));
    const TimelineModel model = buildTimelineModel(description, lastMoment(description));
    TimelineStrip strip;
    strip.layout(640, 480 + kStatusLineHeight, model);
    const TimelineTick* tick = model.tickOfLine(32);  // "9 4 anim"
    ASSERT_NE(tick, nullptr);
    const int y =
        480 + kStatusLineHeight + kTimelineRulerHeight + 3 * (kTimelineRowsHeight / 6) + 5;
    ASSERT_EQ(strip.tickAt(model, strip.xOf(9.0), y), tick) << "the layout this test expects";

    const ProcessOptions options = previewOptions(x);
    BackgroundProcess preview({testing_support::programPath("nuppeliko-preview"), "--no-sound",
                               "--at", "3.5", production.string()},
                              options);
    const std::string window = x.waitForWindow("Quillotra KAPLO", preview);
    ASSERT_FALSE(window.empty()) << "no preview window appeared";
    const std::string path =
        ::testing::TempDir() + "preview-drag-" + std::to_string(::getpid()) + ".png";
    x.typeInto(window, {"space"}, preview);
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return statusBandLit(x, window, path); }, &preview));
    auto at = [&](int px) {
        return std::vector<std::string>{std::to_string(px), std::to_string(y)};
    };
    auto pointer = [&](const std::vector<std::string>& args) { x.xdotool(args); };
    const auto from = at(strip.xOf(9.0)), to = at(strip.xOf(12.0));
    pointer({"mousemove", "--window", window, from[0], from[1]});
    pointer({"mousedown", "1"});
    pointer({"mousemove", "--window", window, to[0], to[1]});
    pointer({"mouseup", "1"});
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            const std::string now =
                testing_support::readWhole((production / "script.txt").string());
            return now != original && now.find("\n9 4 anim") == std::string::npos &&
                   now.find(" 4 anim ( tcb 0 0 0 position 320 90 )\n11 4") != std::string::npos;
        },
        &preview))
        << "script.txt was not rewritten by the drag";
    fs::remove(path);
    const auto result = x.typeUntilEnd(window, "Escape", preview);
    fs::remove_all(production);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("preview: line 32 moved to "), std::string::npos) << result.out;
}

TEST(PreviewCommandLine, HelpNamesEveryKeyAndBadUsageIsRefused) {
    const std::string program = testing_support::programPath("nuppeliko-preview");
    const auto help = testing_support::runProcess({program, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* key :
         {"Space", "Left, Right", "Page Up, Down", "Home, End", "1 to 9", "[ ]", "F1", "Escape",
          "--at SECONDS", "T  ", "Up, Down", "J, K", "G  ", "Z, Y", "--bpm N", "--offset S"}) {
        EXPECT_NE(help.out.find(key), std::string::npos) << key;
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--at"}, {"--at", "soon"}, {"--loud"}, {"a", "b"}}) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto result = testing_support::runProcess(argv);
        EXPECT_EQ(result.exitCode, 2) << args[0];
        EXPECT_NE(result.err.find("usage: nuppeliko-preview"), std::string::npos);
    }
}

}  // namespace
