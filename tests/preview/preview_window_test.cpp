// nuppeliko-preview in a real window under Xvfb: the keys as a user types them, and F1.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/gfx/image_file.h"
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

// Whether the status line's band at the bottom of the client area holds anything bright.
bool statusBandLit(const XvfbSession& x, const std::string& window, const std::string& shot) {
    const auto client = x.clientGeometry(window);
    gfx::DecodedImage image;
    std::string reason;
    // A window without a size, or a shot that cannot be taken or read, counts as not lit, so a
    // wait for the line goes on.
    if (client.width <= 0 || !x.screenshot(shot) || !gfx::loadImageFile(shot, image, reason)) {
        return false;
    }
    // The band runs from 32 to 8 pixels above the lower edge and 290 pixels across. For a client
    // area of 480 rows at y = 0 these are rows 448 to 471.
    for (int py = client.y + client.height - 32; py < client.y + client.height - 8; ++py) {
        for (int px = client.x + 10; px < client.x + 300; ++px) {
            // A window may reach past the right or lower edge of the screen, where the shot has no
            // pixels.
            if (px >= image.width() || py >= image.height()) {
                continue;
            }
            const std::uint8_t* texel =
                &image.texels[(static_cast<std::size_t>(py) * image.width() + px) * 4];
            // All three channels must be above 128, so near-white text counts and a strongly
            // coloured part of the picture does not.
            if (texel[0] > 128 && texel[1] > 128 && texel[2] > 128) {
                return true;
            }
        }
    }
    return false;
}

TEST(PreviewWindow, TheKeysMoveTheTimeAndF1HidesTheStatusLine) {
    XvfbSession x;
    ASSERT_TRUE(x.ok());
    const fs::path production =
        fs::temp_directory_path() / ("nuppeliko-preview-window-" + std::to_string(::getpid()));
    fs::remove_all(production);
    fs::copy(fs::path(NUPPELIKO_SOURCE_DIR) / "production", production,
             fs::copy_options::recursive);
    ProcessOptions options;
    // The program has to find the Xvfb display, and the dummy driver lets it run on a machine
    // without a sound device.
    options.environment = {x.environment(), "SDL_AUDIODRIVER=dummy"};
    // Under the address sanitizer: at exit, SDL has unloaded X libraries that the player keeps
    // loaded through its dialog toolkit, and what they kept shows as a leak in an unknown module
    // that no suppression can name. The preview's own code is leak-checked by the headless tests.
    if (const char* asan = std::getenv("ASAN_OPTIONS")) {
        options.environment.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
    }
    BackgroundProcess preview(
        {testing_support::programPath("nuppeliko-preview"), "--at", "4", production.string()},
        options);
    const std::string window = x.waitForWindow("Quillotra KAPLO", preview);
    ASSERT_FALSE(window.empty()) << "no preview window appeared";

    // Pausing comes first: the time then stands still between key presses, and later reports can
    // be predicted from this one.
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
    // Space and the six keys after it report; F1 and Escape print no such line, so nine keys give
    // seven reports.
    ASSERT_EQ(reports.size(), 7u) << result.out;
    const double paused = reports[0].time;
    EXPECT_EQ(reports[0].state, "paused");
    // The preview played from 4 s until the space key reached it, so the exact time is unknown.
    // Below 10 s, adding 11 stays short of the end at 30 and no jump is cut off.
    EXPECT_GE(paused, 4.0);
    EXPECT_LT(paused, 10.0);
    struct Expected {
        double time;
        double speed;
    };
    // Entry i belongs to report i + 1, as report 0 is the pause. A speed once doubled stays
    // through End and Home.
    const Expected expected[] = {
        {paused + 1, 1}, {paused + 11, 1}, {10, 1}, {10, 2}, {30, 2}, {0, 2},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_NEAR(reports[i + 1].time, expected[i].time, 1e-3) << i;
        EXPECT_EQ(reports[i + 1].speed, expected[i].speed) << i;
        EXPECT_EQ(reports[i + 1].state, "paused") << i;
    }
}

TEST(PreviewCommandLine, HelpNamesEveryKeyAndBadUsageIsRefused) {
    const std::string program = testing_support::programPath("nuppeliko-preview");
    const auto help = testing_support::runProcess({program, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* key : {"Space", "Left, Right", "Page Up, Down", "Home, End", "1 to 9", "[ ]",
                            "F1", "Escape", "--at SECONDS"}) {
        EXPECT_NE(help.out.find(key), std::string::npos) << key;
    }
    // An option without its value, a value that is no number, an unknown option, and two folders.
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
