// Skins: their joints and inverse bind matrices, in the engine's axes.

#include <cmath>

#include "gltf/gltf_reader.h"

namespace {

// Reads one skin. The skin must be an element of reader.content.skins, because its number is
// worked out from its address, and the nodes and accessors must already be loaded for the range
// checks.
bool readSkin(GltfReader& reader, const JsonValue& object, GltfSkin& skin) {
    const JsonValue* joints = reader.arrayField(object, "joints");
    // Staying at -1 means the skin gives no matrices.
    std::int32_t matrices = -1;
    if (!reader.error.empty() || !reader.stringField(object, "name", skin.name) ||
        !reader.indexField(object, "inverseBindMatrices", reader.accessors.size(), "accessor",
                           matrices)) {
        return false;
    }
    if (!joints || joints->count == 0) {
        return reader.fail("it has no joints");
    }
    const size_t nodeCount = reader.content.nodes.size();
    skin.joints.resize(joints->count);
    for (std::uint32_t j = 0; j < joints->count; ++j) {
        const JsonValue& item = reader.doc.item(*joints, j);
        if (item.type != JsonType::Number || !(item.number >= 0.0) ||
            item.number >= static_cast<double>(nodeCount) ||
            item.number != std::floor(item.number)) {
            return reader.fail("joints names a node that does not exist");
        }
        // File order is kept, because the joint numbers in a mesh are positions in this list and
        // not node numbers.
        skin.joints[j] = static_cast<std::int32_t>(item.number);
    }
    // Identity is what glTF prescribes when the matrices are left out, so every joint has a matrix
    // even on the early return.
    skin.inverseBindMatrices.assign(joints->count, gfx::identity());
    if (matrices < 0) {
        return true;
    }
    const GltfAccessor& a = reader.accessor(matrices);
    if (a.rows != 4 || a.columns != 4 || a.componentType != 5126) {
        return reader.fail("inverseBindMatrices is not an accessor of float MAT4");
    }
    // Surplus matrices are accepted and ignored; only the first joints->count are used.
    if (a.count < joints->count) {
        return reader.fail("inverseBindMatrices has fewer matrices than there are joints");
    }
    std::vector<float> values;
    const std::int32_t self = static_cast<std::int32_t>(&skin - reader.content.skins.data());
    if (!reader.readFloats(matrices, values)) {
        return false;
    }
    // Set again after readFloats, so that the failure below names this skin whatever context that
    // call left behind.
    reader.setContext("skin", static_cast<size_t>(self));
    for (size_t j = 0; j < joints->count; ++j) {
        for (size_t k = 0; k < 16; ++k) {
            // Checked before conversion, so no infinity or NaN reaches the stored matrices. Each
            // joint owns 16 consecutive floats: joint 2 starts at values[32].
            if (!std::isfinite(values[j * 16 + k])) {
                return reader.fail("an inverse bind matrix holds a value that is not finite");
            }
        }
        skin.inverseBindMatrices[j] = matrixToEngine(&values[j * 16]);
    }
    return true;
}

// The joints a skinned node's mesh names must be joints of the node's skin.
bool checkSkinnedMeshes(GltfReader& reader) {
    // This can run only once all skins are read, as it needs their joint counts. A node lacking
    // either a skin or a mesh has nothing to compare. With 3 joints the numbers 0 to 2 pass, and
    // every slot is tested without regard to its weight.
    const GltfContent& content = reader.content;
    for (size_t n = 0; n < content.nodes.size(); ++n) {
        const GltfNode& node = content.nodes[n];
        if (node.skin < 0 || node.mesh < 0) {
            continue;
        }
        const size_t joints = content.skins[static_cast<size_t>(node.skin)].joints.size();
        for (const GltfPrimitive& primitive :
             content.meshes[static_cast<size_t>(node.mesh)].primitives) {
            for (const auto& slots : primitive.joints) {
                for (const std::uint16_t joint : slots) {
                    if (joint >= joints) {
                        reader.setContext("node", n);
                        return reader.fail("its mesh names joint " + std::to_string(joint) +
                                           ", past the " + std::to_string(joints) +
                                           " joints of its skin");
                    }
                }
            }
        }
    }
    return true;
}

}  // namespace

bool readSkins(GltfReader& reader) {
    const JsonValue* list = reader.topList("skins");
    if (!reader.error.empty()) {
        return false;
    }
    const std::uint32_t count = list ? list->count : 0;
    // Sized once before the loop: readSkin subtracts the vector's data pointer from its skin's
    // address, so the elements must not move meanwhile.
    reader.content.skins.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        reader.setContext("skin", i);
        const JsonValue& object = reader.doc.item(*list, i);
        if (object.type != JsonType::Object) {
            return reader.fail("it is not an object");
        }
        if (!readSkin(reader, object, reader.content.skins[i])) {
            return false;
        }
    }
    return checkSkinnedMeshes(reader);
}
