// Evaluating the animation: seconds become a 3DS frame, and every node of the hierarchy gets its
// world matrix from its tracks and its parent.

#include <cmath>

#include "scene/scene.h"

namespace {

// a × b for matrices whose last column is (0, 0, 0, 1), as every node's is: gfx::multiply without
// the products by that column's zeros, the remaining terms summed in the same order.
Matrix affineProduct(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
        }
    }
    for (int j = 0; j < 3; ++j) {
        r.m[3][j] += b.m[3][j];
    }
    r.m[3][3] = 1.0f;
    return r;
}

// The node's own matrix: scale, then rotation, then translation, each only when its track has
// keys. Scaling the rotation's rows and writing the translation row give what the products with
// the scaling and translation matrices give, without them.
Matrix localMatrix(SceneNode& node, float frame) {
    Matrix local = gfx::identity();
    if (node.rotationTrack.keyCount > 0) {
        local = gfx::rotationQuaternion(toGfx(node.rotationTrack.evaluate(frame)));
    }
    if (node.scaleTrack.keyCount > 0) {
        const Vector3 s = node.scaleTrack.evaluate(frame);
        const float factors[3] = {s.x, s.y, s.z};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                local.m[i][j] = factors[i] * local.m[i][j];
            }
        }
    }
    if (node.positionTrack.keyCount > 0) {
        const Vector3 p = node.positionTrack.evaluate(frame);
        local.m[3][0] = p.x;
        local.m[3][1] = p.y;
        local.m[3][2] = p.z;
    }
    return local;
}

}  // namespace

void Scene::prepareEvaluation() {
    // Depth first, parents before children, without recursion: the depth comes from the file.
    evaluationOrder.clear();
    evaluationOrder.reserve(content.nodeCount());
    std::vector<SceneNode*> pending(content.nodes.rbegin(), content.nodes.rend());
    while (!pending.empty()) {
        SceneNode* node = pending.back();
        pending.pop_back();
        NodeEvaluation entry;
        entry.node = node;
        entry.held = !node->positionTrack.varies() && !node->rotationTrack.varies() &&
                     !node->scaleTrack.varies();
        if (entry.held) {
            entry.local = localMatrix(*node, 0.0f);
        }
        evaluationOrder.push_back(entry);
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
            pending.push_back(*child);
        }
    }
}

void Scene::setTime(float seconds) {
    if (format == SceneFormat::Gltf) {
        gltf.setTime(seconds);
        return;
    }
    // A file without a keyframer segment has no period: it shows frame 0.
    const float frame =
        content.endFrame != 0.0f ? std::fmod(seconds * fps, content.endFrame) : 0.0f;
    for (NodeEvaluation& entry : evaluationOrder) {
        updateNode(entry, frame);
    }
}

// The node's own matrix, then the parent's world matrix; a camera's field of view and roll.
void Scene::updateNode(NodeEvaluation& entry, float frame) {
    SceneNode& node = *entry.node;
    if (entry.held) {
        node.transform =
            node.parent ? affineProduct(entry.local, node.parent->transform) : entry.local;
    } else {
        const Matrix local = localMatrix(node, frame);
        node.transform = node.parent ? affineProduct(local, node.parent->transform) : local;
    }
    node.position = Vector3{node.transform.m[3][0], node.transform.m[3][1], node.transform.m[3][2]};
    if (Camera* camera = asCamera(&node)) {
        if (camera->fovTrack.keyCount > 0) {
            camera->fov = camera->fovTrack.evaluate(frame);
        }
        if (camera->rollTrack.keyCount > 0) {
            camera->roll = camera->rollTrack.evaluate(frame);
        }
    }
}
