// The player on its page, built by scripts/nuppeliko-web (the WebSites fixture) and driven in
// headless chromium: the pictures against the native renderer's, the music against the
// timeline, the ways a production ends, and the engine's message on the page.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gfx/image_file.h"
#include "support/frame_difference.h"
#include "support/headless.h"
#include "web/browser.h"

namespace {

// The page with the start pressed by itself, no sound, and the size the native renderer uses.
const std::string kQuiet = "autoplay=1&sound=0&size=320x240";

// The fixed step of the page's clock, in milliseconds. The production's clock starts after the
// display has presented its two black pictures (on opening, and once shown): the frame of
// second T is the one presented while the page's clock reads T + 2 steps.
constexpr int kStep = 50;
constexpr int kPresentsBeforeTheProduction = 2;

gfx::DecodedImage loadPicture(const std::string& path) {
    gfx::DecodedImage image;
    std::string reason;
    EXPECT_TRUE(gfx::loadImageFile(path, image, reason)) << path << ": " << reason;
    return image;
}

// The numbers of a JSON list (of lists) of numbers, in order.
std::vector<double> numbers(std::string json) {
    std::replace_if(
        json.begin(), json.end(), [](char c) { return c == '[' || c == ']' || c == ','; }, ' ');
    std::istringstream in(json);
    std::vector<double> all;
    for (double n; in >> n;) {
        all.push_back(n);
    }
    return all;
}

std::string lastConsoleLines(const web_testing::BrowserRun& run) {
    std::string text;
    const size_t first = run.console.size() > 20 ? run.console.size() - 20 : 0;
    for (size_t i = first; i < run.console.size(); ++i) {
        text += "  " + run.console[i] + "\n";
    }
    return text;
}

#define ASSERT_RAN(run)                                                                  \
    ASSERT_TRUE((run).ok) << (run).error << "\nstate: " << (run).state << "\nconsole:\n" \
                          << lastConsoleLines(run)

// With the fixed-step clock the page holds on the frames at the chosen times (ms); each is the
// native renderer's frame of the same second within the golden tolerance.
void expectNativeFramesAt(const std::string& name, const std::string& site,
                          const std::vector<int>& times) {
    std::string hold, steps, seconds;
    for (int ms : times) {
        const std::string clock = std::to_string(ms + kPresentsBeforeTheProduction * kStep);
        hold += (hold.empty() ? "" : ",") + clock;
        seconds += (seconds.empty() ? "" : ",") + std::to_string(ms / 1000.0);
        steps += R"({"wait": "nuppeliko.state === 'held' && nuppeliko.held === )" + clock +
                 R"("}, {"canvas": "web-)" + std::to_string(ms) +
                 R"js(.png"}, {"run": "nuppeliko.resume()"},)js";
    }
    const auto run = web_testing::runInBrowser(
        site,
        R"({"query": ")" + kQuiet + "&step=" + std::to_string(kStep) + "&hold=" + hold +
            R"(", "steps": [)" + steps + R"({"wait": "nuppeliko.state === 'ended'"}]})",
        web_testing::testOutDir());
    ASSERT_RAN(run);

    const std::string native = run.outDir + "/native";
    const auto rendered = testing_support::runProcess(
        testing_support::renderCommand({"--quiet", "--no-sound", "--size", "320x240", "--at",
                                        seconds, "-o", native, web_testing::siteProduction(name)}));
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    for (size_t i = 0; i < times.size(); ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "/frame-%06zu.png", i);
        const auto web = loadPicture(run.outDir + "/web-" + std::to_string(times[i]) + ".png");
        const auto expected = loadPicture(native + file);
        ASSERT_EQ(web.width(), expected.width());
        ASSERT_EQ(web.height(), expected.height());
        const auto d = testing_support::compareFrames(web, expected);
        std::printf("at %d ms: mean difference %.3f, far share %.5f\n", times[i], d.mean,
                    d.farShare);
        EXPECT_TRUE(testing_support::withinGoldenTolerance(d))
            << "at " << times[i] << " ms: mean " << d.mean << ", far share " << d.farShare;
    }
}

TEST(WebPlayer, FramesAtChosenTimesAreTheNativeRenderersFrames) {
    REQUIRE_WEB_SITE("bundled", site);
    expectNativeFramesAt("bundled", site, {4500, 12000, 21000, 27000});
}

// A glTF layer, lit per pixel by WebGL 2, through its perspective and its orthographic camera.
TEST(WebPlayer, GltfLayersAreTheNativeRenderersFrames) {
    REQUIRE_WEB_SITE("gltf", site);
    expectNativeFramesAt("gltf", site, {4500, 14000});
}

// Escape while it plays ends the production, as on the desktop: the program returns with 0.
TEST(WebPlayer, EscapeEndsTheProduction) {
    REQUIRE_WEB_SITE("bundled", site);
    const auto run = web_testing::runInBrowser(site, R"({"query": ")" + kQuiet + R"(", "steps": [
            {"wait": "nuppeliko.state === 'playing' && nuppeliko.frames >= 3"},
            {"key": "Escape"},
            {"wait": "nuppeliko.state === 'ended'"},
            {"value": "exitStatus", "js": "nuppeliko.exitStatus"},
            {"value": "clock", "js": "nuppeliko.clock"}
        ]})",
                                               web_testing::testOutDir());
    ASSERT_RAN(run);
    EXPECT_EQ(run.values.at("exitStatus"), "0");
    // Long before the script's end second, 30.
    EXPECT_LT(std::stod(run.values.at("clock")), 25000);
}

// The end second of the script ends it by itself: the last frame is the one of that second.
TEST(WebPlayer, TheEndSecondEndsTheProduction) {
    REQUIRE_WEB_SITE("short", site);
    const auto run = web_testing::runInBrowser(
        site, R"({"query": ")" + kQuiet + "&step=" + std::to_string(kStep) + R"(",
        "steps": [
            {"wait": "nuppeliko.state === 'ended'"},
            {"value": "exitStatus", "js": "nuppeliko.exitStatus"},
            {"value": "clock", "js": "nuppeliko.clock"}
        ]})",
        web_testing::testOutDir());
    ASSERT_RAN(run);
    EXPECT_EQ(run.values.at("exitStatus"), "0");
    // The script ends at second 2.
    const double second =
        (std::stod(run.values.at("clock")) - kPresentsBeforeTheProduction * kStep) / 1000;
    EXPECT_GE(second, 2.0 - kStep / 1000.0);
    EXPECT_LE(second, 2.0 + kStep / 1000.0);
}

// With sound and the real clock, the music keeps to the timeline: at every pull of the Web Audio
// output, the seconds of music mixed are the timeline's seconds at that pull, give or take what a
// pull runs ahead (a block of 4096 frames, 0.093 s; two as it starts) and a late dispatch on a
// busy page. The timer's origin is taken from the end: the last frame presented is the one that
// reached the end second, 30.
TEST(WebPlayer, TheMusicFollowsTheTimeline) {
    REQUIRE_WEB_SITE("bundled", site);
    const auto run = web_testing::runInBrowser(site, R"({"query": "autoplay=1&size=320x240",
        "steps": [
            {"wait": "nuppeliko.state === 'playing' && nuppeliko.audioFrames > 0"},
            {"sample": "pulls", "js": "[nuppeliko.audioFrames, nuppeliko.audioClock]",
             "while": "nuppeliko.state === 'playing'", "every": 100},
            {"wait": "nuppeliko.state === 'ended'"},
            {"value": "exitStatus", "js": "nuppeliko.exitStatus"},
            {"value": "clock", "js": "nuppeliko.clock"},
            {"value": "audioFrames", "js": "nuppeliko.audioFrames"},
            {"value": "audioRate", "js": "nuppeliko.audioRate"},
            {"value": "audioState", "js": "nuppeliko.audioState"}
        ]})",
                                               web_testing::testOutDir());
    ASSERT_RAN(run);
    EXPECT_EQ(run.values.at("exitStatus"), "0");
    EXPECT_EQ(run.values.at("audioState"), "closed");
    const double rate = std::stod(run.values.at("audioRate"));
    ASSERT_EQ(rate, 44100);
    // All of the music's 30 seconds were mixed, and no more than a few blocks past the end.
    const double mixed = std::stod(run.values.at("audioFrames")) / rate;
    EXPECT_GE(mixed, 29.9);
    EXPECT_LE(mixed, 30.3);

    const double origin = std::stod(run.values.at("clock")) - 30000;
    const std::vector<double> pulls = numbers(run.values.at("pulls"));
    // A poll every 100 ms over 30 s: far more than this, unless the page stopped playing early.
    ASSERT_GE(pulls.size() / 2, 100u) << run.values.at("pulls");
    double least = 1e9, most = -1e9;
    for (size_t i = 0; i + 1 < pulls.size(); i += 2) {
        const double ahead = pulls[i] / rate - (pulls[i + 1] - origin) / 1000;
        least = std::min(least, ahead);
        most = std::max(most, ahead);
    }
    std::printf("music ahead of the timeline at a pull: %.3f to %.3f s\n", least, most);
    EXPECT_GE(least, -0.10);
    EXPECT_LE(most, 0.30);
    EXPECT_LE(most - least, 0.15);
}

// A missing picture stops the start with the engine's message, shown on the page until OK is
// pressed; it is the message the native renderer writes for the same production.
TEST(WebPlayer, AMissingFileShowsTheEnginesMessageOnThePage) {
    REQUIRE_WEB_SITE("missing", site);
    const auto native = testing_support::runProcess(testing_support::renderCommand(
        {"--quiet", "--no-sound", "--at", "5", "-o", web_testing::testOutDir() + "-native",
         web_testing::siteProduction("missing")}));
    ASSERT_NE(native.exitCode, 0);
    const size_t line = native.err.rfind("Error!: ");
    ASSERT_NE(line, std::string::npos) << native.err;
    const std::string expected = native.err.substr(line, native.err.find('\n', line) - line);

    const auto run = web_testing::runInBrowser(site, R"({"query": ")" + kQuiet + R"(", "steps": [
            {"wait": "nuppeliko.state === 'message'"},
            {"value": "caption", "js": "nuppeliko.message.caption"},
            {"value": "text", "js": "nuppeliko.message.text"},
            {"value": "shown", "js": "document.getElementById('message-text').textContent"},
            {"value": "visible", "js": "document.getElementById('message').offsetParent !== null"},
            {"click": "#message-ok"},
            {"wait": "nuppeliko.state === 'ended'"},
            {"value": "exitStatus", "js": "nuppeliko.exitStatus"}
        ]})",
                                               web_testing::testOutDir());
    ASSERT_RAN(run);
    EXPECT_EQ(run.values.at("caption") + ": " + run.values.at("text"), expected);
    EXPECT_EQ(run.values.at("shown"), run.values.at("text"));
    EXPECT_EQ(run.values.at("visible"), "true");
    EXPECT_NE(std::find(run.console.begin(), run.console.end(), expected), run.console.end())
        << lastConsoleLines(run);
    // A failed start, as on the desktop.
    EXPECT_EQ(run.values.at("exitStatus"), "1");
}

}  // namespace
