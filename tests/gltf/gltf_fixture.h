#pragma once
// Loading glTF text or bytes written by a test through the real file path of the import, on the
// null device, with the message boxes captured.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gltf/gltf_content.h"
#include "gltf/load_gltf.h"
#include "platform/gfx/null_device.h"
#include "resources/resource_cache.h"
#include "support/headless.h"

namespace gltf_test {

inline std::string base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8) |
                                std::uint8_t(bytes[i + 2]);
        for (int k = 3; k >= 0; --k)
            out += digits[(v >> (6 * k)) & 63];
    }
    if (i + 1 == bytes.size()) {
        const std::uint32_t v = std::uint8_t(bytes[i]) << 16;
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const std::uint32_t v = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Little-endian bytes of plain values, for buffers.
template <typename T>
std::string bytesOf(const std::vector<T>& values) {
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

inline std::string dataUri(const std::string& bytes) {
    return "data:application/octet-stream;base64," + base64(bytes);
}

// A GLB file of the JSON text and, when not empty, a BIN chunk.
inline std::string glb(std::string json, std::string bin) {
    while (json.size() % 4)
        json += ' ';
    while (bin.size() % 4)
        bin += '\0';
    auto word = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    std::string out = "glTF" + word(2) + word(0);
    out += word(static_cast<std::uint32_t>(json.size())) + "JSON" + json;
    if (!bin.empty())
        out += word(static_cast<std::uint32_t>(bin.size())) + std::string("BIN\0", 4) + bin;
    const std::uint32_t length = static_cast<std::uint32_t>(out.size());
    out.replace(8, 4, word(length));
    return out;
}

// A folder of its own per test program, removed at the end.
class Folder {
  public:
    Folder()
        : path(std::filesystem::temp_directory_path() /
               ("nuppeliko-gltf-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string file = (path / name).string();
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    std::filesystem::path path;
};

// One load on the null device; the boxes it showed are kept.
struct Load {
    bool ok = false;
    GltfContent content;
    std::vector<std::string> boxes;
    std::unique_ptr<gfx::NullDevice> device;
    std::unique_ptr<ResourceCache> textures;
};

inline void loadFile(Load& load, const std::string& file, bool ignoreMissingTextures = false) {
    testing_support::startHeadlessPlatform();
    gfx::DisplayMode mode;
    mode.width = 64;
    mode.height = 48;
    load.device = std::make_unique<gfx::NullDevice>(mode);
    load.textures = std::make_unique<ResourceCache>();
    load.textures->setDevice(load.device.get());
    load.content.ignoreMissingTextures = ignoreMissingTextures;
    testing_support::MessageBoxCapture capture;
    load.ok = loadGltf(load.content, file, *load.textures);
    load.boxes = capture.texts();
}

// The text written as `name` in the test folder, then loaded.
inline void loadText(Load& load, const std::string& text, const std::string& name = "t.gltf") {
    static Folder folder;
    loadFile(load, folder.write(name, text));
}

}  // namespace gltf_test
