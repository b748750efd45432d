// The Scene's glTF side: picking the format by the file name, reading a glTF file into the
// scene's GltfScene, and the ambient light both formats take.

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "gltf/load_gltf.h"
#include "scene/scene.h"

namespace {

bool endsWithNoCase(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() &&
           std::equal(ending.begin(), ending.end(), text.end() - ending.size(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool isGltfName(std::string_view fileName) {
    return endsWithNoCase(fileName, ".gltf") || endsWithNoCase(fileName, ".glb");
}

bool Scene::loadGltfFile(const std::string& path, std::string_view fileName, ResourceCache& cache) {
    if (!loadGltf(gltf.content, path, cache)) {
        return false;
    }
    // What the file holds that is not drawn, once, at load.
    for (const std::string& warning : gltf.content.warnings) {
        std::fprintf(stderr, "glTF scene %s: %s\n", path.c_str(), warning.c_str());
    }
    name = fileName;
    useGltf(&cache);
    return true;
}

void Scene::useGltf(ResourceCache* cache) {
    format = SceneFormat::Gltf;
    textures = cache;
    gltf.build(cache);
}

void Scene::setAmbient(const std::optional<std::array<int, 3>>& rgb) {
    if (!rgb) {
        ambientArgb.reset();
        return;
    }
    std::uint32_t packed = 0xFF000000u;
    for (int i = 0; i < 3; ++i) {
        const auto channel =
            static_cast<std::uint32_t>(std::clamp((*rgb)[static_cast<size_t>(i)], 0, 255));
        packed |= channel << (16 - 8 * i);
    }
    ambientArgb = packed;
}
