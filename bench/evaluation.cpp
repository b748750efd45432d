// Scene evaluation per node-frame: Scene::setTime against lib3ds_file_eval, the same frames of the
// same files (30 frames a second played at 60 Hz, wrapped at the end of the file's segment).
//
//   cmake -B build -DNUPPELIKO_BENCH=ON && cmake --build build && build/bench/bench_evaluation

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "peers/peers.h"
#include "support/null_scene.h"
#include "support/scene_files.h"

namespace {

using bench::SceneFile;

constexpr float kFps = 30.0f;
// At 30 frames a second each step moves half a frame, so evaluations also fall between whole
// frames.
constexpr float kStep = 1.0f / 60.0f;

void ours(benchmark::State& state, const SceneFile& file) {
    if (file.path.empty()) {
        state.SkipWithError("the generated scene could not be written");
        return;
    }
    bench::NullDeviceScene loaded(file.path, bench::kNoTextures);
    if (!loaded.ok) {
        state.SkipWithError("the scene did not load");
        return;
    }
    const long nodes = bench::nodeCount(loaded.scene.content);
    // The rate is set once, outside the loop, so the measured time is that of setTime.
    loaded.scene.setFps(kFps);
    float seconds = 0.0f;
    for (auto _ : state) {
        loaded.scene.setTime(seconds);
        seconds += kStep;
    }
    // An item is one node in one frame: 150 nodes over 1000 iterations count as 150 000 items,
    // which makes files of different sizes comparable.
    state.SetItemsProcessed(state.iterations() * nodes);
    state.counters["nodes"] = static_cast<double>(nodes);
}

void lib3ds(benchmark::State& state, const SceneFile& file) {
    if (!peers::lib3dsMissing().empty()) {
        state.SkipWithError(peers::lib3dsMissing().c_str());
        return;
    }
    peers::Lib3dsScene scene(file.path);
    if (file.path.empty() || !scene.loaded()) {
        state.SkipWithError("lib3ds cannot read the file");
        return;
    }
    // nodeCount and endFrame read the loaded file directly, so they must come after the loaded()
    // check.
    const long nodes = scene.nodeCount();
    const float end = scene.endFrame();
    float seconds = 0.0f;
    for (auto _ : state) {
        // With an end of 100, 3.35 s is frame 100.5 and wraps to 0.5. A segment that ends at 0
        // stays at frame 0, because fmod by zero gives NaN.
        scene.evaluate(end > 0.0f ? std::fmod(seconds * kFps, end) : 0.0f);
        seconds += kStep;
    }
    state.SetItemsProcessed(state.iterations() * nodes);
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["at_least"] = 2;
}

// Initialising this constant registers the benchmarks, ours before lib3ds for each file.
const bool registered = [] {
    for (const SceneFile& file : bench::evaluationFiles()) {
        const std::string name = "scene evaluation per node-frame/" + file.label + "/";
        benchmark::RegisterBenchmark((name + "ours").c_str(), ours, file);
        benchmark::RegisterBenchmark((name + "lib3ds_file_eval").c_str(), lib3ds, file);
    }
    return true;
}();

}  // namespace
