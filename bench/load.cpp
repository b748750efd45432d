// 3DS load throughput in MB/s: our loader against lib3ds (its own file reading, and from memory)
// and assimp, on the generated scenes and every corpus file above 100 KB. Every load reads the
// file, except lib3ds from memory, which parses bytes read before the clock starts; every load
// frees what it built. Ours finds the file's images in its texture cache, so it reads no image (the
// peers read none). The faces counter of each reader shows that ours loads every face the peers
// read.
//
//   cmake -B build -DNUPPELIKO_BENCH=ON && cmake --build build && build/bench/bench_load

#include <benchmark/benchmark.h>

#include <string>

#include "io3ds/load_3ds.h"
#include "io3ds/scene_content.h"
#include "peers/peers.h"
#include "resources/resource_cache.h"
#include "support/generated_scenes.h"
#include "support/load_rows.h"
#include "support/scene_files.h"

namespace {

using bench::SceneFile;

bool ready(benchmark::State& state, const SceneFile& file, const std::string& missingPeer) {
    return bench::readyToLoad(state, file.path, missingPeer);
}

void report(benchmark::State& state, const SceneFile& file, long faces, double target) {
    bench::reportLoad(state, bench::fileSize(file.path), "faces", faces, target);
}

void ours(benchmark::State& state, const SceneFile& file) {
    if (!ready(state, file, {})) {
        return;
    }
    ResourceCache textures;
    bench::holdTexturesOf(file.path, textures);
    long faces = 0;
    for (auto _ : state) {
        SceneContent content;
        faces = load3ds(content, file.path, 0.1f, textures) ? bench::faceCount(content) : -1;
    }
    report(state, file, faces, 0);
}

void lib3dsFile(benchmark::State& state, const SceneFile& file) {
    if (!ready(state, file, peers::lib3dsMissing())) {
        return;
    }
    long faces = 0;
    for (auto _ : state) {
        faces = peers::lib3dsLoadFile(file.path);
    }
    report(state, file, faces, 3);
}

void lib3dsMemory(benchmark::State& state, const SceneFile& file) {
    if (!ready(state, file, peers::lib3dsMissing())) {
        return;
    }
    const std::string bytes = bench::readBytes(file.path);
    long faces = 0;
    for (auto _ : state) {
        faces = peers::lib3dsLoadMemory(bytes);
    }
    report(state, file, faces, 2);
}

// assimp keeps a file's keys as they are and works out nothing from them: against it, the
// keyframe-heavy scene is held to 1.5 times its speed, the others to 6 times.
void assimp(benchmark::State& state, const SceneFile& file) {
    if (!ready(state, file, peers::assimpMissing())) {
        return;
    }
    long faces = 0;
    for (auto _ : state) {
        faces = peers::assimpReadFile(file.path);
    }
    report(state, file, faces, file.path == bench::generatedKeyScene() ? 1.5 : 6);
}

const bool registered = [] {
    for (const SceneFile& file : bench::loadFiles()) {
        const std::string name = "3DS load/" + file.label + "/";
        benchmark::RegisterBenchmark((name + "ours").c_str(), ours, file);
        benchmark::RegisterBenchmark((name + "lib3ds_file_load").c_str(), lib3dsFile, file);
        benchmark::RegisterBenchmark((name + "lib3ds from memory").c_str(), lib3dsMemory, file);
        benchmark::RegisterBenchmark((name + "assimp ReadFile").c_str(), assimp, file);
    }
    return true;
}();

}  // namespace
