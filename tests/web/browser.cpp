/*
 * Hands a plan to the node driver in a child process and collects what it leaves in the out
 * folder. The plan goes in as plan.json; the error, state, console lines and values come back as
 * files, read once the process has ended. The other functions serve the steps before that: a test
 * asks whether the tools and the built site are there, takes a folder name, then starts the run.
 */
#include "web/browser.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace web_testing {

namespace fs = std::filesystem;

namespace {

const char* chromium() {
    const char* named = std::getenv("NUPPELIKO_CHROMIUM");
    return named ? named : "/usr/bin/chromium";
}

const char* chromedriver() {
    const char* named = std::getenv("NUPPELIKO_CHROMEDRIVER");
    return named ? named : "/usr/bin/chromedriver";
}

}  // namespace

BrowserRun runInBrowser(const std::string& site, const std::string& plan,
                        const std::string& outDir) {
    // The folder is emptied first, so that an error.txt or a value of an earlier run is not taken
    // for this one's. Whatever the caller keeps in outDir is lost.
    fs::remove_all(outDir);
    fs::create_directories(outDir);
    const fs::path planFile = fs::path(outDir) / "plan.json";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // driver starts.
    std::ofstream(planFile, std::ios::binary) << plan;
    testing_support::ProcessOptions options;
    // The driver waits on the page with limits of its own; this one only catches a hung driver.
    options.timeout = std::chrono::minutes(10);
    BrowserRun run;
    run.outDir = outDir;
    run.process = testing_support::runProcess(
        {"node", std::string(NUPPELIKO_WEB_DRIVER), site, planFile.string(), outDir}, options);
    run.ok = run.process.exitCode == 0;
    run.error = testing_support::readWhole(fs::path(outDir) / "error.txt");
    // The reason in error.txt comes first; stderr stands in when the driver failed without one.
    if (run.error.empty() && !run.ok) {
        run.error = run.process.err;
    }
    run.state = testing_support::readWhole(fs::path(outDir) / "state.json");
    std::istringstream lines(testing_support::readWhole(fs::path(outDir) / "console.txt"));
    for (std::string line; std::getline(lines, line);) {
        run.console.push_back(line);
    }
    const fs::path values = fs::path(outDir) / "values";
    // Iterating a folder that does not exist would throw. Each file's name becomes the key of its
    // value.
    if (fs::is_directory(values)) {
        for (const auto& entry : fs::directory_iterator(values)) {
            run.values[entry.path().filename().string()] = testing_support::readWhole(entry.path());
        }
    }
    return run;
}

std::string browserMissing() {
    if (testing_support::runProcess({"node", "--version"}).exitCode != 0) {
        return "node is missing (./scripts/setup.sh test)";
    }
    // access() does not search PATH, so the environment variables must hold a path, not a bare
    // command name.
    if (access(chromium(), X_OK) != 0) {
        return std::string("chromium is missing at ") + chromium() + " (./scripts/setup.sh test)";
    }
    if (access(chromedriver(), X_OK) != 0) {
        return std::string("chromedriver is missing at ") + chromedriver() +
               " (./scripts/setup.sh test)";
    }
    return {};
}

bool mustRun() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

std::string builtSite(const std::string& name, std::string& why) {
    const fs::path sites(NUPPELIKO_WEB_SITES);
    if (fs::exists(sites / name / "index.html")) {
        return (sites / name).string();
    }
    why = testing_support::readWhole(sites / "why.txt");
    // The reason is put in the middle of a sentence by the test macros, so its trailing newlines
    // go.
    while (!why.empty() && why.back() == '\n') {
        why.pop_back();
    }
    if (why.empty()) {
        why = "the site '" + name + "' was not built in " + sites.string() +
              " (the WebSites test builds it)";
    }
    return {};
}

std::string siteProduction(const std::string& name) {
    return (fs::path(NUPPELIKO_WEB_SITES) / "productions" / name).string();
}

std::string testOutDir() {
    // Null outside a running test, so this is called from a test's body. A second call in the same
    // test gives the same folder.
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    return testing::TempDir() + "nuppeliko-web-" + test->test_suite_name() + "." + test->name() +
           "-" + std::to_string(::getpid());
}

}  // namespace web_testing
