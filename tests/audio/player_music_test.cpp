// The player with music, in a real window under Xvfb: the music plays through SDL's dummy
// driver until the end second; an output that cannot be opened ends the player with its box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "modgen/mod_writer.h"
#include "platform/gfx/png_writer.h"
#include "support/process.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BackgroundProcess;
using testing_support::ProcessOptions;
using testing_support::XvfbSession;

class PlayerMusic : public testing::Test {
  protected:
    void SetUp() override {
        production = fs::temp_directory_path() /
                     ("nuppeliko-player-music-" + std::to_string(::getpid()) + "-" +
                      testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(production / "tavara");
        ASSERT_TRUE(writeMod(tuneSong(), (production / "tavara" / "Tune.MOD").string()));
        // A layer, so that the end second is noticed. The music's name differs from the file's
        // in letter case, as in productions made on the old system.
        const std::uint32_t pixels[4] = {0xFF203040, 0xFF203040, 0xFF203040, 0xFF203040};
        ASSERT_TRUE(gfx::writePng((production / "tavara" / "dot.png").string(), 2, 2, pixels));
        std::ofstream(production / "script.txt")
            << ".global\n@music ( name tune.mod )\n@start ( time 5 )\n@end ( time 7 )\n"
               ".track\n0 10 image ( name dot.png )\n";
    }
    void TearDown() override { fs::remove_all(production); }

    // Starts the player with that audio driver and presses "GO!" in its setup dialog.
    bool startAndPressGo(const XvfbSession& x, const std::string& driver) {
        ProcessOptions options;
        options.workingDirectory = production.string();
        options.environment = {x.environment(), "SDL_AUDIODRIVER=" + driver};
        player = std::make_unique<BackgroundProcess>(
            std::vector<std::string>{testing_support::programPath("nuppeliko")}, options);
        const std::string dialog = x.waitForWindow("Quillotra KAPLO", *player);
        if (dialog.empty()) {
            return false;
        }
        // The focus starts in the resolution list; "GO!" is the fifth control.
        x.typeInto(dialog, {"Tab", "Tab", "Tab", "Tab", "Return"}, *player);
        return true;
    }

    std::unique_ptr<BackgroundProcess> player;
    fs::path production;
};

TEST_F(PlayerMusic, PlaysUntilTheEndSecond) {
    XvfbSession x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(startAndPressGo(x, "dummy")) << "no dialog appeared";
    const auto result = player->wait(testing_support::kPatience);
    EXPECT_FALSE(result.timedOut) << "the end second did not end the player: " << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(PlayerMusic, OutputThatCannotBeOpenedEndsThePlayer) {
    XvfbSession x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    ASSERT_TRUE(startAndPressGo(x, "no-such-driver")) << "no dialog appeared";
    const std::string box = x.waitForWindow("BASS ERROR!", *player);
    ASSERT_FALSE(box.empty()) << "no audio error box appeared";
    const auto result = x.typeUntilEnd(box, "Return", *player);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 1) << result.err;
}

}  // namespace
