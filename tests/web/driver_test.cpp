// The driver on a page of the tests' own (probe/index.html): WebGL 2 in headless chromium without
// a display, the canvas read back, a key reaching the page, the console read, and a wait that is
// never met reported as a failure with the page's state.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/image_file.h"
#include "web/browser.h"

namespace {

TEST(BrowserDriver, DrawsWithWebGl2ReadsTheCanvasBackAndPressesKeys) {
    REQUIRE_BROWSER();
    const auto run = web_testing::runInBrowser(NUPPELIKO_WEB_PROBE, R"({
        "query": "rgb=255,128,0",
        "steps": [
            {"wait": "nuppeliko.state !== 'start'"},
            {"value": "state", "js": "nuppeliko.state"},
            {"canvas": "probe.png"},
            {"key": "Escape"},
            {"wait": "nuppeliko.state === 'ended'"},
            {"value": "keys", "js": "nuppeliko.keys"}
        ]})",
                                               web_testing::testOutDir());
    ASSERT_TRUE(run.ok) << run.error << "\n" << run.process.err;
    EXPECT_EQ(run.values.at("state"), "playing");
    EXPECT_EQ(run.values.at("keys"), R"(["Escape"])");
    EXPECT_NE(std::find(run.console.begin(), run.console.end(), "probe: ended by Escape"),
              run.console.end());

    gfx::DecodedImage picture;
    std::string reason;
    ASSERT_TRUE(gfx::loadImageFile(run.outDir + "/probe.png", picture, reason)) << reason;
    ASSERT_EQ(picture.width(), 64);
    ASSERT_EQ(picture.height(), 48);
    for (size_t i = 0; i < picture.texels.size(); i += 4) {
        // Blue, green, red, alpha.
        ASSERT_EQ(picture.texels[i + 2], 255) << "texel " << i / 4;
        ASSERT_NEAR(picture.texels[i + 1], 128, 1) << "texel " << i / 4;
        ASSERT_EQ(picture.texels[i], 0) << "texel " << i / 4;
    }
}

TEST(BrowserDriver, AWaitNeverMetFailsWithThePageState) {
    REQUIRE_BROWSER();
    const auto run = web_testing::runInBrowser(NUPPELIKO_WEB_PROBE, R"({
        "steps": [
            {"wait": "nuppeliko.state === 'playing'"},
            {"wait": "nuppeliko.state === 'ended'", "timeout": 1000},
            {"value": "unreached", "js": "1"}
        ]})",
                                               web_testing::testOutDir());
    EXPECT_FALSE(run.ok);
    EXPECT_NE(run.process.exitCode, 0);
    EXPECT_NE(run.error.find("nuppeliko.state === 'ended'"), std::string::npos) << run.error;
    EXPECT_NE(run.state.find(R"("state":"playing")"), std::string::npos) << run.state;
    EXPECT_EQ(run.values.count("unreached"), 0u);
}

}  // namespace
