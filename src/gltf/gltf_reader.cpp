// The order of the reader's steps, the container and the asset's version and extensions.

#include "gltf/gltf_reader.h"

#include <cstdlib>

#include "gltf/glb.h"

namespace {

// Extensions the reader handles or may ignore without drawing anything wrong.
constexpr std::string_view kSupported[] = {"KHR_lights_punctual",
                                           "KHR_materials_emissive_strength"};

// "2.0" → major 2, minor 0; false when it is not two whole numbers with a dot.
bool parseVersion(std::string_view text, int& major, int& minor) {
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == text.size()) {
        return false;
    }
    auto number = [](std::string_view digits, int& out) {
        if (digits.size() > 6) {
            return false;
        }
        out = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') {
                return false;
            }
            out = out * 10 + (c - '0');
        }
        return true;
    };
    return number(text.substr(0, dot), major) && number(text.substr(dot + 1), minor);
}

}  // namespace

GltfReader::GltfReader(GltfContent& into, ResourceCache& cache, std::string_view file)
    : content(into), textures(cache), path(file) {
    const size_t slash = this->path.find_last_of("/\\");
    if (slash != std::string::npos) {
        folder = this->path.substr(0, slash + 1);
    }
}

bool GltfReader::read(std::string_view bytes) {
    std::string_view json = bytes;
    if (isGlb(bytes)) {
        std::string reason;
        if (!splitGlb(bytes, json, binChunk, hasBinChunk, reason)) {
            return fail(reason);
        }
    }
    // Work in proportion to the file: every value decoded is paid for out of this budget, so
    // that a large count in a small file, or one accessor read by many primitives, is refused.
    budget = 64 * static_cast<std::uint64_t>(bytes.size()) + (std::uint64_t{1} << 22);
    std::string reason;
    if (!doc.parse(json, reason)) {
        return fail(reason);
    }
    if (doc.root().type != JsonType::Object) {
        return fail("the JSON text is not an object");
    }
    return checkAsset() && readSteps();
}

bool GltfReader::checkAsset() {
    const JsonValue* asset = objectField(doc.root(), "asset");
    if (!error.empty()) {
        return false;
    }
    if (!asset) {
        return fail("asset is missing");
    }
    std::string_view version, minVersion;
    setContext(nullptr, 0);
    if (!textField(*asset, "version", version) || !textField(*asset, "minVersion", minVersion)) {
        return false;
    }
    int major = 0, minor = 0;
    if (version.empty()) {
        return fail("asset.version is missing");
    }
    if (!parseVersion(version, major, minor) || major != 2) {
        return fail("asset.version " + std::string(version) + " is not glTF 2.x");
    }
    if (!minVersion.empty() &&
        (!parseVersion(minVersion, major, minor) || major != 2 || minor > 0)) {
        return fail("asset.minVersion " + std::string(minVersion) + " is newer than glTF 2.0");
    }
    const JsonValue* required = arrayField(doc.root(), "extensionsRequired");
    if (!error.empty()) {
        return false;
    }
    for (std::uint32_t i = 0; required && i < required->count; ++i) {
        const std::string_view name = doc.text(doc.item(*required, i));
        bool supported = false;
        for (const std::string_view known : kSupported) {
            supported = supported || name == known;
        }
        if (!supported) {
            return fail("it requires the extension " + std::string(name) +
                        ", which is not supported");
        }
    }
    return true;
}

bool GltfReader::readSteps() {
    return readBuffers(*this) && readAccessors(*this) && readCamerasAndLights(*this) &&
           readMaterials(*this) && readMeshes(*this) && readNodes(*this) && readSkins(*this) &&
           readAnimations(*this) && readScenes(*this) && loadImages(*this);
}
