// Track evaluation per key kind during forward play: keys one frame apart, evaluated every half
// frame from the first key to the last, again and again. The key search moves on from where the
// last evaluation left it, so a track of 10 000 keys costs what one of 10 keys costs.
//
//   cmake -B build -DNUPPELIKO_BENCH=ON && cmake --build build && build/bench/bench_tracks

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "anim/color_track.h"
#include "anim/rotation_track.h"
#include "anim/scalar_track.h"
#include "anim/vector_track.h"

namespace {

constexpr int kKeyCounts[] = {10, 100, 10000};
constexpr float kStep = 0.5f;

float wave(int i, float phase) {
    return std::sin(0.37f * static_cast<float>(i) + phase);
}

VectorTrack vectorTrack(int count) {
    VectorTrack track;
    for (int i = 0; i < count; ++i) {
        VectorKey key;
        key.time = static_cast<float>(i);
        key.tension = i % 4 == 1 ? 0.25f : 0.0f;
        key.value = {wave(i, 0), wave(i, 1), wave(i, 2)};
        track.addKey(key);
    }
    track.prepare();
    return track;
}

ScalarTrack scalarTrack(int count) {
    ScalarTrack track;
    for (int i = 0; i < count; ++i) {
        track.addKey({static_cast<float>(i), 45.0f + 10.0f * wave(i, 0)});
    }
    track.prepare();
    return track;
}

ColorTrack colorTrack(int count) {
    ColorTrack track;
    for (int i = 0; i < count; ++i) {
        track.addKey({0.5f + 0.5f * wave(i, 0), 0.5f + 0.5f * wave(i, 1), 0.5f + 0.5f * wave(i, 2),
                      1.0f, static_cast<float>(i)});
    }
    track.prepare();
    return track;
}

RotationTrack rotationTrack(int count) {
    RotationTrack track;
    for (int i = 0; i < count; ++i) {
        RotationKey key;
        key.time = static_cast<float>(i);
        key.angle = i == 0 ? 0.0f : 0.2f;
        key.axis = {wave(i, 0), wave(i, 1), 1.0f};
        track.addKey(key);
    }
    track.prepare();
    return track;
}

template <typename Track>
void forwardPlay(benchmark::State& state, Track track) {
    const float end = track.lastTime;
    float t = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.evaluate(t));
        t += kStep;
        if (t > end) {
            t = 0.0f;
        }
    }
    state.SetItemsProcessed(state.iterations());
    if (track.keyCount > kKeyCounts[0]) {
        state.counters["at_most"] = 1.25;
    }
}

template <typename Make>
void registerKind(const char* kind, Make make) {
    for (int count : kKeyCounts) {
        const std::string name =
            std::string("track forward play/") + kind + "/" + std::to_string(count) + " keys";
        benchmark::RegisterBenchmark(name.c_str(), [make, count](benchmark::State& state) {
            forwardPlay(state, make(count));
        });
    }
}

const bool registered = [] {
    registerKind("vector", vectorTrack);
    registerKind("scalar", scalarTrack);
    registerKind("colour", colorTrack);
    registerKind("rotation", rotationTrack);
    return true;
}();

}  // namespace
