#pragma once
// Hand-built glTF content for the scene tests, already in the engine's axes as the reader leaves
// it: small meshes, nodes and samplers.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gltf/gltf_content.h"

namespace gltf_test {

// One triangle in the z = 0 plane, facing -z (towards a camera on -z looking along +z).
inline GltfPrimitive triangle(std::int32_t material = -1) {
    GltfPrimitive p;
    p.vertices = {{{0, 0, 0}, {0, 0, -1}, 0, 0},
                  {{0, 1, 0}, {0, 0, -1}, 0, 1},
                  {{1, 0, 0}, {0, 0, -1}, 1, 0}};
    p.indices = {0, 1, 2};
    p.material = material;
    return p;
}

// Adds a mesh of the given primitives; its index.
inline std::int32_t addMesh(GltfContent& content, std::vector<GltfPrimitive> primitives) {
    GltfMesh mesh;
    mesh.primitives = std::move(primitives);
    content.meshes.push_back(std::move(mesh));
    return static_cast<std::int32_t>(content.meshes.size() - 1);
}

// Adds a node under `parent` (-1: a root of the scene); its index.
inline std::int32_t addNode(GltfContent& content, const std::string& name, std::int32_t parent = -1,
                            Vector3 translation = {}) {
    GltfNode node;
    node.name = name;
    node.parent = parent;
    node.translation = translation;
    content.nodes.push_back(std::move(node));
    const auto index = static_cast<std::int32_t>(content.nodes.size() - 1);
    if (parent >= 0) {
        content.nodes[static_cast<size_t>(parent)].children.push_back(index);
    } else {
        content.roots.push_back(index);
    }
    return index;
}

// A perspective camera on a new root node at `position`, looking along +z.
inline std::int32_t addCamera(GltfContent& content, const std::string& nodeName,
                              const std::string& cameraName, Vector3 position = {0, 0, -5}) {
    GltfCamera camera;
    camera.name = cameraName;
    camera.zfar = 100.0f;
    content.cameras.push_back(camera);
    const std::int32_t node = addNode(content, nodeName, -1, position);
    content.nodes[static_cast<size_t>(node)].camera =
        static_cast<std::int32_t>(content.cameras.size() - 1);
    return node;
}

inline GltfSampler sampler(GltfInterpolation interpolation, std::vector<float> times,
                           std::vector<float> values, std::int32_t components) {
    GltfSampler s;
    s.interpolation = interpolation;
    s.times = std::move(times);
    s.values = std::move(values);
    s.components = components;
    return s;
}

// One animation of one channel; content.duration follows the longest animation.
inline void animate(GltfContent& content, std::int32_t node, GltfPath path, GltfSampler s) {
    GltfAnimation animation;
    animation.duration = s.times.back();
    animation.samplers.push_back(std::move(s));
    animation.channels.push_back({0, node, path});
    content.duration = std::max(content.duration, animation.duration);
    content.animations.push_back(std::move(animation));
}

}  // namespace gltf_test
