// cmake --install puts the programs, their man pages (the --help text) and the documentation
// in the usual places below the prefix.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/process.h"

namespace {

namespace fs = std::filesystem;

TEST(Install, ProgramsManPagesAndDocumentation) {
    const fs::path prefix =
        fs::temp_directory_path() / ("nuppeliko-install-" + std::to_string(getpid()));
    const auto install = testing_support::runProcess(
        {NUPPELIKO_CMAKE, "--install", NUPPELIKO_BINARY_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(install.exitCode, 0) << install.err;
    for (const char* program : {"nuppeliko", "nuppeliko-render", "nuppeliko-inspect"}) {
        EXPECT_TRUE(fs::exists(prefix / "bin" / program)) << program;
        const fs::path page = prefix / "share/man/man1" / (std::string(program) + ".1");
        std::ifstream in(page);
        std::stringstream text;
        text << in.rdbuf();
        // Every line of the program's own --help is in its page.
        const auto help =
            testing_support::runProcess({(prefix / "bin" / program).string(), "--help"});
        std::stringstream lines(help.out);
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            EXPECT_NE(text.str().find(line), std::string::npos) << page << " lacks: " << line;
            ++count;
        }
        EXPECT_GT(count, 3) << program << " --help";
    }
    EXPECT_TRUE(fs::exists(prefix / "share/doc/nuppeliko/script.md"));
    EXPECT_TRUE(fs::exists(prefix / "share/doc/nuppeliko/images/curves-tension.png"));
    EXPECT_TRUE(fs::exists(prefix / "share/nuppeliko/production/script.txt"));
    fs::remove_all(prefix);
}

}  // namespace
