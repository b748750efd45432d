// The player's command line: the production folder it changes into, --help, bad usage.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/process.h"
#include "support/xvfb.h"

namespace {

namespace fs = std::filesystem;
using testing_support::programPath;
using testing_support::runProcess;

TEST(PlayerCommandLine, HelpUsageAndAFolderThatIsNotThere) {
    const auto help = runProcess({programPath("nuppeliko"), "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: nuppeliko [PRODUCTION_DIR]\n", 0), 0u) << help.out;

    const auto two = runProcess({programPath("nuppeliko"), "a", "b"});
    EXPECT_EQ(two.exitCode, 2);
    EXPECT_NE(two.err.find("only one production folder"), std::string::npos) << two.err;

    const auto missing = runProcess({programPath("nuppeliko"), "/nonexistent-production"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err,
              "nuppeliko: cannot enter /nonexistent-production: No such file or directory\n");
}

TEST(PlayerCommandLine, PlaysTheFolderItIsGiven) {
    const fs::path production =
        fs::temp_directory_path() / ("nuppeliko-player-folder-" + std::to_string(getpid()));
    fs::create_directories(production);
    fs::create_directory_symlink(std::string(NUPPELIKO_FIXTURES) + "/images/tavara",
                                 production / "tavara");
    // The end is tested by the layers as they draw: one layer, so that the end comes.
    std::ofstream(production / "script.txt")
        << ".global\n@end ( time 1 )\n.track\n0 1 image ( name white256.png )\n";
    testing_support::XvfbSession x;
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    testing_support::ProcessOptions options;
    options.workingDirectory = "/";  // no script.txt here: only the argument finds one
    options.environment = {x.environment(), "SDL_AUDIODRIVER=dummy"};
    testing_support::BackgroundProcess player({programPath("nuppeliko"), production.string()},
                                              options);
    const std::string dialog = x.waitForWindow("Quillotra KAPLO", player);
    ASSERT_FALSE(dialog.empty()) << "no setup dialog";
    // The focus starts in the resolution list; "GO!" is the fifth control.
    x.typeInto(dialog, {"Tab", "Tab", "Tab", "Tab", "Return"}, player);
    const auto result = player.wait(testing_support::kPatience);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << "the script's end was not reached: " << result.err;
    fs::remove_all(production);
}

}  // namespace
