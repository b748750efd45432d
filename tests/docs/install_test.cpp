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

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Install, ProgramsManPagesAndDocumentation) {
    const fs::path prefix =
        fs::temp_directory_path() / ("nuppeliko-install-" + std::to_string(getpid()));
    const auto install = testing_support::runProcess(
        {NUPPELIKO_CMAKE, "--install", NUPPELIKO_BINARY_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(install.exitCode, 0) << install.err;
    for (const char* program : {"nuppeliko", "nuppeliko-render", "nuppeliko-inspect"}) {
        EXPECT_TRUE(fs::exists(prefix / "bin" / program)) << program;
        const fs::path page = prefix / "share/man/man1" / (std::string(program) + ".1");
        const std::string text = readText(page);
        // Every line of the program's own --help is in its page.
        const auto help =
            testing_support::runProcess({(prefix / "bin" / program).string(), "--help"});
        std::stringstream lines(help.out);
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            EXPECT_NE(text.find(line), std::string::npos) << page << " lacks: " << line;
            ++count;
        }
        EXPECT_GT(count, 3) << program << " --help";
    }
    // The project's README and the authors' index are both installed, each whole, and the
    // README's links into docs/ lead to the installed pages.
    const fs::path doc = prefix / "share/doc/nuppeliko";
    EXPECT_EQ(readText(doc / "README.md"), readText(fs::path(NUPPELIKO_SOURCE_DIR) / "README.md"));
    EXPECT_EQ(readText(doc / "docs/README.md"),
              readText(fs::path(NUPPELIKO_SOURCE_DIR) / "docs/README.md"));
    const std::string readme = readText(doc / "README.md");
    for (size_t at = readme.find("](docs/"); at != std::string::npos;
         at = readme.find("](docs/", at + 1)) {
        const size_t end = readme.find_first_of(")#", at + 2);
        const std::string target = readme.substr(at + 2, end - at - 2);
        EXPECT_TRUE(fs::exists(doc / target)) << "README.md links to " << target;
    }
    EXPECT_TRUE(fs::exists(doc / "docs/script.md"));
    EXPECT_TRUE(fs::exists(doc / "docs/images/curves-tension.png"));
    EXPECT_TRUE(fs::exists(prefix / "share/nuppeliko/production/script.txt"));
    fs::remove_all(prefix);
}

}  // namespace
