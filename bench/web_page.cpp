// The bundled production's web page: what the site weighs as a server sends it compressed (its
// .gz files, which scripts/nuppeliko-web writes beside the others) against the files as they are,
// and how long after navigating to it the production's first frame is shown, in the headless
// chromium of the browser tests (tests/web/driver.js, from 127.0.0.1), against a page that only
// shows three WebGL 2 frames on that browser: the browser's own floor.
//
//   scripts/nuppeliko-web production SITE && NUPPELIKO_BENCH_SITE=SITE
//   build-bench/bench/bench_web_page
//
// Without the site, node or chromium the rows say why they were skipped. scripts/bench.sh makes
// the site in build-bench/web-site.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string siteFolder() {
    const char* given = std::getenv("NUPPELIKO_BENCH_SITE");
    return given && *given ? given : NUPPELIKO_SOURCE_DIR "/build-bench/web-site";
}

// Why the site cannot be measured, or empty.
std::string siteMissing(const std::string& site) {
    if (!fs::is_regular_file(fs::path(site) / "index.html")) {
        return "no site at " + site + " (scripts/nuppeliko-web production " + site + ")";
    }
    return {};
}

// The files a browser fetches for the page: every file but the compressed copies.
std::vector<fs::path> pageFiles(const std::string& site) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(site)) {
        const auto extension = entry.path().extension();
        if (entry.is_regular_file() && extension != ".gz" && extension != ".br") {
            files.push_back(entry.path());
        }
    }
    return files;
}

// The site's bytes as sent: each file's .gz copy (`compressed`), or the file itself. Empty
// `missing` when every copy was there.
double siteBytes(const std::string& site, bool compressed, std::string& missing) {
    double bytes = 0;
    for (const auto& file : pageFiles(site)) {
        fs::path sent = file;
        if (compressed) {
            sent += ".gz";
            if (!fs::is_regular_file(sent)) {
                missing = sent.string();
                return 0;
            }
        }
        bytes += static_cast<double>(fs::file_size(sent));
    }
    return bytes;
}

void siteSize(benchmark::State& state, bool compressed) {
    const std::string site = siteFolder();
    if (const std::string why = siteMissing(site); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    std::string missing;
    double bytes = 0;
    for (auto _ : state) {
        bytes = siteBytes(site, compressed, missing);
    }
    if (!missing.empty()) {
        state.SkipWithError(("no compressed copy " + missing).c_str());
        return;
    }
    state.counters["bytes"] = bytes;
    if (compressed) {
        state.counters["within"] = 2e6;
    }
}
BENCHMARK_CAPTURE(siteSize, gzipped, true)
    ->Name("page size/bundled production's site, as sent/gzipped")
    ->Iterations(1);
BENCHMARK_CAPTURE(siteSize, uncompressed, false)
    ->Name("page size/bundled production's site, as sent/uncompressed")
    ->Iterations(1);

// A page that shows three WebGL 2 frames and records when, as the player's page does.
std::string blankPage() {
    const fs::path folder =
        fs::temp_directory_path() / ("nuppeliko-bench-blank-page-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "index.html") << R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>three frames</title></head>
<body><canvas id="canvas" width="640" height="480"></canvas><script>
window.nuppeliko = {frameTimes: []};
const gl = document.getElementById('canvas').getContext('webgl2', {alpha: false, depth: false});
function frame() {
    gl.clearColor(0, 0, nuppeliko.frameTimes.length / 3, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    requestAnimationFrame(() => {
        nuppeliko.frameTimes.push(performance.now());
        if (nuppeliko.frameTimes.length < 3) frame();
    });
}
frame();
</script></body></html>
)";
    return folder.string();
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The third frame's moment in seconds after navigation (the player's first two are the black
// ones of the display opening, the third the production's first), or a negative number with
// the reason in `why`.
double thirdFrameSeconds(const std::string& site, const fs::path& work, std::string& why) {
    const fs::path plan = work / "plan.json";
    std::ofstream(plan) << R"({"query": "autoplay=1", "steps": [
        {"wait": "Array.isArray(nuppeliko.frameTimes) && nuppeliko.frameTimes.length >= 3",
         "timeout": 60000},
        {"value": "third", "js": "nuppeliko.frameTimes[2]"}]})";
    const fs::path out = work / "run";
    fs::remove_all(out);
    const std::string command = "node '" NUPPELIKO_SOURCE_DIR "/tests/web/driver.js' '" + site +
                                "' '" + plan.string() + "' '" + out.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        why = "the page did not show three frames: " + readFile(out / "error.txt");
        return -1;
    }
    return std::atof(readFile(out / "values/third").c_str()) / 1000.0;
}

void firstFrame(benchmark::State& state, bool player) {
    const std::string site = player ? siteFolder() : blankPage();
    if (const std::string why = siteMissing(site); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    if (std::system("command -v node >/dev/null && test -x /usr/bin/chromium") != 0) {
        state.SkipWithError("node or chromium is missing (./scripts/setup.sh)");
        return;
    }
    const fs::path work =
        fs::temp_directory_path() / ("nuppeliko-bench-page-" + std::to_string(::getpid()));
    fs::create_directories(work);
    for (auto _ : state) {
        std::string why;
        const double seconds = thirdFrameSeconds(site, work, why);
        if (seconds < 0) {
            state.SkipWithError(why.c_str());
            break;
        }
        state.SetIterationTime(seconds);
    }
    if (player) {
        state.counters["within"] = 0.5;
    } else {
        fs::remove_all(site);
    }
    fs::remove_all(work);
}
BENCHMARK_CAPTURE(firstFrame, player, true)
    ->Name("page first frame/bundled production after navigation, headless chromium/ours")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstFrame, blank, false)
    ->Name(
        "page first frame/bundled production after navigation, headless chromium/three "
        "WebGL 2 frames")
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
