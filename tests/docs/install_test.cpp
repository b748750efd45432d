// cmake --install puts the programs, their man pages (the --help text) and the documentation
// in the usual places below the prefix.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/test_folder.h"

namespace {

namespace fs = std::filesystem;

using testing_support::readText;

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

// The two packages cpack makes are the two install components: the player with the authors'
// tools and the documentation, and the developer tools the project makes its own files with.
TEST(Install, ThePlayerAndTheDeveloperToolsAreTwoComponents) {
    const fs::path prefix =
        fs::temp_directory_path() / ("nuppeliko-components-" + std::to_string(getpid()));
    const struct {
        const char* component;
        std::vector<std::string> programs;
    } components[] = {
        {"nuppeliko",
         {"nuppeliko", "nuppeliko-check", "nuppeliko-inspect", "nuppeliko-preview",
          "nuppeliko-render"}},
        {"devtools",
         {"nuppeliko-makegltf", "nuppeliko-makeproduction", "nuppeliko-modgen",
          "nuppeliko-plotcurves"}},
    };
    for (const auto& c : components) {
        const fs::path root = prefix / c.component;
        const auto install =
            testing_support::runProcess({NUPPELIKO_CMAKE, "--install", NUPPELIKO_BINARY_DIR,
                                         "--prefix", root.string(), "--component", c.component});
        ASSERT_EQ(install.exitCode, 0) << install.err;
        std::vector<std::string> installed;
        for (const auto& entry : fs::directory_iterator(root / "bin")) {
            installed.push_back(entry.path().filename().string());
            EXPECT_TRUE(fs::exists(root / "share/man/man1" / (installed.back() + ".1")))
                << installed.back();
        }
        std::sort(installed.begin(), installed.end());
        EXPECT_EQ(installed, c.programs) << c.component;
    }
    EXPECT_TRUE(fs::exists(prefix / "nuppeliko/share/doc/nuppeliko/README.md"));
    EXPECT_FALSE(fs::exists(prefix / "devtools/share/doc")) << "the documentation is the player's";
    fs::remove_all(prefix);
}

}  // namespace
