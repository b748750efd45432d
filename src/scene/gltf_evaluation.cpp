// Evaluating a glTF scene at a time: the rest pose, every animation's channels on top of it, then
// every node's world matrix in parent-first order, the skins' joint matrices and the deformed
// vertices.

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "scene/gltf_sampling.h"
#include "scene/gltf_scene.h"

namespace {

std::size_t toIndex(std::int32_t index) {
    return static_cast<std::size_t>(index);
}

// v × S × R × T for row vectors: the rotation's rows scaled, then the translation as the last
// row.
gfx::Matrix localMatrix(const GltfPose& pose) {
    const Quaternion& q = pose.rotation;
    gfx::Matrix m = gfx::rotationQuaternion({q.x, q.y, q.z, q.w});
    const float factors[3] = {pose.scale.x, pose.scale.y, pose.scale.z};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m.m[i][j] *= factors[i];
        }
    }
    m.m[3][0] = pose.translation.x;
    m.m[3][1] = pose.translation.y;
    m.m[3][2] = pose.translation.z;
    return m;
}

}  // namespace

void GltfScene::setTime(float seconds) {
    restPose();
    if (content.duration > 0.0f && std::isfinite(seconds)) {
        float time = std::fmod(seconds, content.duration);
        if (time < 0.0f) {
            time += content.duration;
        }
        applyAnimations(time);
    }
    updateWorldMatrices();
    updateJointMatrices();
    deformVertices();
}

void GltfScene::restPose() {
    for (std::size_t i = 0; i < content.nodes.size(); ++i) {
        const GltfNode& node = content.nodes[i];
        poses[i] = {node.translation, node.rotation, node.scale};
        if (weightCount[i] == 0) {
            continue;
        }
        // The node's own weights, else its mesh's.
        const std::vector<float>& rest =
            node.weights.empty() ? content.meshes[toIndex(node.mesh)].weights : node.weights;
        float* out = weights.data() + firstWeight[i];
        for (std::uint32_t w = 0; w < weightCount[i]; ++w) {
            out[w] = w < rest.size() ? rest[w] : 0.0f;
        }
    }
}

// Channels in file order: where two target the same property, the later one wins.
void GltfScene::applyAnimations(float time) {
    float* value = sampleValues.data();
    for (const GltfAnimation& animation : content.animations) {
        for (const GltfChannel& channel : animation.channels) {
            const GltfSampler& sampler = animation.samplers[toIndex(channel.sampler)];
            const bool rotation = channel.path == GltfPath::Rotation;
            const std::size_t wanted = channel.path == GltfPath::Weights ? 1 : rotation ? 4 : 3;
            if (static_cast<std::size_t>(std::max(sampler.components, 0)) < wanted ||
                !sampleGltf(sampler, time, rotation, value)) {
                continue;  // the reader checks the sizes; a sampler that does not fit is left out
            }
            GltfPose& pose = poses[toIndex(channel.node)];
            switch (channel.path) {
                case GltfPath::Translation:
                    pose.translation = {value[0], value[1], value[2]};
                    break;
                case GltfPath::Rotation:
                    pose.rotation = {value[0], value[1], value[2], value[3]};
                    break;
                case GltfPath::Scale:
                    pose.scale = {value[0], value[1], value[2]};
                    break;
                case GltfPath::Weights: {
                    const std::size_t node = toIndex(channel.node);
                    const std::size_t count = std::min<std::size_t>(
                        weightCount[node], static_cast<std::size_t>(sampler.components));
                    std::copy_n(value, count, weights.data() + firstWeight[node]);
                    break;
                }
            }
        }
    }
}

void GltfScene::updateWorldMatrices() {
    for (std::int32_t index : order) {
        const GltfNode& node = content.nodes[toIndex(index)];
        const gfx::Matrix local = node.hasMatrix ? node.matrix : localMatrix(poses[toIndex(index)]);
        world[toIndex(index)] =
            node.parent >= 0 ? gfx::multiply(local, world[toIndex(node.parent)]) : local;
    }
}

// joint matrix = inverseBind × jointWorld × inverse(meshNodeWorld): a vertex of the mesh goes to
// the joint's space at bind time, follows the joint to the world, and comes back to the space of
// the node that draws it.
void GltfScene::updateJointMatrices() {
    for (const GltfSkinInstance& instance : skinInstances) {
        const GltfSkin& skin = content.skins[toIndex(instance.skin)];
        gfx::Matrix toNode = gfx::identity();
        gfx::inverse(world[toIndex(instance.node)], toNode);
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
            const gfx::Matrix jointToNode = gfx::multiply(world[toIndex(skin.joints[j])], toNode);
            jointMatrices[instance.firstJoint + j] =
                j < skin.inverseBindMatrices.size()
                    ? gfx::multiply(skin.inverseBindMatrices[j], jointToNode)
                    : jointToNode;
        }
    }
}
