// Scene evaluation per node-frame: Scene::setTime against lib3ds_file_eval, the same frames of the
// same files (30 frames a second played at 60 Hz, wrapped at the end of the file's segment).
//
//   cmake -B build -DNUPPELIKO_BENCH=ON && cmake --build build && build/bench/bench_evaluation

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "peers/peers.h"
#include "support/generated_scenes.h"
#include "support/null_scene.h"
#include "support/scene_files.h"

namespace {

using bench::SceneFile;

constexpr float kFps = 30.0f;
// At 30 frames a second each step moves by 1/60 × 30 = 0.5 frames, so every other evaluation falls
// about halfway between two whole frames.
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
    // Counted once, ahead of the timed loop, as it serves only the report.
    const long nodes = bench::nodeCount(loaded.scene.content);
    loaded.scene.setFps(kFps);
    float seconds = 0.0f;
    for (auto _ : state) {
        // The time grows without a wrap here and is left to setTime, whereas lib3ds() has to wrap
        // the frame itself. Both add the same float step, so rounding drifts alike on the two
        // sides.
        loaded.scene.setTime(seconds);
        seconds += kStep;
    }
    // One item is one node evaluated once: 1000 iterations over 50 nodes count as 50,000, which
    // makes scenes of different sizes comparable.
    state.SetItemsProcessed(state.iterations() * nodes);
    state.counters["nodes"] = static_cast<double>(nodes);
}

void lib3ds(benchmark::State& state, const SceneFile& file) {
    // The peer reports its absence as text, and an empty string means that it can be used.
    if (!peers::lib3dsMissing().empty()) {
        state.SkipWithError(peers::lib3dsMissing().c_str());
        return;
    }
    peers::Lib3dsScene scene(file.path);
    if (file.path.empty() || !scene.loaded()) {
        state.SkipWithError("lib3ds cannot read the file");
        return;
    }
    const long nodes = scene.nodeCount();
    const float end = scene.endFrame();
    float seconds = 0.0f;
    for (auto _ : state) {
        // lib3ds takes a frame number, not seconds. With a segment of 100 frames, 3.5 s is frame
        // 105 and wraps to 5. A segment without length stays at frame 0, since fmod by zero would
        // give NaN.
        scene.evaluate(end > 0.0f ? std::fmod(seconds * kFps, end) : 0.0f);
        seconds += kStep;
    }
    state.SetItemsProcessed(state.iterations() * nodes);
    state.counters["nodes"] = static_cast<double>(nodes);
    // The target for the results table, kept on the peer's row: ours should be at least twice as
    // fast as this run.
    state.counters["at_least"] = 2;
}

// The keyframe-heavy scene loaded and played once through, one evaluation per frame: what a
// scene's tracks cost from its file to its last frame, including the curves our tracks work out
// when a segment is first played.
void oursFirstPass(benchmark::State& state, const std::string& path) {
    if (path.empty()) {
        state.SkipWithError("the generated scene could not be written");
        return;
    }
    for (auto _ : state) {
        // Loaded afresh in every iteration, because a scene that had already played would have its
        // curves worked out. Loading and freeing are therefore part of the time.
        bench::NullDeviceScene loaded(path, bench::kNoTextures);
        if (!loaded.ok) {
            state.SkipWithError("the scene did not load");
            return;
        }
        loaded.scene.setFps(kFps);
        const float end = loaded.scene.content.endFrame;
        // The last frame is included, so an end of 100 gives 101 evaluations, the same as in
        // lib3dsFirstPass.
        for (float frame = 0.0f; frame <= end; frame += 1.0f) {
            loaded.scene.setTime(frame / kFps);
        }
    }
}

void lib3dsFirstPass(benchmark::State& state, const std::string& path) {
    if (!peers::lib3dsMissing().empty()) {
        state.SkipWithError(peers::lib3dsMissing().c_str());
        return;
    }
    for (auto _ : state) {
        peers::Lib3dsScene scene(path);
        if (path.empty() || !scene.loaded()) {
            state.SkipWithError("lib3ds cannot read the file");
            return;
        }
        const float end = scene.endFrame();
        for (float frame = 0.0f; frame <= end; frame += 1.0f) {
            scene.evaluate(frame);
        }
    }
    state.counters["at_least"] = 2;
}

// The files are known only at run time, so the BENCHMARK macro does not fit. Initialising this
// constant runs the lambda before main, in time for the library to find the benchmarks.
const bool registered = [] {
    for (const SceneFile& file : bench::evaluationFiles()) {
        const std::string name = "scene evaluation per node-frame/" + file.label + "/";
        benchmark::RegisterBenchmark((name + "ours").c_str(), ours, file);
        benchmark::RegisterBenchmark((name + "lib3ds_file_eval").c_str(), lib3ds, file);
    }
    // An empty path is registered all the same, and the benchmark then reports the error instead
    // of silently missing from the results.
    const std::string keys = bench::generatedKeyScene();
    const std::string pass = "3DS load and one pass over every frame/generated keys/";
    benchmark::RegisterBenchmark((pass + "ours").c_str(), oursFirstPass, keys)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((pass + "lib3ds_file_load and _eval").c_str(), lib3dsFirstPass,
                                 keys)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
