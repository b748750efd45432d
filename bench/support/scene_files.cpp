/*
 * Builds the lists of 3DS inputs for the benchmarks and supplies the helpers that size, read,
 * preload and count them. Both lists begin with the generated scenes, written on demand, and go on
 * with corpus files, whose label and path come from one relative name. Without a corpus folder a
 * list is just the two generated entries.
 */
#include "support/scene_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "io3ds/load_3ds.h"
#include "io3ds/scene_content.h"
#include "resources/resource_cache.h"
#include "resources/texture.h"
#include "support/generated_scenes.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

std::string sized(const std::string& name, const std::string& path) {
    const double bytes = static_cast<double>(fileSize(path));
    char text[32];
    if (bytes >= 1e6) {
        // Decimal units: 2 500 000 bytes give "2.5 MB", 250 000 bytes give "250 KB".
        std::snprintf(text, sizeof text, ", %.1f MB", bytes / 1e6);
    } else {
        std::snprintf(text, sizeof text, ", %.0f KB", bytes / 1e3);
    }
    return name + text;
}

// A scene that could not be written keeps its entry, with an empty path and no size in the label.
SceneFile generated(const std::string& name, const std::string& path) {
    return {path.empty() ? name : sized(name, path), path};
}

SceneFile corpusFile(const std::string& relative) {
    const fs::path path = fs::path(NUPPELIKO_CORPUS) / "3ds" / relative;
    return {sized(relative, path.string()), path.string()};
}

bool is3ds(const fs::path& path) {
    std::string extension = path.extension().string();
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return extension == ".3ds";
}

}  // namespace

std::vector<SceneFile> loadFiles() {
    std::vector<SceneFile> files = {generated("generated meshes", generatedMeshScene()),
                                    generated("generated keys", generatedKeyScene())};
    const fs::path corpus = fs::path(NUPPELIKO_CORPUS) / "3ds";
    std::error_code error;
    std::vector<std::string> large;
    // With the error code a folder that cannot be opened gives the end iterator, so the loop is
    // skipped instead of throwing.
    for (const auto& entry : fs::recursive_directory_iterator(corpus, error)) {
        if (entry.is_regular_file() && is3ds(entry.path()) && entry.file_size() > 100000) {
            large.push_back(fs::relative(entry.path(), corpus).string());
        }
    }
    // Directory iteration has no specified order; sorting keeps the rows in the same order on
    // every machine.
    std::sort(large.begin(), large.end());
    for (const std::string& name : large) {
        files.push_back(corpusFile(name));
    }
    return files;
}

std::vector<SceneFile> evaluationFiles() {
    std::vector<SceneFile> files = {generated("generated meshes", generatedMeshScene()),
                                    generated("generated keys", generatedKeyScene())};
    for (const char* name :
         {"glscene/boat.3ds", "gl-117/ship1.3ds", "gl-117/redarrow.3ds", "gl-117/oilrig.3ds"}) {
        if (fs::exists(fs::path(NUPPELIKO_CORPUS) / "3ds" / name)) {
            files.push_back(corpusFile(name));
        }
    }
    return files;
}

std::string readBytes(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        bytes.resize(static_cast<size_t>(fileSize(path)));
        // Cuts the buffer to what was really read, so a short read leaves no zero bytes at the
        // end.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }
    return bytes;
}

long fileSize(const std::string& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<long>(size);
}

void holdTexturesOf(const std::string& path, ResourceCache& textures) {
    textures.setPrefix(kNoTextures);
    SceneContent content;
    content.ignoreMissingTextures = true;
    if (!load3ds(content, path, 0.1f, textures)) {
        return;
    }
    for (const std::string& name : content.missingTextures) {
        auto texture = std::make_unique<Texture>();
        texture->name = name;
        textures.resources.push_back(std::move(texture));
    }
}

long faceCount(const SceneContent& content) {
    long faces = 0;
    for (const auto& mesh : content.meshes) {
        faces += static_cast<long>(mesh->faces.size());
    }
    return faces;
}

long nodeCount(const SceneContent& content) {
    long count = 0;
    // An explicit stack instead of recursion, so a deep hierarchy cannot exhaust the call stack.
    std::vector<const SceneNode*> stack(content.nodes.begin(), content.nodes.end());
    while (!stack.empty()) {
        const SceneNode* node = stack.back();
        stack.pop_back();
        ++count;
        stack.insert(stack.end(), node->children.begin(), node->children.end());
    }
    return count;
}

}  // namespace bench
