// Start-up to the first frame of the bundled production, headless on the GL device: reading the
// script, loading its scenes and pictures, preparing the layers, drawing and presenting the first
// frame. The platform itself is started once, before the first measurement. Then whole
// processes, as a user starts them: the renderer to the bundled production's first frame (one
// PNG) against a process that does nothing and the renderer printing its usage.
//
//   cmake -B build -DNUPPELIKO_BENCH=ON && cmake --build build && build/bench/bench_startup

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/demo.h"
#include "app/startup.h"
#include "platform/gfx/backend.h"
#include "platform/os/clock.h"
#include "platform/os/window.h"
#include "support/platform.h"

namespace {

void startToFirstFrame(benchmark::State& state) {
    gfx::selectBackend(gfx::Backend::OpenGl);
    for (auto _ : state) {
        auto demo = std::make_unique<Demo>();
        if (!bench::startBundledProduction(*demo)) {
            state.SkipWithError("the bundled production did not start");
            break;
        }
        demo->frame();
        state.PauseTiming();
        os::Message message;
        while (os::peekMessage(message)) {
        }
        demo.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(startToFirstFrame)
    ->Name("start-up to the first frame/bundled production, headless GL")
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A production of `count` image layers of one small picture, in a folder of its own under the
// temporary folder: distinct numbers, declared from the highest down (the sort has the most to
// do), or one number declared and ended `count` times.
std::string manyLayersProduction(int count, bool oneNumber) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("nuppeliko-bench-layers-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(count) + (oneNumber ? "-one" : "-distinct"));
    fs::create_directories(folder / "tavara");
    fs::copy_file(NUPPELIKO_SOURCE_DIR "/production/tavara/flare.png", folder / "tavara/flare.png",
                  fs::copy_options::overwrite_existing);
    std::ofstream script(folder / "script.txt");
    script << ".global\n@defaultmode ( width 64 height 48 bpp 32 )\n@end ( time 30 )\n.track\n";
    for (int i = 0; i < count; ++i) {
        if (oneNumber) {
            // A hundredth of a second apart: the last ends long before the default end.
            script << i / 100 << "." << i % 100 / 10 << i % 10 << " 7 image ( name flare.png )\n"
                   << i / 100 << "." << i % 100 / 10 << i % 10 << "5 7 end\n";
        } else {
            script << "0 " << count - i << " image ( name flare.png )\n";
        }
    }
    return folder.string();
}

void startManyLayers(benchmark::State& state, int count, bool oneNumber) {
    gfx::selectBackend(gfx::Backend::OpenGl);
    const std::string folder = manyLayersProduction(count, oneNumber);
    if (!bench::startHeadlessPlatform() || chdir(folder.c_str()) != 0) {
        state.SkipWithError("no platform or no folder");
        return;
    }
    for (auto _ : state) {
        auto demo = std::make_unique<Demo>();
        demo->noSound = true;
        os::setClock(0.0);
        if (!startProduction(*demo)) {
            state.SkipWithError("the production did not start");
            break;
        }
        demo->frame();
        state.PauseTiming();
        os::Message message;
        while (os::peekMessage(message)) {
        }
        demo.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    state.SetItemsProcessed(state.iterations() * count);
    if (count > 10000) {
        // Per layer against the 10 000 layers measured first: n log n costs a little more,
        // n squared ten times as much.
        state.counters["at_most"] = 2.0;
    }
}

const bool manyLayersRegistered = [] {
    for (bool oneNumber : {false, true}) {
        // The first of a case is the one the others are compared with; 1 000 layers show the
        // fixed cost of a start-up spread over few layers.
        for (int count : {10000, 100000, 1000}) {
            const std::string name =
                std::string("start-up to the first frame, per layer/") +
                (oneNumber ? "one layer number reused" : "distinct layer numbers") + "/" +
                std::to_string(count) + " image layers";
            benchmark::RegisterBenchmark(name.c_str(),
                                         [count, oneNumber](benchmark::State& state) {
                                             startManyLayers(state, count, oneNumber);
                                         })
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace

namespace {

// Runs the program to its end, its output thrown away; false when it cannot be started or
// fails.
bool runProcess(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return failed == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// `output`, when not empty, is the folder the process writes, removed at the end.
void wholeProcess(benchmark::State& state, const std::vector<std::string>& arguments,
                  const std::string& output, double withinSeconds) {
    for (auto _ : state) {
        if (!runProcess(arguments)) {
            state.SkipWithError("the process did not start or failed");
            break;
        }
    }
    if (!output.empty()) {
        std::filesystem::remove_all(output);
    }
    if (withinSeconds > 0) {
        state.counters["within"] = withinSeconds;
    }
}

const bool wholeProcessesRegistered = [] {
    namespace fs = std::filesystem;
    const std::string frames =
        (fs::temp_directory_path() / ("nuppeliko-bench-first-frame-" + std::to_string(::getpid())))
            .string();
    const std::string measure =
        "start-up to the first frame, whole process/bundled production, headless GL/";
    struct Run {
        const char* who;
        std::vector<std::string> arguments;
        std::string output;
        double withinSeconds;
    };
    const Run runs[] = {
        {"ours",
         {NUPPELIKO_RENDER_TOOL, "--at", "0", "-o", frames, NUPPELIKO_SOURCE_DIR "/production"},
         frames,
         0.1},
        {"true", {"true"}, "", 0},
        {"nuppeliko-render --help", {NUPPELIKO_RENDER_TOOL, "--help"}, "", 0},
    };
    for (const Run& run : runs) {
        benchmark::RegisterBenchmark((measure + run.who).c_str(),
                                     [run](benchmark::State& state) {
                                         wholeProcess(state, run.arguments, run.output,
                                                      run.withinSeconds);
                                     })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
