// A scene layer's cost per frame: evaluating every node and issuing the scene's device calls, on
// the null device, for real 3DS files of the corpus. The "allocations" counter must stay 0: a
// frame allocates nothing.
//
//   cmake -B build -DNUPPELIKO_BENCH=ON && cmake --build build && build/bench/bench_scene

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "support/allocations.h"
#include "support/null_scene.h"
#include "support/platform.h"

namespace {

void sceneFrame(benchmark::State& state, const char* file) {
    const std::filesystem::path path = std::filesystem::path(NUPPELIKO_CORPUS) / "3ds" / file;
    if (!bench::startHeadlessPlatform() || !std::filesystem::exists(path)) {
        state.SkipWithError("no corpus beside the clone");
        return;
    }
    bench::NullDeviceScene loaded(path.string(), path.parent_path().string() + "/");
    if (!loaded.ok) {
        state.SkipWithError("the scene did not load");
        return;
    }
    Scene& scene = loaded.scene;
    scene.prepare(loaded.device);
    float seconds = 0.0f;
    const long before = bench::allocationCount();
    for (auto _ : state) {
        scene.setFps(30.0f);
        scene.setTime(seconds);
        scene.render(loaded.device);
        seconds += 1.0f / 60.0f;
    }
    state.counters["allocations"] = static_cast<double>(bench::allocationCount() - before);
    state.counters["nodes"] =
        static_cast<double>(scene.content.meshes.size() + scene.content.dummies.size());
}

BENCHMARK_CAPTURE(sceneFrame, rotating_cube, "assimp/RotatingCube.3DS");
BENCHMARK_CAPTURE(sceneFrame, hawk, "gl-117/hawk.3ds");
BENCHMARK_CAPTURE(sceneFrame, ship, "gl-117/ship1.3ds");
BENCHMARK_CAPTURE(sceneFrame, boat, "glscene/boat.3ds");

}  // namespace
