// Making a glTF scene ready: the order in which nodes are evaluated, the morph weights and skins
// of the nodes, the device materials, and the batches with their place in the shared buffers.
// Every list a frame uses gets its final size here.

#include <algorithm>
#include <cstddef>

#include "scene/gltf_scene.h"

namespace {

std::size_t toIndex(std::int32_t index) {
    return static_cast<std::size_t>(index);
}

// A primitive's skin data and morph targets are used only where they match its vertices.
bool skinFits(const GltfPrimitive& p) {
    return !p.joints.empty() && p.joints.size() == p.vertices.size() &&
           p.weights.size() == p.vertices.size();
}

bool targetsFit(const GltfPrimitive& p) {
    for (const GltfMorphTarget& target : p.targets) {
        const bool positions =
            target.positions.empty() || target.positions.size() == p.vertices.size();
        const bool normals = target.normals.empty() || target.normals.size() == p.vertices.size();
        if (!positions || !normals) {
            return false;
        }
    }
    return !p.targets.empty();
}

int alphaRank(GltfAlphaMode mode) {
    return mode == GltfAlphaMode::Blend ? 2 : mode == GltfAlphaMode::Mask ? 1 : 0;
}

}  // namespace

void GltfScene::build(ResourceCache* cache) {
    textures = cache;
    buildOrder();
    buildMorphWeights();
    buildMaterials();
    buildBatches();
    std::size_t longest = 4;
    for (const GltfAnimation& animation : content.animations) {
        for (const GltfSampler& sampler : animation.samplers) {
            longest = std::max(longest, static_cast<std::size_t>(std::max(sampler.components, 0)));
        }
    }
    sampleValues.assign(longest, 0.0f);
    lightNodes.clear();
    for (std::int32_t node : order) {
        if (inScene[toIndex(node)] && content.nodes[toIndex(node)].light >= 0 &&
            lightNodes.size() < static_cast<std::size_t>(gfx::kMaxLights)) {
            lightNodes.push_back(node);
        }
    }
    restPose();
    updateWorldMatrices();
    updateJointMatrices();
}

// Parents before children, breadth first from every node without a parent, the scene's roots
// first. A node is taken once even if the hierarchy were to name it twice, so a broken tree
// cannot make the walk loop.
void GltfScene::buildOrder() {
    const std::size_t count = content.nodes.size();
    order.clear();
    order.reserve(count);
    inScene.assign(count, 0);
    std::vector<std::uint8_t> taken(count, 0);
    auto walkFrom = [&](std::int32_t root, bool scene) {
        if (taken[toIndex(root)]) {
            return;
        }
        std::size_t next = order.size();
        taken[toIndex(root)] = 1;
        order.push_back(root);
        for (; next < order.size(); ++next) {
            const std::int32_t node = order[next];
            inScene[toIndex(node)] = scene ? 1 : 0;
            for (std::int32_t child : content.nodes[toIndex(node)].children) {
                if (!taken[toIndex(child)]) {
                    taken[toIndex(child)] = 1;
                    order.push_back(child);
                }
            }
        }
    };
    for (std::int32_t root : content.roots) {
        walkFrom(root, true);
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (content.nodes[i].parent < 0) {
            walkFrom(static_cast<std::int32_t>(i), false);
        }
    }
    poses.assign(count, GltfPose{});
    world.assign(count, gfx::identity());
}

void GltfScene::buildMorphWeights() {
    const std::size_t count = content.nodes.size();
    firstWeight.assign(count, 0);
    weightCount.assign(count, 0);
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const GltfNode& node = content.nodes[i];
        if (node.mesh >= 0) {
            firstWeight[i] = total;
            weightCount[i] =
                static_cast<std::uint32_t>(content.meshes[toIndex(node.mesh)].weights.size());
            total += weightCount[i];
        }
    }
    weights.assign(total, 0.0f);
}

void GltfScene::buildMaterials() {
    materials.clear();
    materials.reserve(content.materials.size() + 1);
    for (const GltfMaterial& material : content.materials) {
        materials.push_back(renderMaterialOf(material, content));
    }
    materials.push_back(renderMaterialOf(GltfMaterial{}, content));  // glTF's default material
}

// The vertex buffer holds, in this order: the vertices of every deformed batch (its own copy,
// since each node deforms it differently), then those of every primitive drawn rigidly (one copy
// however many nodes show it); a double-sided one's copy with reversed normals follows its own.
// The index buffer holds every primitive's indices once.
void GltfScene::buildBatches() {
    batches.clear();
    skinInstances.clear();
    std::uint32_t joints = 0;
    for (std::int32_t node : order) {
        const GltfNode& n = content.nodes[toIndex(node)];
        if (n.skin >= 0 && n.mesh >= 0 && inScene[toIndex(node)]) {
            skinInstances.push_back({node, n.skin, joints});
            joints += static_cast<std::uint32_t>(content.skins[toIndex(n.skin)].joints.size());
        }
    }
    jointMatrices.assign(joints, gfx::identity());

    struct PrimitivePlace {
        std::uint32_t firstIndex = 0;
        std::uint32_t baseVertex = 0;
        std::uint32_t backBaseVertex = 0;
        bool placed = false;
    };
    std::vector<std::vector<PrimitivePlace>> places(content.meshes.size());
    indexCount = 0;
    for (std::size_t m = 0; m < content.meshes.size(); ++m) {
        places[m].resize(content.meshes[m].primitives.size());
        for (std::size_t p = 0; p < places[m].size(); ++p) {
            places[m][p].firstIndex = indexCount;
            indexCount +=
                static_cast<std::uint32_t>(content.meshes[m].primitives[p].indices.size());
        }
    }

    const std::uint32_t defaultMaterial = static_cast<std::uint32_t>(materials.size() - 1);
    std::int32_t skinInstance = 0;
    for (std::int32_t node : order) {
        const GltfNode& n = content.nodes[toIndex(node)];
        if (n.mesh < 0 || !inScene[toIndex(node)]) {
            continue;
        }
        const bool skinned = n.skin >= 0;
        const GltfMesh& mesh = content.meshes[toIndex(n.mesh)];
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            const GltfPrimitive& primitive = mesh.primitives[p];
            GltfBatch batch;
            batch.node = node;
            batch.primitive = &primitive;
            batch.material = primitive.material >= 0
                                 ? static_cast<std::uint32_t>(primitive.material)
                                 : defaultMaterial;
            batch.vertexCount = static_cast<std::uint32_t>(primitive.vertices.size());
            batch.firstIndex = places[toIndex(n.mesh)][p].firstIndex;
            batch.triangleCount = static_cast<std::uint32_t>(primitive.indices.size() / 3);
            batch.deformed = (skinned && skinFits(primitive)) || targetsFit(primitive);
            batch.skinInstance = skinned && skinFits(primitive) ? skinInstance : -1;
            batches.push_back(batch);
        }
        if (skinned) {
            ++skinInstance;
        }
    }

    vertexCount = 0;
    auto place = [&](GltfBatch& batch) {
        batch.baseVertex = vertexCount;
        vertexCount += batch.vertexCount;
        batch.backBaseVertex = batch.baseVertex;
        if (materials[batch.material].doubleSided) {
            batch.backBaseVertex = vertexCount;
            vertexCount += batch.vertexCount;
        }
    };
    for (GltfBatch& batch : batches) {
        if (batch.deformed) {
            place(batch);
        }
    }
    deformedVertexCount = vertexCount;
    for (GltfBatch& batch : batches) {
        if (batch.deformed) {
            continue;
        }
        const GltfNode& n = content.nodes[toIndex(batch.node)];
        const auto primitiveIndex = static_cast<std::size_t>(
            batch.primitive - content.meshes[toIndex(n.mesh)].primitives.data());
        PrimitivePlace& shared = places[toIndex(n.mesh)][primitiveIndex];
        if (!shared.placed) {
            place(batch);
            shared.baseVertex = batch.baseVertex;
            shared.backBaseVertex = batch.backBaseVertex;
            shared.placed = true;
        }
        batch.baseVertex = shared.baseVertex;
        batch.backBaseVertex = shared.backBaseVertex;
    }
    std::stable_sort(batches.begin(), batches.end(),
                     [this](const GltfBatch& a, const GltfBatch& b) {
                         return alphaRank(materials[a.material].alphaMode) <
                                alphaRank(materials[b.material].alphaMode);
                     });
}
