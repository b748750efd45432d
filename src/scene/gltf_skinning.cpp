// Skinned and morphed primitives on the CPU: each frame their vertices are made again from the
// primitive's rest data, morph targets first, then up to four joints, into the front of the
// vertex buffer. The buffer is locked once for all of them.

#include <algorithm>
#include <cstddef>

#include "scene/gltf_scene.h"

namespace {

// Vectors are rows multiplied from the left, so the translation sits in row 3 of the matrix. With
// an identity matrix whose row 3 is (5, 0, 0), the point (1, 2, 3) becomes (6, 2, 3).
Vector3 transformPoint(const Vector3& v, const gfx::Matrix& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2]};
}

// Leaves row 3 out: a normal turns with its joint but must not be shifted by the joint's
// translation.
Vector3 transformDirection(const Vector3& v, const gfx::Matrix& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

}  // namespace

void GltfScene::deformVertices() {
    if (deformedVertexCount == 0 || !vertexBuffer) {
        return;
    }
    void* data = nullptr;
    // The locked range starts at vertex 0, so the front and back runs of each deformed batch must
    // lie within the first deformedVertexCount vertices.
    if (!vertexBuffer->lock(0, deformedVertexCount * sizeof(GltfVertex), &data,
                            gfx::kLockDiscard)) {
        return;
    }
    auto* vertices = static_cast<GltfVertex*>(data);
    for (const GltfBatch& batch : batches) {
        if (!batch.deformed) {
            continue;
        }
        const GltfPrimitive& primitive = *batch.primitive;
        const std::size_t node = static_cast<std::size_t>(batch.node);
        // All nodes' morph weights share one array. With firstWeight 3 and two weights, morph[0]
        // and morph[1] are weights[3] and weights[4].
        const float* morph = weights.data() + firstWeight[node];
        // The smaller count wins, so a primitive with more targets than its node has weights does
        // not read the next node's weights; the surplus targets have no effect.
        const std::size_t targetCount =
            std::min<std::size_t>(primitive.targets.size(), weightCount[node]);
        // Stays null for a batch without a skin, which then gets only its morph targets.
        const gfx::Matrix* joints = nullptr;
        std::size_t jointCount = 0;
        if (batch.skinInstance >= 0) {
            const GltfSkinInstance& instance =
                skinInstances[static_cast<std::size_t>(batch.skinInstance)];
            joints = jointMatrices.data() + instance.firstJoint;
            jointCount = content.skins[static_cast<std::size_t>(instance.skin)].joints.size();
        }
        GltfVertex* front = vertices + batch.baseVertex;
        GltfVertex* back =
            batch.backBaseVertex != batch.baseVertex ? vertices + batch.backBaseVertex : nullptr;
        for (std::size_t v = 0; v < primitive.vertices.size(); ++v) {
            // Starts from the rest vertex each time, so deformations do not pile up from frame to
            // frame.
            GltfVertex out = primitive.vertices[v];
            for (std::size_t t = 0; t < targetCount; ++t) {
                const GltfMorphTarget& target = primitive.targets[t];
                if (!target.positions.empty()) {
                    out.position = out.position + morph[t] * target.positions[v];
                }
                if (!target.normals.empty()) {
                    out.normal = out.normal + morph[t] * target.normals[v];
                }
            }
            if (joints) {
                Vector3 position{};
                Vector3 normal{};
                float total = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    const float w = primitive.weights[v][static_cast<std::size_t>(k)];
                    const std::size_t joint = primitive.joints[v][static_cast<std::size_t>(k)];
                    // The matrices of all skin instances lie in one array; a joint number past
                    // this skin's count could reach another instance's matrices.
                    if (w == 0.0f || joint >= jointCount) {
                        continue;
                    }
                    // Each joint moves the same morphed position and the results are blended:
                    // weights 0.75 and 0.25 on joints that shift x by 4 and 8 shift it by 5.
                    position = position + w * transformPoint(out.position, joints[joint]);
                    normal = normal + w * transformDirection(out.normal, joints[joint]);
                    total += w;
                }
                // A vertex no joint holds stays where the morph put it.
                if (total != 0.0f) {
                    out.position = position;
                    out.normal = normal;
                }
            }
            front[v] = out;
            if (back) {
                // The front copy is already written, so only the back copy gets the reversed
                // normal.
                out.normal = -1.0f * out.normal;
                back[v] = out;
            }
        }
    }
    vertexBuffer->unlock();
}
