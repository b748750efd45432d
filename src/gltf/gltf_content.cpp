/*
 * Finds the node for a camera name in two passes, so a matching node name anywhere beats a
 * matching camera name on an earlier node.
 */
#include "gltf/gltf_content.h"

std::int32_t GltfContent::findCameraNode(std::string_view name) const {
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].camera >= 0 && nodes[i].name == name) {
            return static_cast<std::int32_t>(i);
        }
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        const std::int32_t camera = nodes[i].camera;
        if (camera >= 0 && cameras[static_cast<size_t>(camera)].name == name) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}
