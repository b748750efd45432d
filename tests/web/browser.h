#pragma once
// The browser tests' side of tests/web/driver.js: a plan of steps run on a site in headless
// chromium, and what the driver saw (values, console lines, canvas pictures in the out folder).

#include <map>
#include <string>
#include <vector>

#include "support/process.h"

namespace web_testing {

struct BrowserRun {
    testing_support::ProcessResult process;
    bool ok = false;
    std::string error;                          // the failing step's reason
    std::map<std::string, std::string> values;  // strings as they are, others as JSON
    std::vector<std::string> console;           // the page's console, one message a line
    std::string state;                          // window.nuppeliko as JSON at the end
    std::string outDir;                         // where the canvas pictures are
};

// Runs `plan` (the driver's JSON) on the site folder; the pictures land in outDir.
BrowserRun runInBrowser(const std::string& site, const std::string& plan,
                        const std::string& outDir);

// Why the browser tests cannot run here (node, chromium or chromedriver missing), or empty.
std::string browserMissing();

// Whether a missing tool fails the test (under CI) rather than skipping it.
bool mustRun();

// The folder of a site the fixture test built (tests/web/build_sites.sh), or empty with the
// reason in `why`.
std::string builtSite(const std::string& name, std::string& why);

// The production folder that site was built from, for the native renderer to play.
std::string siteProduction(const std::string& name);

// A fresh folder for one test's pictures and reports.
std::string testOutDir();

}  // namespace web_testing

// Skips the test with the reason where it cannot run here; fails it instead under CI.
#define WEB_TEST_CANNOT_RUN(why)                                      \
    do {                                                              \
        if (web_testing::mustRun()) {                                 \
            FAIL() << (why) << ", and CI must run the browser tests"; \
        }                                                             \
        GTEST_SKIP() << (why);                                        \
    } while (false)

// Where node, chromium or chromedriver is missing.
#define REQUIRE_BROWSER()                                                      \
    if (const std::string why = web_testing::browserMissing(); !why.empty()) { \
        WEB_TEST_CANNOT_RUN(why);                                              \
    }

// Declares `site`, the folder of the built site `name`; where it or the browser is missing.
#define REQUIRE_WEB_SITE(name, site)                                  \
    REQUIRE_BROWSER();                                                \
    std::string site##Why;                                            \
    const std::string site = web_testing::builtSite(name, site##Why); \
    if (site.empty()) {                                               \
        WEB_TEST_CANNOT_RUN(site##Why);                               \
    }
