// Evaluating the animation: seconds become a 3DS frame, and every node of the hierarchy gets its
// world matrix from its tracks and its parent.

#include <cmath>

#include "scene/scene.h"

void Scene::setTime(float seconds) {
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

// The node's own matrix: scale, then rotation, then translation, each only when its track has
// keys; then the parent's world matrix.
void Scene::updateNode(SceneNode& node, float frame) {
    Matrix local = gfx::identity();
    if (node.rotationTrack.keyCount > 0) {
        local = gfx::rotationQuaternion(toGfx(node.rotationTrack.evaluate(frame)));
    }
    if (node.scaleTrack.keyCount > 0) {
        const Vector3 s = node.scaleTrack.evaluate(frame);
        local = gfx::multiply(gfx::scaling(s.x, s.y, s.z), local);
    }
    if (node.positionTrack.keyCount > 0) {
        const Vector3 p = node.positionTrack.evaluate(frame);
        local = gfx::multiply(local, gfx::translation(p.x, p.y, p.z));
    }
    node.transform = node.parent ? gfx::multiply(local, node.parent->transform) : local;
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
