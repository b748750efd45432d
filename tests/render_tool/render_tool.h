#pragma once
// Runs nuppeliko-render on the bundled production into a folder of the test's own.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/process.h"

class RenderTool : public testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("nuppeliko-render-tool-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // nuppeliko-render with `args` and the production folder last; through /bin/sh when
    // `shellPrefix` is given ("ulimit -f 100;", say).
    testing_support::ProcessResult render(std::vector<std::string> args,
                                          const testing_support::ProcessOptions& options = {},
                                          const std::string& shellPrefix = "",
                                          const std::string& production = NUPPELIKO_SOURCE_DIR
                                          "/production") {
        std::vector<std::string> argv{testing_support::programPath("nuppeliko-render")};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.push_back(production);
        if (shellPrefix.empty()) {
            return testing_support::runProcess(argv, options);
        }
        std::string command = shellPrefix + " exec";
        for (const std::string& a : argv) {
            command += " '" + a + "'";
        }
        return testing_support::runProcess({"/bin/sh", "-c", command}, options);
    }

    // The names in the test's folder, hidden ones (temporary files) included.
    std::vector<std::string> filesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    // A production of the test's own whose music starts at `start` and lasts `length` seconds:
    // no layers, so frames are quick to draw.
    std::string production(int start, int length = 5) {
        const std::string dir = path("production");
        if (!std::filesystem::exists(dir)) {
            std::filesystem::create_directories(dir);
            std::filesystem::create_directory_symlink(
                std::string(NUPPELIKO_SOURCE_DIR) + "/production/tavara", dir + "/tavara");
        }
        std::ofstream(dir + "/script.txt")
            << ".global\n@music ( name tune.mod )\n@start ( time " << start << " )\n@end ( time "
            << start + length << " )\n.track\n";
        return dir;
    }

    std::filesystem::path folder;
};

// Whether a program is on PATH.
bool onPath(const std::string& program);
// A program's standard output (empty when it failed).
std::string outputOf(const std::vector<std::string>& argv);
