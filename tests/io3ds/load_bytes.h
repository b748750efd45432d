#pragma once
// Loading hand-built 3DS bytes through the real file path of the import.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "io3ds/load_3ds.h"
#include "io3ds/scene_content.h"
#include "make3ds/chunk_writer.h"
#include "make3ds/scene_chunks.h"
#include "resources/resource_cache.h"
#include "support/headless.h"

namespace io3ds_test {

inline std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("nuppeliko-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

// Writes the bytes to a file and loads it with scale 0.1.
inline bool loadBytes(SceneContent& content, const std::string& bytes) {
    testing_support::startHeadlessPlatform();
    const std::string path = tempPath("fixture.3ds");
    make3ds::writeFile(path, bytes);
    ResourceCache textures;  // without a device: a material's image fails to load
    const bool ok = load3ds(content, path, 0.1f, textures);
    std::filesystem::remove(path);
    return ok;
}

// A main chunk with one editor chunk holding the given chunks.
inline std::string editorFile(const std::vector<make3ds::Chunk>& chunks) {
    make3ds::Chunk editor(make3ds::kEditor);
    for (const auto& chunk : chunks) {
        editor.add(chunk);
    }
    return make3ds::mainChunk({editor}).bytes();
}

// As editorFile, with a keyframer that has an object node for each named mesh: the file is then
// placed by its keyframer, and its mesh matrices bring the vertices into the objects' frames.
inline std::string placedFile(const std::vector<make3ds::Chunk>& chunks,
                              const std::vector<std::string>& meshNames) {
    make3ds::Chunk editor(make3ds::kEditor);
    for (const auto& chunk : chunks) {
        editor.add(chunk);
    }
    make3ds::Chunk keyframer(make3ds::kKeyframer);
    for (const std::string& name : meshNames) {
        keyframer.add(make3ds::node({.name = name}));
    }
    return make3ds::mainChunk({editor, keyframer}).bytes();
}

}  // namespace io3ds_test
