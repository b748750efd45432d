/*
 * Builds two glTF documents in memory and writes each one on first request, handing back its path
 * or an empty string. Both public functions go through writeOnce, which takes a builder function
 * and not a finished document, so nothing is built when the file is already there. The builders
 * refer to everything by index: accessors are added before the mesh or sampler that names them,
 * and a node's number is its place in the node list.
 */
#include "support/generated_gltf.h"

#include <cmath>
#include <filesystem>

#include "makegltf/gltf_document.h"
#include "makegltf/gltf_writer.h"

namespace bench {

namespace {

using makegltf::AccessorType;
using makegltf::ComponentType;

// The file's existence is the only test, so after a change to a builder the old file has to be
// deleted before the new scene appears.
std::string writeOnce(const std::string& name, makegltf::BufferForm form,
                      makegltf::Document (*make)()) {
    const std::filesystem::path folder = std::filesystem::path(NUPPELIKO_BENCH_DATA);
    const std::string path = (folder / name).string();
    if (std::filesystem::exists(path)) {
        return path;
    }
    std::error_code error;
    // The overload with an error_code does not throw; the result then rests on writeGltf alone.
    std::filesystem::create_directories(folder, error);
    return makegltf::writeGltf(make(), path, form) ? path : std::string();
}

// A square grid over x and z from 0 to 0.998, with a sine wave as its height. The normals all
// point straight up and do not follow the wave.
makegltf::Document meshDocument() {
    constexpr int kSide = 500;  // 500 x 500 vertices: 250 000, and 2 x 499 x 499 triangles
    std::vector<float> positions, normals, uvs;
    positions.reserve(3 * kSide * kSide);
    normals.reserve(3 * kSide * kSide);
    uvs.reserve(2 * kSide * kSide);
    for (int j = 0; j < kSide; ++j) {
        for (int i = 0; i < kSide; ++i) {
            const float x = static_cast<float>(i) / kSide, z = static_cast<float>(j) / kSide;
            positions.insert(positions.end(), {x, 0.1f * std::sin(20 * x) * std::cos(20 * z), z});
            normals.insert(normals.end(), {0.0f, 1.0f, 0.0f});
            uvs.insert(uvs.end(), {x, z});
        }
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(6 * (kSide - 1) * (kSide - 1));
    for (int j = 0; j + 1 < kSide; ++j) {
        for (int i = 0; i + 1 < kSide; ++i) {
            const auto a = static_cast<std::uint32_t>(j * kSide + i);
            const auto b = a + 1, c = a + kSide, d = a + kSide + 1;
            // The first cell has a = 0, b = 1, c = 500 and d = 501, giving the triangles 0 500 1
            // and 1 500 501. Both wind so that they face +y, like the normals.
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    }
    makegltf::Document doc;
    // glTF requires the minimum and maximum on a position accessor, so only this one of the vertex
    // accessors asks for them.
    const int position =
        doc.addFloats(AccessorType::Vec3, positions, makegltf::kArrayBuffer, makegltf::MinMax::Yes);
    const int normal = doc.addFloats(AccessorType::Vec3, normals, makegltf::kArrayBuffer);
    const int uv = doc.addFloats(AccessorType::Vec2, uvs, makegltf::kArrayBuffer);
    // The highest index is 249 999, too large for 16 bits.
    const int index = doc.addIndices(ComponentType::UnsignedInt, indices);
    doc.materials.push_back({.name = "Grey", .baseColorFactor = {{0.5f, 0.5f, 0.5f, 1.0f}}});
    doc.meshes.push_back(
        {.name = "Wave",
         .primitives = {
             {.attributes = {{"POSITION", position}, {"NORMAL", normal}, {"TEXCOORD_0", uv}},
              .indices = index,
              .material = 0}}});
    makegltf::Scene scene;
    // All the nodes share mesh 0 and stand one unit apart in x; the grid is just under one unit
    // wide, so the copies do not overlap.
    for (int n = 0; n < 20; ++n) {
        doc.nodes.push_back({.name = "Wave" + std::to_string(n),
                             .translation = {{static_cast<float>(n), 0.0f, 0.0f}},
                             .mesh = 0});
        scene.nodes.push_back(n);
    }
    doc.scenes.push_back(scene);
    doc.scene = 0;
    return doc;
}

makegltf::Document keyDocument() {
    constexpr int kNodes = 1000, kChain = 10, kKeys = 200;
    makegltf::Document doc;
    // Corners 0 to 3 go round the face at z = -0.5, and 4 to 7 repeat them in the same order at z
    // = 0.5.
    const std::vector<float> cube = {-0.5f, -0.5f, -0.5f, 0.5f,  -0.5f, -0.5f, 0.5f, 0.5f,
                                     -0.5f, -0.5f, 0.5f,  -0.5f, -0.5f, -0.5f, 0.5f, 0.5f,
                                     -0.5f, 0.5f,  0.5f,  0.5f,  0.5f,  -0.5f, 0.5f, 0.5f};
    const int position =
        doc.addFloats(AccessorType::Vec3, cube, makegltf::kArrayBuffer, makegltf::MinMax::Yes);
    const int index = doc.addIndices(ComponentType::UnsignedShort,
                                     {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                      2, 3, 7, 2, 7, 6, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3});
    doc.meshes.push_back(
        {.name = "Cube",
         .primitives = {{.attributes = {{"POSITION", position}}, .indices = index}}});
    // One list of key times, 0 to 199/30 (about 6.63) seconds, serves every sampler.
    std::vector<float> times(kKeys);
    for (int k = 0; k < kKeys; ++k) {
        times[static_cast<size_t>(k)] = static_cast<float>(k) / 30.0f;
    }
    // glTF also requires the minimum and maximum on the times of an animation. They are not vertex
    // data, hence the 0 where the vertex accessors pass kArrayBuffer.
    const int input = doc.addFloats(AccessorType::Scalar, times, 0, makegltf::MinMax::Yes);
    makegltf::Animation animation{.name = "Everything"};
    makegltf::Scene scene;
    for (int n = 0; n < kNodes; ++n) {
        doc.nodes.push_back({.name = "Node" + std::to_string(n), .mesh = 0});
        // Node 0 is a root and 1 to 9 hang each below the one before; node 10 starts the next
        // chain. The scene lists only the 100 roots, as glTF reaches the children through their
        // parents.
        if (n % kChain == 0) {
            scene.nodes.push_back(n);
        } else {
            doc.nodes[static_cast<size_t>(n - 1)].children.push_back(n);
        }
        std::vector<float> moves, turns, sizes;
        for (int k = 0; k < kKeys; ++k) {
            // The node number shifts the phase, so each node's keys run one key ahead of those of
            // the node before it.
            const float t = 0.01f * static_cast<float>(k + n);
            moves.insert(moves.end(), {std::sin(t), std::cos(t), 0.1f * t});
            // A turn by t about the y axis as a quaternion in glTF's order x, y, z, w; the half
            // angle keeps it at unit length.
            turns.insert(turns.end(), {0.0f, std::sin(t / 2), 0.0f, std::cos(t / 2)});
            sizes.insert(sizes.end(), {1.0f + 0.1f * std::sin(t), 1.0f, 1.0f});
        }
        const std::pair<const char*, const std::vector<float>*> paths[] = {
            {"translation", &moves}, {"rotation", &turns}, {"scale", &sizes}};
        for (const auto& [path, values] : paths) {
            // Told apart by address: rotations have four floats a key, the other two three.
            const AccessorType type = values == &turns ? AccessorType::Vec4 : AccessorType::Vec3;
            const int output = doc.addFloats(type, *values);
            animation.samplers.push_back({.input = input, .output = output});
            // The channel names the sampler just added, so the sampler must be pushed first. Node
            // 2, for example, gets samplers 6, 7 and 8.
            animation.channels.push_back(
                {.sampler = static_cast<int>(animation.samplers.size() - 1),
                 .node = n,
                 .path = path});
        }
    }
    doc.animations.push_back(animation);
    doc.scenes.push_back(scene);
    doc.scene = 0;
    return doc;
}

}  // namespace

std::string generatedGltfMesh(bool glb) {
    return glb ? writeOnce("wave.glb", makegltf::BufferForm::Glb, meshDocument)
               : writeOnce("wave.gltf", makegltf::BufferForm::BinFile, meshDocument);
}

std::string generatedGltfKeys() {
    return writeOnce("keys.gltf", makegltf::BufferForm::BinFile, keyDocument);
}

}  // namespace bench
