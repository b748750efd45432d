#pragma once
// The reader's working state, shared by its steps (one file each: buffers, accessors, meshes,
// materials, images, nodes, skins, animations, cameras and lights). Private to gltf/: other
// folders call loadGltf.
//
//   GltfReader reader(content, textures, path);
//   if (!reader.read(fileBytes)) ... reader.error ...;

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "gltf/gltf_content.h"
#include "gltf/json.h"
#include "platform/os/files.h"

class ResourceCache;

struct GltfBufferView {
    std::uint32_t buffer = 0;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::uint32_t stride = 0;  // 0: tightly packed
};

struct GltfAccessor {
    std::int32_t view = -1;  // -1: zeros (then sparse)
    std::uint64_t offset = 0;
    std::uint32_t componentType = 5126;
    bool normalized = false;
    std::uint32_t count = 0;
    std::uint32_t rows = 1;     // components per column
    std::uint32_t columns = 1;  // 1 but for matrices
    const JsonValue* sparse = nullptr;

    std::uint32_t components() const { return rows * columns; }
};

class GltfReader {
  public:
    GltfReader(GltfContent& content, ResourceCache& textures, std::string_view path);

    // Reads the file's bytes (.gltf or .glb, told by content) into the content; false with the
    // reason in `error`.
    bool read(std::string_view bytes);

    std::string error;

    // --- used by the steps ---
    // Records the first reason, prefixed with the current context ("accessor 3: "); false.
    bool fail(const std::string& reason);
    // The element later failures name, e.g. ("mesh", 2); kind null: none.
    void setContext(const char* kind, size_t index) {
        contextKind = kind;
        contextIndex = index;
    }

    // Field readers: an absent member leaves `out` as it is and succeeds; a member of the wrong
    // type fails naming it.
    const JsonValue* arrayField(const JsonValue& object, const char* key);
    const JsonValue* objectField(const JsonValue& object, const char* key);
    bool numberField(const JsonValue& object, const char* key, float& out);  // finite only
    bool boolField(const JsonValue& object, const char* key, bool& out);
    bool stringField(const JsonValue& object, const char* key, std::string& out);
    bool textField(const JsonValue& object, const char* key, std::string_view& out);
    // A whole number in [0, limit); `what` names the list it indexes in the failure.
    bool indexField(const JsonValue& object, const char* key, size_t limit, const char* what,
                    std::int32_t& out);
    bool requiredIndex(const JsonValue& object, const char* key, size_t limit, const char* what,
                       std::int32_t& out);
    bool unsignedField(const JsonValue& object, const char* key, std::uint64_t& out);
    bool floatsField(const JsonValue& object, const char* key, float* out, size_t count);
    // The items of a top-level list ("meshes", ...): null when absent.
    const JsonValue* topList(const char* key);

    // Accessor data, checked against its views and buffers: count × components values.
    bool readFloats(std::int32_t accessor, std::vector<float>& out);
    bool readUnsigned(std::int32_t accessor, std::vector<std::uint32_t>& out);
    // The same floats written in place: element e at out + e × stride, which must have room.
    bool readFloatsInto(std::int32_t accessor, float* out, std::uint64_t stride);
    const GltfAccessor& accessor(std::int32_t index) const {
        return accessors[static_cast<size_t>(index)];
    }
    // Where an accessor's elements are stored, `stride` bytes apart, for reading them in place;
    // null when they need more than that (no buffer view, or sparse values).
    const std::uint8_t* storedElements(std::int32_t accessor, std::uint64_t& stride) const;
    // spend() for an accessor's values, a failure naming the accessor.
    bool spendOn(std::int32_t accessor, std::uint64_t values);
    // Takes `elements` values off the work budget; fails when the file asks for more than it
    // holds in proportion.
    bool spend(std::uint64_t elements);

    GltfContent& content;
    ResourceCache& textures;
    std::string path;
    std::string folder;  // the file's folder, with its separator; empty: the current one
    JsonDocument doc;
    std::string_view binChunk;
    bool hasBinChunk = false;
    // Buffers that are not the GLB chunk, kept while reading: data: URIs decoded, files read.
    std::vector<std::string> decodedBuffers;
    std::vector<os::FileBytes> bufferFiles;
    std::vector<std::string_view> buffers;
    std::vector<GltfBufferView> views;
    std::vector<GltfAccessor> accessors;
    // Per image: its bytes when it is embedded (in a buffer, or a data: URI decoded here).
    std::vector<std::string_view> embeddedImages;
    std::vector<std::string> decodedImages;
    std::vector<std::int32_t> textureImages;    // per glTF texture: its image, -1 none
    std::vector<std::int32_t> textureSamplers;  // per glTF texture: its sampler, -1 none
    std::vector<GltfTextureRef> samplers;       // the wrap and filter fields only
    std::uint64_t budget = 0;

  private:
    bool readSteps();
    bool checkAsset();
    template <typename Out, typename Convert>
    bool readAccessor(std::int32_t index, Out* out, std::uint64_t outStride, Convert convert);
    // The first element of an accessor with a buffer view, and the stride between elements.
    const std::uint8_t* viewElements(const GltfAccessor& a, std::uint64_t& stride) const;

    const char* contextKind = nullptr;
    size_t contextIndex = 0;
};

// The steps, in the order read() calls them.
bool readBuffers(GltfReader& reader);
bool readAccessors(GltfReader& reader);
bool readCamerasAndLights(GltfReader& reader);
bool readMaterials(GltfReader& reader);
bool readMeshes(GltfReader& reader);
bool readNodes(GltfReader& reader);
bool readSkins(GltfReader& reader);
bool readAnimations(GltfReader& reader);
bool readScenes(GltfReader& reader);
bool loadImages(GltfReader& reader);

// A value as a buffer stores it (little-endian, as glTF's buffers and this machine are), at any
// alignment.
template <typename T>
T loadStored(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// Whether no value is NaN or infinite, without a branch a value: key and vertex data run to
// megabytes.
inline bool allFinite(const std::vector<float>& values) {
    bool finite = true;
    for (const float value : values) {
        finite &= std::isfinite(value);
    }
    return finite;
}

// The engine's axes: z negated (see gltf_content.h).
inline Vector3 toEngine(float x, float y, float z) {
    return {x, y, -z};
}
gfx::Matrix matrixToEngine(const float* columnMajor);
