// The site that scripts/nuppeliko-web writes (the WebSites fixture): the compressed copies that
// servers send in place of its files, and the moments of the first frames that the page records
// for measuring its start.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "web/browser.h"

namespace {

namespace fs = std::filesystem;

// Each file's .gz and .br copy holds the file's bytes, for a server that sends one in its place.
TEST(WebPlayer, EveryFileOfTheSiteHasCompressedCopiesOfItsBytes) {
    REQUIRE_WEB_SITE("bundled", site);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(site)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || extension == ".gz" || extension == ".br") {
            continue;
        }
        ++files;
        const std::string file = entry.path().string();
        for (const std::string tool : {"gzip", "brotli"}) {
            const std::string copy = file + (tool == "gzip" ? ".gz" : ".br");
            ASSERT_TRUE(fs::is_regular_file(copy)) << copy;
            const auto same = testing_support::runProcess(
                {"sh", "-c", tool + " -dc \"$0\" | cmp -s - \"$1\"", copy, file});
            EXPECT_EQ(same.exitCode, 0) << copy << " does not hold the bytes of " << file;
        }
    }
    // The page, its script and style, the engine, its data file and the title picture.
    EXPECT_GE(files, 7);
}

// The first frames' moments, in milliseconds after the navigation began, one per frame shown,
// in order and no later than the moment they are read.
TEST(WebPlayer, TheFirstFramesAreTimedFromTheNavigation) {
    REQUIRE_WEB_SITE("bundled", site);
    const std::string plan = R"plan({"query": "autoplay=1&sound=0", "steps": [
            {"wait": "nuppeliko.frames >= 10"},
            {"value": "times", "js": "JSON.stringify(nuppeliko.frameTimes)"},
            {"value": "now", "js": "performance.now()"}
        ]})plan";
    const auto run = web_testing::runInBrowser(site, plan, web_testing::testOutDir());
    ASSERT_TRUE(run.ok) << run.error << "\nstate: " << run.state;
    std::string list = run.values.at("times");
    for (char& c : list) {
        c = (c == '[' || c == ']' || c == ',') ? ' ' : c;
    }
    std::istringstream in(list);
    std::vector<double> times;
    for (double t; in >> t;) {
        times.push_back(t);
    }
    // Eight are kept, however many frames follow.
    ASSERT_EQ(times.size(), 8u) << run.values.at("times");
    EXPECT_GT(times.front(), 0.0);
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GT(times[i], times[i - 1]) << "frame " << i;
    }
    EXPECT_LE(times.back(), std::stod(run.values.at("now")));
}

}  // namespace
