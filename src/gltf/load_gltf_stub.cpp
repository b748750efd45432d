// FIXME: stands in for the glTF reader until it lands (it reads nothing); drop this file then.

#include "gltf/load_gltf.h"

bool loadGltf(GltfContent&, std::string_view, ResourceCache&) {
    return false;
}
