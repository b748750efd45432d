/*
 * Runs the same two tests with either watching method, against real files in a temporary tree.
 * SetUp builds the tree, a test sets a watch on some of its folders, changes files through write
 * and saveByRename, and collects the reports with changesUntil. The watch must exist before the
 * change, because files already there when it starts are expected to go unreported.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/os/folder_watch.h"

namespace {

namespace fs = std::filesystem;
using Method = os::FolderWatch::Method;

// Both ways of watching see the same changes; the kernel's at once, a scan within its interval.
class FolderWatchTest : public testing::TestWithParam<Method> {
  protected:
    void SetUp() override {
        // The process id and the method's number keep runs side by side out of each other's files;
        // remove_all clears what an interrupted run with the same id left behind.
        root = fs::temp_directory_path() / ("nuppeliko-watch-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(static_cast<int>(GetParam())));
        fs::remove_all(root);
        fs::create_directories(root / "tavara");
        fs::create_directories(root / "elsewhere");
        write("script.txt", "old\n");
        write("tavara/logo.png", "png");
        write("elsewhere/other.txt", "x");
    }
    void TearDown() override { fs::remove_all(root); }

    void write(const std::string& relative, const std::string& text) {
        std::ofstream(root / relative, std::ios::binary) << text;
    }
    // What an editor does on save: a new file beside the old one, renamed over it.
    void saveByRename(const std::string& relative, const std::string& text) {
        // The new file lies in the same folder, so the rename stays within one filesystem and
        // replaces the old file in one step.
        write(relative + ".swp", text);
        fs::rename(root / (relative + ".swp"), root / relative);
    }

    // The changes seen until `wanted` is among them (or a generous while has passed).
    std::vector<std::string> changesUntil(os::FolderWatch& watch, const std::string& wanted) {
        std::vector<std::string> all, changed;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Batches are appended whole, and the loop ends with the first that holds the wanted path.
        // After a timeout the result lacks it, which the callers check.
        while (std::find(all.begin(), all.end(), wanted) == all.end() &&
               std::chrono::steady_clock::now() < deadline) {
            if (watch.takeChanges(changed)) {
                all.insert(all.end(), changed.begin(), changed.end());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return all;
    }

    std::string folder(const std::string& name) const { return (root / name).string(); }

    fs::path root;
};

TEST_P(FolderWatchTest, SeesSavesByRenameWritesAndRemovalsInTheWatchedFoldersOnly) {
    os::FolderWatch watch({root.string(), folder("tavara")}, GetParam());
    EXPECT_EQ(watch.notified(), GetParam() == Method::Automatic);
    std::vector<std::string> changed;
    // 20 ms more than the interval, so that a polling watch is due for a scan before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(os::FolderWatch::kPollIntervalMs + 20));
    EXPECT_FALSE(watch.takeChanges(changed)) << "nothing has changed yet";
    EXPECT_TRUE(changed.empty());

    // This folder lies inside the watched root, so the test also shows that a watch does not reach
    // into subfolders.
    write("elsewhere/other.txt", "changed, but not watched");
    saveByRename("script.txt", "new text\n");
    const std::string script = root.string() + "/script.txt";
    auto seen = changesUntil(watch, script);
    EXPECT_NE(std::find(seen.begin(), seen.end(), script), seen.end());
    for (const std::string& path : seen) {
        EXPECT_EQ(path.find("elsewhere"), std::string::npos) << path;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), script), 1) << "each path once per call";

    const std::string logo = folder("tavara") + "/logo.png";
    write("tavara/logo.png", "a longer picture");
    seen = changesUntil(watch, logo);
    EXPECT_NE(std::find(seen.begin(), seen.end(), logo), seen.end()) << "written in place";

    fs::remove(root / "tavara" / "logo.png");
    seen = changesUntil(watch, logo);
    EXPECT_NE(std::find(seen.begin(), seen.end(), logo), seen.end()) << "removed";
}

TEST_P(FolderWatchTest, AFolderThatIsMissingGivesNoChangesAndNoFailure) {
    os::FolderWatch watch({folder("missing")}, GetParam());
    std::vector<std::string> changed;
    std::this_thread::sleep_for(std::chrono::milliseconds(os::FolderWatch::kPollIntervalMs + 20));
    EXPECT_FALSE(watch.takeChanges(changed));
}

INSTANTIATE_TEST_SUITE_P(Methods, FolderWatchTest,
                         testing::Values(Method::Automatic, Method::Polling),
                         [](const auto& param) {
                             // gtest appends this to the test's name, so the two must differ and
                             // hold only letters, digits or underscores.
                             return param.param == Method::Automatic ? "Notified" : "Polling";
                         });

}  // namespace
