// glTF load throughput in MB/s (the .gltf or .glb with its buffers): our reader against tinygltf
// (parsing alone, and with the arrays built that ours ends with) and assimp, on the generated
// scenes and the corpus's largest files. Each load reads the files
// and frees what it built; none decodes an image in the loop (ours finds the images in its texture
// cache after the first load, tinygltf is told not to decode them, assimp keeps them compressed).
// The triangles counter of each reader shows that ours keeps every triangle the peers read.
//
//   cmake -B build -DNUPPELIKO_BENCH=ON && cmake --build build && build/bench/bench_gltf_load

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gltf/gltf_content.h"
#include "gltf/load_gltf.h"
#include "peers/peers.h"
#include "platform/gfx/null_device.h"
#include "resources/resource_cache.h"
#include "support/generated_gltf.h"
#include "support/load_rows.h"
#include "support/platform.h"

namespace {

namespace fs = std::filesystem;

struct GltfFile {
    std::string label;
    std::string path;  // empty when a generated file could not be written
    long bytes = 0;    // the file and the buffers beside it
};

long bytesWithBuffers(const std::string& path) {
    std::error_code error;
    long total = static_cast<long>(fs::file_size(path, error));
    // A .gltf's buffers beside it are named after it (Fox.gltf, Fox.bin; wave.gltf, wave_1.bin).
    const fs::path file(path);
    if (file.extension() == ".gltf") {
        const std::string stem = file.stem().string();
        for (const auto& entry : fs::directory_iterator(file.parent_path(), error)) {
            if (entry.path().extension() == ".bin" &&
                entry.path().stem().string().rfind(stem, 0) == 0) {
                total += static_cast<long>(entry.file_size(error));
            }
        }
    }
    return total;
}

std::vector<GltfFile> files() {
    std::vector<GltfFile> list;
    auto add = [&](const std::string& label, const std::string& path) {
        list.push_back({label, path, path.empty() ? 0 : bytesWithBuffers(path)});
    };
    add("generated mesh .gltf", bench::generatedGltfMesh(false));
    add("generated mesh .glb", bench::generatedGltfMesh(true));
    add("generated keys .gltf", bench::generatedGltfKeys());
    const fs::path corpus = fs::path(NUPPELIKO_CORPUS) / "gltf";
    for (const char* name : {"castle/Fox/Fox.gltf", "raylib/greenman/greenman.glb"}) {
        if (fs::exists(corpus / name)) {
            add(name, (corpus / name).string());
        }
    }
    return list;
}

bool ready(benchmark::State& state, const GltfFile& file, const std::string& missingPeer) {
    return bench::readyToLoad(state, file.path, missingPeer);
}

void report(benchmark::State& state, const GltfFile& file, long triangles, double target) {
    bench::reportLoad(state, file.bytes, "triangles", triangles, target);
}

long triangleCount(const GltfContent& content) {
    long triangles = 0;
    for (const GltfMesh& mesh : content.meshes) {
        for (const GltfPrimitive& primitive : mesh.primitives) {
            triangles += static_cast<long>(primitive.indices.size() / 3);
        }
    }
    return triangles;
}

void ours(benchmark::State& state, const GltfFile& file) {
    if (!ready(state, file, bench::startHeadlessPlatform() ? "" : "no headless platform")) {
        return;
    }
    gfx::DisplayMode mode;
    mode.width = 64;
    mode.height = 64;
    gfx::NullDevice device(mode);
    ResourceCache textures;
    textures.setDevice(&device);
    textures.setPrefix(fs::path(file.path).parent_path().string() + "/");
    long triangles = 0;
    for (auto _ : state) {
        GltfContent content;
        content.ignoreMissingTextures = true;
        triangles = loadGltf(content, file.path, textures) ? triangleCount(content) : -1;
    }
    report(state, file, triangles, 0);
}

// Parsing alone, and parsing with the arrays made ready to draw (the target's row: what our load
// does).
void tinygltf(benchmark::State& state, const GltfFile& file, bool readyToDraw) {
    if (!ready(state, file, peers::tinygltfMissing())) {
        return;
    }
    long triangles = 0;
    for (auto _ : state) {
        triangles = peers::tinygltfLoad(file.path, readyToDraw);
    }
    report(state, file, triangles, readyToDraw ? 2 : 0);
}

void assimp(benchmark::State& state, const GltfFile& file) {
    if (!ready(state, file, peers::assimpMissing())) {
        return;
    }
    long triangles = 0;
    for (auto _ : state) {
        triangles = peers::assimpReadFile(file.path);
    }
    report(state, file, triangles, 5);
}

const bool registered = [] {
    for (const GltfFile& file : files()) {
        const std::string name = "glTF load/" + file.label + "/";
        benchmark::RegisterBenchmark((name + "ours").c_str(), ours, file);
        benchmark::RegisterBenchmark((name + "tinygltf").c_str(), tinygltf, file, false);
        benchmark::RegisterBenchmark((name + "tinygltf ready to draw").c_str(), tinygltf, file,
                                     true);
        benchmark::RegisterBenchmark((name + "assimp ReadFile").c_str(), assimp, file);
    }
    return true;
}();

}  // namespace
