// tinygltf as the glTF peer: its loader with images left undecoded (ours takes them from its
// texture cache, assimp keeps them compressed), counting the triangles it read.

#include "peers/peers.h"

#ifdef NUPPELIKO_BENCH_TINYGLTF

#include <tiny_gltf.h>

namespace peers {

namespace {

bool keepImageUndecoded(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                        const unsigned char*, int, void*) {
    return true;
}

}  // namespace

std::string tinygltfMissing() {
    return {};
}

long tinygltfLoad(const std::string& path) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(keepImageUndecoded, nullptr);
    tinygltf::Model model;
    std::string error, warning;
    const bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &error, &warning, path)
                           : loader.LoadASCIIFromFile(&model, &error, &warning, path);
    if (!ok) {
        return -1;
    }
    long triangles = 0;
    for (const tinygltf::Mesh& mesh : model.meshes) {
        for (const tinygltf::Primitive& primitive : mesh.primitives) {
            if (primitive.mode != TINYGLTF_MODE_TRIANGLES) {
                continue;
            }
            if (primitive.indices >= 0) {
                triangles += static_cast<long>(model.accessors[primitive.indices].count / 3);
            } else if (const auto position = primitive.attributes.find("POSITION");
                       position != primitive.attributes.end()) {
                triangles += static_cast<long>(model.accessors[position->second].count / 3);
            }
        }
    }
    return triangles;
}

}  // namespace peers

#else

namespace peers {

std::string tinygltfMissing() {
    return "libtinygltf-dev was absent when the benchmarks were configured";
}
long tinygltfLoad(const std::string&) {
    return -1;
}

}  // namespace peers

#endif
