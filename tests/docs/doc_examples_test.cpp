// The scripts the author pages show as complete examples play: every block fenced as
// ```script in docs/*.md is put into a production of its own with the files it names and
// rendered headless for a frame at its start and at each layer's start, which must succeed
// without a word on standard error. Excerpts that are not whole scripts are fenced otherwise.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "docs/example_production.h"
#include "support/headless.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;

struct Example {
    std::string page;
    int line = 0;  // of the opening fence
    std::string script;
};

// The ```script blocks of a page, in order; a block indented under a list item loses its
// indent.
std::vector<Example> examplesIn(const fs::path& page) {
    std::vector<Example> found;
    std::ifstream in(page);
    std::string line;
    Example* open = nullptr;
    size_t indent = 0;
    for (int number = 1; std::getline(in, line); ++number) {
        const size_t first = line.find_first_not_of(' ');
        const std::string text = first == std::string::npos ? "" : line.substr(first);
        if (open) {
            if (text.rfind("```", 0) == 0) {
                open = nullptr;
            } else {
                open->script +=
                    (first == std::string::npos ? "" : line.substr(std::min(indent, first))) + "\n";
            }
        } else if (text == "```script") {
            found.push_back({page.filename().string(), number, {}});
            open = &found.back();
            indent = first;
        }
    }
    return found;
}

std::vector<Example> allExamples() {
    std::vector<Example> all;
    for (const auto& entry : fs::directory_iterator(fs::path(NUPPELIKO_SOURCE_DIR) / "docs")) {
        if (entry.path().extension() == ".md") {
            for (Example& example : examplesIn(entry.path())) {
                all.push_back(std::move(example));
            }
        }
    }
    return all;
}

std::string joined(const std::vector<double>& times) {
    std::ostringstream text;
    for (size_t i = 0; i < times.size(); ++i) {
        text << (i ? "," : "") << times[i];
    }
    return text.str();
}

TEST(DocExamples, EveryScriptExampleOfTheAuthorPagesPlays) {
    testing_support::startHeadlessPlatform();
    const std::vector<Example> examples = allExamples();
    // The reference and the scene page show whole scripts: a marking lost in an edit shows here.
    int onScriptPage = 0, onScenePage = 0;
    for (const Example& example : examples) {
        onScriptPage += example.page == "script.md";
        onScenePage += example.page == "3ds.md";
    }
    EXPECT_GE(onScriptPage, 1);
    EXPECT_GE(onScenePage, 1);

    int index = 0;
    for (const Example& example : examples) {
        SCOPED_TRACE(example.page + ":" + std::to_string(example.line));
        const ExampleProduction production(
            fs::temp_directory_path() / ("nuppeliko-doc-example-" + std::to_string(::getpid()) +
                                         "-" + std::to_string(index++)),
            example.script);
        ASSERT_TRUE(production.ok()) << production.error << "\n" << example.script;
        // What an author copies from the pages checks clean.
        const auto checked =
            testing_support::runProcess({testing_support::programPath("nuppeliko-check"),
                                         "--strict", production.folder.string()});
        EXPECT_EQ(checked.exitCode, 0) << checked.out << example.script;
        const fs::path frames = production.folder / "frames";
        const auto result = testing_support::runProcess(
            testing_support::renderCommand({"--quiet", "--at", joined(production.times), "-o",
                                            frames.string(), production.folder.string()}));
        EXPECT_EQ(result.exitCode, 0) << example.script;
        EXPECT_EQ(result.err, "") << example.script;
        int written = 0;
        for (const auto& frame : fs::directory_iterator(frames)) {
            written += frame.path().extension() == ".png";
        }
        EXPECT_EQ(written, static_cast<int>(production.times.size()));
    }
}

}  // namespace
