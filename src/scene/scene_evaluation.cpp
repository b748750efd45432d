// Evaluating the animation: seconds become a 3DS frame, and every node of the hierarchy gets its
// world matrix from its tracks and its parent.

#include <cmath>

#include "scene/scene.h"

void Scene::setTime(float seconds) {
    if (format == SceneFormat::Gltf) {
        gltf.setTime(seconds);
        return;
    }
    // A file without a keyframer segment has no period: it shows frame 0.
    const float frame =
        content.endFrame != 0.0f ? std::fmod(seconds * fps, content.endFrame) : 0.0f;
    // Depth first, parents before children, without recursion: the depth comes from the file.
    evaluationStack.clear();
    for (auto root = content.nodes.rbegin(); root != content.nodes.rend(); ++root) {
        evaluationStack.push_back(*root);
    }
    while (!evaluationStack.empty()) {
        SceneNode* node = evaluationStack.back();
        evaluationStack.pop_back();
        updateNode(*node, frame);
        for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
            evaluationStack.push_back(*child);
        }
    }
}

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

}  // namespace

// The node's own matrix: scale, then rotation, then translation, each only when its track has
// keys; then the parent's world matrix. Scaling the rotation's rows and writing the translation
// row give what the products with the scaling and translation matrices give, without them.
void Scene::updateNode(SceneNode& node, float frame) {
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
    node.transform = node.parent ? affineProduct(local, node.parent->transform) : local;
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
