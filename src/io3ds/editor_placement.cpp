// Files whose keyframer places nothing (none at all, or one without a single node, as many
// exporters write them) are placed as their editor data says, as other 3DS viewers do: meshes
// where their vertices are (the file stores them in world space), cameras and lights at their
// editor positions, looking at and shining to their targets.

#include <cmath>

#include "io3ds/scene_loader.h"

namespace {

// One key holds a value for every frame.
void holdPosition(SceneNode& node, const Vector3& position) {
    VectorKey key;
    key.value = position;
    node.positionTrack.addKey(key);
    node.positionTrack.prepare();
}

void holdValue(ScalarTrack& track, float value) {
    ScalarKey key;
    key.value = value;
    track.addKey(key);
    track.prepare();
}

}  // namespace

void SceneLoader::placeFromEditorData() {
    for (const auto& camera : content.cameras) {
        holdPosition(*camera, camera->position);
        // The lens in millimetres as 3D Studio turns it into its field of view, the bank as a
        // roll key would hold it (roll keys are negated when read).
        if (std::isfinite(camera->lens) && camera->lens > 0.0f) {
            holdValue(camera->fovTrack, 2400.0f / camera->lens);
        }
        if (std::isfinite(camera->bank)) {
            holdValue(camera->rollTrack, -camera->bank);
        }
    }
    for (const auto& light : content.lights) {
        holdPosition(*light, light->position);
    }
}
