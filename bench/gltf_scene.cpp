// A glTF scene layer's cost per frame: evaluating its animations, skinning and morphing on the
// CPU, and issuing its device calls, on the null device: a generated crowd of skinned, morphed
// figures, and real skinned files of the corpus once they load. The "allocations" counter must
// stay 0: a frame allocates nothing.
//
//   cmake -B build -DNUPPELIKO_BENCH=ON && cmake --build build && build/bench/bench_gltf_scene

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/gfx/null_device.h"
#include "resources/resource_cache.h"
#include "scene/scene.h"
#include "support/allocations.h"
#include "support/null_scene.h"
#include "support/platform.h"

namespace {

// A strip of `segments` quads up the y axis, each row of vertices held by the joint at its
// height and the one below, with one morph target that widens it.
GltfPrimitive figureStrip(int segments) {
    GltfPrimitive p;
    for (int row = 0; row <= segments; ++row) {
        for (int side = 0; side < 2; ++side) {
            const float x = side == 0 ? -0.5f : 0.5f;
            p.vertices.push_back({{x, static_cast<float>(row), 0}, {0, 0, -1}, x + 0.5f, 0});
            const auto joint = static_cast<std::uint16_t>(row);
            const auto below = static_cast<std::uint16_t>(row > 0 ? row - 1 : 0);
            p.joints.push_back({joint, below, 0, 0});
            p.weights.push_back({0.75f, 0.25f, 0, 0});
        }
    }
    for (int row = 0; row < segments; ++row) {
        const auto a = static_cast<std::uint32_t>(2 * row);
        p.indices.insert(p.indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    p.targets.resize(1);
    for (const GltfVertex& v : p.vertices) {
        p.targets[0].positions.push_back({v.position.x, 0, 0});
    }
    return p;
}

// `figures` figures side by side, each with its own skin of `segments` + 1 joints in a chain
// bending back and forth, and a weight animation; a camera and a light.
void buildCrowd(GltfContent& c, int figures, int segments) {
    GltfMesh mesh;
    mesh.primitives.push_back(figureStrip(segments));
    mesh.weights = {0.0f};
    c.meshes.push_back(std::move(mesh));
    GltfAnimation animation;
    const float s = std::sin(0.2f);
    const float k = std::cos(0.2f);
    animation.samplers.push_back(
        {GltfInterpolation::Linear, {0, 1, 2}, {0, 0, s, k, 0, 0, -s, k, 0, 0, s, k}, 4});
    animation.samplers.push_back({GltfInterpolation::Linear, {0, 2}, {0, 1}, 1});
    animation.duration = 2.0f;
    auto addNode = [&c](std::int32_t parent, Vector3 at) {
        GltfNode node;
        node.parent = parent;
        node.translation = at;
        c.nodes.push_back(node);
        const auto index = static_cast<std::int32_t>(c.nodes.size() - 1);
        if (parent >= 0) {
            c.nodes[static_cast<size_t>(parent)].children.push_back(index);
        } else {
            c.roots.push_back(index);
        }
        return index;
    };
    for (int f = 0; f < figures; ++f) {
        GltfSkin skin;
        std::int32_t parent = -1;
        for (int j = 0; j <= segments; ++j) {
            parent = addNode(
                parent, {j == 0 ? static_cast<float>(f) * 2.0f : 0.0f, j == 0 ? 0.0f : 1.0f, 0});
            skin.joints.push_back(parent);
            skin.inverseBindMatrices.push_back(
                gfx::translation(-static_cast<float>(f) * 2.0f, -static_cast<float>(j), 0));
            animation.channels.push_back({0, parent, GltfPath::Rotation});
        }
        c.skins.push_back(std::move(skin));
        const std::int32_t body = addNode(-1, {});
        c.nodes[static_cast<size_t>(body)].mesh = 0;
        c.nodes[static_cast<size_t>(body)].skin = static_cast<std::int32_t>(c.skins.size() - 1);
        animation.channels.push_back({1, body, GltfPath::Weights});
    }
    c.animations.push_back(std::move(animation));
    c.duration = 2.0f;
    c.cameras.push_back(GltfCamera{.name = "Camera"});
    const std::int32_t camera = addNode(-1, {0, 5, -20});
    c.nodes[static_cast<size_t>(camera)].name = "Camera";
    c.nodes[static_cast<size_t>(camera)].camera = 0;
    c.lights.push_back(GltfLight{});
    c.nodes[static_cast<size_t>(addNode(-1, {0, 10, -5}))].light = 0;
}

void frames(benchmark::State& state, Scene& scene, gfx::NullDevice& device) {
    scene.prepare(device);
    float seconds = 0.0f;
    const long before = bench::allocationCount();
    for (auto _ : state) {
        scene.setTime(seconds);
        scene.render(device);
        seconds += 1.0f / 60.0f;
    }
    state.counters["allocations"] = static_cast<double>(bench::allocationCount() - before);
    state.counters["vertices"] = static_cast<double>(scene.gltf.vertexCount);
    state.counters["joints"] = static_cast<double>(scene.gltf.jointMatrices.size());
}

void crowd(benchmark::State& state) {
    gfx::NullDevice device(bench::benchMode());
    Scene scene;
    buildCrowd(scene.gltf.content, static_cast<int>(state.range(0)), 20);
    scene.useGltf(nullptr);
    if (!scene.findCamera("Camera")) {
        state.SkipWithError("the crowd has no camera");
        return;
    }
    frames(state, scene, device);
}
BENCHMARK(crowd)->Arg(1)->Arg(50);

void corpusFile(benchmark::State& state, const char* file) {
    const std::filesystem::path path = std::filesystem::path(NUPPELIKO_CORPUS) / "gltf" / file;
    if (!bench::startHeadlessPlatform() || !std::filesystem::exists(path)) {
        state.SkipWithError("no corpus beside the clone");
        return;
    }
    gfx::NullDevice device(bench::benchMode());
    ResourceCache textures;
    textures.setDevice(&device);
    Scene scene;
    scene.gltf.content.ignoreMissingTextures = true;
    scene.setFolder(path.parent_path().string() + "/");
    if (!scene.load(path.filename().string(), textures)) {
        state.SkipWithError("the scene did not load");
        return;
    }
    frames(state, scene, device);
}
BENCHMARK_CAPTURE(corpusFile, fox, "castle/Fox/Fox.gltf");
BENCHMARK_CAPTURE(corpusFile, rigged_figure, "raylib/RiggedFigure/RiggedFigure.glb");

}  // namespace
