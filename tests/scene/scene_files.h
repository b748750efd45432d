#pragma once
// Scenes from hand-built 3DS files in a temporary data folder.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "make3ds/chunk_writer.h"
#include "make3ds/scene_chunks.h"
#include "resources/resource_cache.h"
#include "scene/scene.h"
#include "support/headless.h"

namespace scene_test {

// A folder of its own per test program, removed at exit.
class DataFolder {
  public:
    DataFolder()
        : root(std::filesystem::temp_directory_path() /
               ("nuppeliko-scene-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root);
    }
    ~DataFolder() { std::filesystem::remove_all(root); }
    // The folder with its trailing separator, as scenes take it.
    std::string prefix() const { return root.string() + "/"; }
    std::string write(const std::string& name, const std::string& bytes) const {
        make3ds::writeFile((root / name).string(), bytes);
        return (root / name).string();
    }

    std::filesystem::path root;
};

inline const DataFolder& dataFolder() {
    static DataFolder folder;
    return folder;
}

// A cache without a device: a scene that names images does not load with it, and it binds
// nothing. It stays empty, so every test can share it.
inline ResourceCache& noTextures() {
    static ResourceCache cache;
    return cache;
}

// Writes the file and loads it into the scene, with its textures from `textures`, which must
// outlive the scene; the load's result.
inline bool loadScene(Scene& scene, const std::string& name, const std::string& bytes,
                      ResourceCache& textures = noTextures()) {
    testing_support::startHeadlessPlatform();
    dataFolder().write(name, bytes);
    scene.setFolder(dataFolder().prefix());
    return scene.load(name, textures);
}

inline std::string sceneFile(const std::vector<make3ds::Chunk>& editor,
                             const std::vector<make3ds::NodeDesc>& nodes = {},
                             std::int32_t endFrame = 100) {
    make3ds::Chunk edit(make3ds::kEditor);
    for (const auto& chunk : editor) {
        edit.add(chunk);
    }
    make3ds::Chunk keyframer(make3ds::kKeyframer);
    keyframer.add(make3ds::segment(0, endFrame));
    for (const auto& desc : nodes) {
        keyframer.add(make3ds::node(desc));
    }
    return make3ds::mainChunk({edit, keyframer}).bytes();
}

// A mesh of `vertices` vertices (a fan in the file's xz plane) and the given groups, each of
// `count` copies of the first triangle.
inline make3ds::Chunk fanMesh(const std::string& name, int vertices,
                              const std::vector<std::pair<std::string, int>>& groups) {
    make3ds::MeshDesc desc{.name = name};
    for (int i = 0; i < vertices; ++i) {
        desc.vertices.push_back({static_cast<float>(i % 7), 0.0f, static_cast<float>(i / 7)});
    }
    int face = 0;
    for (const auto& [material, count] : groups) {
        std::vector<std::uint16_t> list;
        for (int i = 0; i < count; ++i) {
            desc.faces.push_back({0, 1, 7});
            list.push_back(static_cast<std::uint16_t>(face++));
        }
        desc.groups.push_back({material, list});
    }
    return make3ds::meshObject(desc);
}

// A pixel of a read-back frame.
struct Rgb {
    int r, g, b;
};

inline Rgb rgbOf(std::uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
            static_cast<int>(argb & 0xFF)};
}

// Keyframer nodes of a camera "Camera01" at the file's (0, -50, 0) looking at the origin, and of
// the named light beside it.
inline std::vector<make3ds::NodeDesc> viewOfTheOrigin(const std::string& lightName) {
    using make3ds::Key;
    using make3ds::NodeDesc;
    NodeDesc camera{.tag = 0xB003, .id = 100, .name = "Camera01"};
    camera.tracks = {make3ds::track(0xB020, {Key{.values = {0, -50, 0}}})};
    NodeDesc target{.tag = 0xB004, .id = 101, .name = "Camera01"};
    target.tracks = {make3ds::track(0xB020, {Key{.values = {0, 0, 0}}})};
    NodeDesc light{.tag = 0xB005, .id = 102, .name = lightName};
    light.tracks = {make3ds::track(0xB020, {Key{.values = {0, -50, 0}}})};
    return {camera, target, light};
}

}  // namespace scene_test
