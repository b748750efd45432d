// Meshes: each drawn primitive into one vertex list and a triangle list in the engine's axes,
// with flat normals (unwelded vertices) where the file gives none.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "gltf/gltf_reader.h"
#include "gltf/triangles.h"

namespace {

// What one primitive's attributes hold, as read from its accessors.
struct Attributes {
    // With normals the vertices are read in place from these accessors; without, the corners
    // are unwelded from positions and uvs read first.
    std::int32_t position = -1, normal = -1, uv = -1;
    // Positions and uvs are filled only when the file gives no normals; otherwise they stay empty
    // and readVertices goes back to the accessors. Weights hold four floats per vertex, or nothing
    // when absent.
    std::vector<float> positions, uvs, weights;
    // Four per vertex, present exactly when the weights are.
    std::vector<std::uint32_t> joints;
    // One entry per morph target in each list; an empty entry means the target does not change
    // that attribute.
    std::vector<std::vector<float>> targetPositions, targetNormals;
    // The number of elements in POSITION, which the other attributes have to match.
    std::uint32_t count = 0;
};

// The accessor of attribute `key` with `components` per element and the position's count; -1
// when absent.
bool attribute(GltfReader& reader, const JsonValue& attributes, const char* key,
               std::uint32_t components, std::uint32_t count, std::int32_t& accessor) {
    // Cleared first, so an absent key is seen as -1 whatever the caller's variable held.
    accessor = -1;
    if (!reader.indexField(attributes, key, reader.accessors.size(), "accessor", accessor)) {
        return false;
    }
    if (accessor < 0) {
        return true;
    }
    const GltfAccessor& a = reader.accessor(accessor);
    // A matrix accessor has more than one column and is refused even when its rows would fit.
    if (a.columns != 1 || a.rows != components) {
        return reader.fail(std::string(key) + " does not have " + std::to_string(components) +
                           " components");
    }
    // A count of 0 switches the check off; POSITION is read that way, because it is what sets the
    // count for the rest.
    if (count != 0 && a.count != count) {
        return reader.fail(std::string(key) + " has " + std::to_string(a.count) +
                           " elements, POSITION " + std::to_string(count));
    }
    return true;
}

bool readFloatAttribute(GltfReader& reader, const JsonValue& attributes, const char* key,
                        std::uint32_t components, std::uint32_t count, std::vector<float>& out) {
    std::int32_t accessor;
    if (!attribute(reader, attributes, key, components, count, accessor)) {
        return false;
    }
    // An absent attribute is a success that leaves the output untouched, so callers test for an
    // empty vector.
    return accessor < 0 || reader.readFloats(accessor, out);
}

bool readAttributes(GltfReader& reader, const JsonValue& primitive, const JsonValue& attributes,
                    std::int32_t texCoord, Attributes& out, size_t& targetCount) {
    // The caller has made sure that POSITION exists, so on success the accessor index can be used
    // at once below.
    if (!attribute(reader, attributes, "POSITION", 3, 0, out.position)) {
        return false;
    }
    out.count = reader.accessor(out.position).count;
    // A vertex has room for one uv pair, so only the set that the base colour texture reads is
    // loaded: texCoord 1 looks up TEXCOORD_1.
    const std::string uvKey = "TEXCOORD_" + std::to_string(texCoord);
    if (!attribute(reader, attributes, "NORMAL", 3, out.count, out.normal) ||
        !attribute(reader, attributes, uvKey.c_str(), 2, out.count, out.uv) ||
        !readFloatAttribute(reader, attributes, "WEIGHTS_0", 4, out.count, out.weights)) {
        return false;
    }
    // Flat normals need each corner's position and uv by index, so they are decoded into arrays
    // here. The finite check is made here too, because this path does not go through readVertices.
    if (out.normal < 0) {
        if (!reader.readFloats(out.position, out.positions) ||
            (out.uv >= 0 && !reader.readFloats(out.uv, out.uvs))) {
            return false;
        }
        if (!allFinite(out.positions)) {
            return reader.fail("POSITION holds a value that is not finite");
        }
    }
    std::int32_t joints;
    if (!attribute(reader, attributes, "JOINTS_0", 4, out.count, joints)) {
        return false;
    }
    if (joints >= 0 && !reader.readUnsigned(joints, out.joints)) {
        return false;
    }
    if (out.joints.empty() != out.weights.empty()) {
        return reader.fail("JOINTS_0 and WEIGHTS_0 come together");
    }
    // buildPrimitive narrows joints to 16 bits, so a larger number would silently turn into
    // another joint.
    for (const std::uint32_t joint : out.joints) {
        if (joint > 0xFFFF) {
            return reader.fail("JOINTS_0 holds a joint past 65535");
        }
    }
    const JsonValue* targets = reader.arrayField(primitive, "targets");
    if (!reader.error.empty()) {
        return false;
    }
    // Handed back to readMesh, which requires the same number from every drawn primitive.
    targetCount = targets ? targets->count : 0;
    out.targetPositions.resize(targetCount);
    out.targetNormals.resize(targetCount);
    for (std::uint32_t t = 0; t < targetCount; ++t) {
        const JsonValue& target = reader.doc.item(*targets, t);
        if (target.type != JsonType::Object) {
            return reader.fail("a morph target is not an object");
        }
        // Targets are checked against the primitive's vertex count, since buildPrimitive indexes
        // them with the same source vertex as the base attributes.
        if (!readFloatAttribute(reader, target, "POSITION", 3, out.count, out.targetPositions[t]) ||
            !readFloatAttribute(reader, target, "NORMAL", 3, out.count, out.targetNormals[t])) {
            return false;
        }
    }
    return true;
}

// Element i starts at float i * 3; the values pass through toEngine, so morph targets and
// flat-shaded positions end up in the engine's axes like the rest.
Vector3 vectorAt(const std::vector<float>& values, std::uint32_t i) {
    return toEngine(values[i * 3], values[i * 3 + 1], values[i * 3 + 2]);
}

// A float attribute's elements as stored; false when they need decoding (integers, sparse
// values, no buffer view). An absent attribute (-1) leaves `at` null.
struct StoredFloats {
    const std::uint8_t* at = nullptr;
    // Bytes from one element to the next, which may be more than the element's own size when
    // attributes are interleaved.
    std::uint64_t stride = 0;
};

bool storedFloats(const GltfReader& reader, std::int32_t accessor, StoredFloats& out) {
    if (accessor < 0) {
        // An absent attribute is no reason to leave the fast path; readVertices tests the null
        // pointer before it reads uvs.
        return true;
    }
    out.at = reader.storedElements(accessor, out.stride);
    // The fast loop loads plain floats, so any other component type has to take the decoding path.
    return out.at && reader.accessor(accessor).componentType == 5126;
}

// Positions, normals and uvs into the vertices (which have room for them) in the engine's axes,
// in one pass when all three are floats as stored, the bulk of every file.
bool readVertices(GltfReader& reader, const Attributes& in, std::vector<GltfVertex>& vertices) {
    StoredFloats position, normal, uv;
    if (storedFloats(reader, in.position, position) && storedFloats(reader, in.normal, normal) &&
        storedFloats(reader, in.uv, uv)) {
        // Widened to 64 bits so that 3 * n cannot wrap for a large count.
        const std::uint64_t n = in.count;
        // The cost is charged before the loop, so a refusal stops the work before any vertex is
        // read.
        if (!reader.spendOn(in.position, 3 * n) || !reader.spendOn(in.normal, 3 * n) ||
            (in.uv >= 0 && !reader.spendOn(in.uv, 2 * n))) {
            return false;
        }
        // Gathered over the whole loop and judged once afterwards, which keeps an early exit out
        // of the loop.
        bool finite = true;
        for (std::uint32_t i = 0; i < in.count; ++i) {
            const std::uint8_t* p = position.at + position.stride * i;
            const std::uint8_t* m = normal.at + normal.stride * i;
            GltfVertex& vertex = vertices[i];
            // The third component, 8 bytes in, changes sign: (1, 2, 3) in the file becomes (1, 2,
            // -3). This mirrors the model, which is why triangles are rewound elsewhere.
            vertex.position = {loadStored<float>(p), loadStored<float>(p + 4),
                               -loadStored<float>(p + 8)};
            vertex.normal = {loadStored<float>(m), loadStored<float>(m + 4),
                             -loadStored<float>(m + 8)};
            // Without a uv accessor u and v keep the values the vertex was created with.
            if (uv.at) {
                const std::uint8_t* t = uv.at + uv.stride * i;
                vertex.u = loadStored<float>(t);
                vertex.v = loadStored<float>(t + 4);
            }
            const Vector3 q = vertex.position;
            finite &= std::isfinite(q.x);
            finite &= std::isfinite(q.y);
            finite &= std::isfinite(q.z);
        }
        return finite || reader.fail("POSITION holds a value that is not finite");
    }
    // Any other types: each accessor decoded straight into the vertices, eight floats apart.
    static_assert(offsetof(GltfVertex, normal) == 12 && offsetof(GltfVertex, u) == 24);
    // Each vertex is taken as eight floats: position at 0, normal at 3 and uv at 6. A change to
    // GltfVertex has to keep this layout, or the offsets passed below no longer fit.
    float* floats = reinterpret_cast<float*>(vertices.data());
    if (!reader.readFloatsInto(in.position, floats, 8) ||
        !reader.readFloatsInto(in.normal, floats + 3, 8) ||
        (in.uv >= 0 && !reader.readFloatsInto(in.uv, floats + 6, 8))) {
        return false;
    }
    // readFloatsInto leaves the file's axes, so a second pass flips z in positions and normals to
    // match the fast path.
    for (GltfVertex& vertex : vertices) {
        const Vector3 p = vertex.position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            return reader.fail("POSITION holds a value that is not finite");
        }
        vertex.position.z = -p.z;
        vertex.normal.z = -vertex.normal.z;
    }
    return true;
}

// Fills the primitive from its attributes: vertex i of the list is source[i] (all vertices once
// when the file has normals, each corner on its own for flat normals).
bool buildPrimitive(GltfReader& reader, const Attributes& in, std::vector<std::uint32_t>& corners,
                    GltfPrimitive& out) {
    // Without normals each corner needs its own vertex, because two triangles sharing a point have
    // different face normals.
    const bool flat = in.normal < 0;
    out.hasNormals = !flat;
    // A square of 4 points and 6 indices keeps 4 vertices when it has normals and gets 6 when it
    // does not.
    const size_t count = flat ? corners.size() : in.count;
    // Maps a built vertex to the file's vertex. It reads corners only in the flat case, so moving
    // corners away in the other case does no harm.
    auto source = [&](size_t i) { return flat ? corners[i] : static_cast<std::uint32_t>(i); };
    // Has to come before readVertices, which writes into existing elements and does not grow the
    // list.
    out.vertices.resize(count);
    // A primitive with normals but no vertices takes neither branch, and its lists stay empty.
    if (!flat && count > 0) {
        if (!readVertices(reader, in, out.vertices)) {
            return false;
        }
        out.indices = std::move(corners);
    } else if (flat) {
        for (size_t i = 0; i < count; ++i) {
            const std::uint32_t s = corners[i];
            GltfVertex& vertex = out.vertices[i];
            vertex.position = vectorAt(in.positions, s);
            if (!in.uvs.empty()) {
                vertex.u = in.uvs[s * 2];
                vertex.v = in.uvs[s * 2 + 1];
            }
        }
        out.indices.resize(count);
        for (size_t i = 0; i + 2 < count; i += 3) {
            // The corners are already rewound, so the cross product of the engine's positions
            // in that order points out of the front face, as glTF's does.
            const Vector3 a = out.vertices[i].position;
            const Vector3 e1 = out.vertices[i + 1].position - a;
            const Vector3 e2 = out.vertices[i + 2].position - a;
            // With edges (1, 0, 0) and (0, 1, 0) this gives (0, 0, 1).
            Vector3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z,
                      e1.x * e2.y - e1.y * e2.x};
            const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            // A triangle with no area has a zero cross product; it gets a fixed unit normal, which
            // avoids dividing by zero.
            n = length > 0.0f ? (1.0f / length) * n : Vector3{0.0f, 1.0f, 0.0f};
            for (size_t k = 0; k < 3; ++k) {
                out.vertices[i + k].normal = n;
                // No vertex is shared any more, so the indices simply count up.
                out.indices[i + k] = static_cast<std::uint32_t>(i + k);
            }
        }
    }
    // readAttributes refuses joints without weights, so testing one of them is enough for both.
    if (!in.joints.empty()) {
        out.joints.resize(count);
        out.weights.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const std::uint32_t s = source(i);
            for (size_t k = 0; k < 4; ++k) {
                // The cast loses nothing, as joints past 65535 were refused earlier.
                out.joints[i][k] = static_cast<std::uint16_t>(in.joints[s * 4 + k]);
                out.weights[i][k] = in.weights[s * 4 + k];
            }
        }
    }
    out.targets.resize(in.targetPositions.size());
    for (size_t t = 0; t < out.targets.size(); ++t) {
        GltfMorphTarget& target = out.targets[t];
        for (const auto& [from, to] : {std::pair{&in.targetPositions[t], &target.positions},
                                       std::pair{&in.targetNormals[t], &target.normals}}) {
            // The target's own list stays empty too, which keeps an absent attribute distinct from
            // one full of zeros.
            if (from->empty()) {
                continue;
            }
            to->resize(count);
            for (size_t i = 0; i < count; ++i) {
                (*to)[i] = vectorAt(*from, source(i));
            }
        }
    }
    return true;
}

// A triangle list's corners from indices stored as T, each triangle rewound on the way; the
// largest index read, the incomplete last triangle's included.
template <typename T>
std::uint32_t rewoundList(const std::uint8_t* at, std::uint64_t stride, std::uint32_t count,
                          std::uint32_t* corners) {
    std::uint32_t most = 0;
    // Seven indices make two triangles: whole is 6 and the seventh is left over.
    const std::uint32_t whole = count / 3 * 3;
    for (std::uint32_t i = 0; i < whole; i += 3) {
        const std::uint32_t a = loadStored<T>(at + stride * i);
        const std::uint32_t b = loadStored<T>(at + stride * (i + 1));
        const std::uint32_t c = loadStored<T>(at + stride * (i + 2));
        // The last two corners change places, so 0, 1, 2 becomes 0, 2, 1. Flipping z reverses the
        // winding, and this swap restores which side is the front.
        corners[i] = a;
        corners[i + 1] = c;
        corners[i + 2] = b;
        most = std::max(most, std::max(a, std::max(b, c)));
    }
    // Leftover indices make no triangle but still count towards the maximum, so a bad one is not
    // overlooked.
    for (std::uint32_t i = whole; i < count; ++i) {
        most = std::max(most, std::uint32_t{loadStored<T>(at + stride * i)});
    }
    return most;
}

// A list of stored indices, the bulk of every file, in one pass; false when it needs the general
// path (other storage, or an index past the vertices, which that path names).
bool readStoredList(GltfReader& reader, std::int32_t indices, std::uint32_t vertexCount,
                    std::vector<std::uint32_t>& corners, bool& read) {
    // There are two results: the return value is false only on an error, while read says whether
    // corners is finished. True with read false sends readCorners on to the general path.
    read = false;
    std::uint64_t stride = 0;
    const std::uint8_t* at = reader.storedElements(indices, stride);
    const GltfAccessor& a = reader.accessor(indices);
    if (!at || (a.componentType != 5121 && a.componentType != 5123 && a.componentType != 5125)) {
        return true;
    }
    if (!reader.spendOn(indices, a.count)) {
        return false;
    }
    // Sized to whole triangles beforehand, because rewoundList writes through a bare pointer.
    corners.resize(a.count / 3 * 3);
    const std::uint32_t most =
        a.componentType == 5121   ? rewoundList<std::uint8_t>(at, stride, a.count, corners.data())
        : a.componentType == 5123 ? rewoundList<std::uint16_t>(at, stride, a.count, corners.data())
                                  : rewoundList<std::uint32_t>(at, stride, a.count, corners.data());
    // An empty list passes on its own test: its maximum is 0, which would fail against a primitive
    // with no vertices.
    read = a.count == 0 || most < vertexCount;
    return true;
}

// The primitive's triangles (mode 4, 5 or 6) as a list of corners in the engine's winding.
bool readCorners(GltfReader& reader, std::uint64_t mode, std::int32_t indices,
                 std::uint32_t vertexCount, std::vector<std::uint32_t>& corners) {
    std::vector<std::uint32_t> points;
    if (indices >= 0) {
        const GltfAccessor& a = reader.accessor(indices);
        if (a.rows != 1 || a.columns != 1) {
            return reader.fail("its indices are not scalars");
        }
        bool read = false;
        // Only separate triangles can be rewound three at a time; modes 5 and 6 go through the
        // points list and appendTriangles.
        if (mode == 4 && !readStoredList(reader, indices, vertexCount, corners, read)) {
            return false;
        }
        if (read) {
            return true;
        }
        if (!reader.readUnsigned(indices, points)) {
            return false;
        }
        // Later code uses these indices on the vertex arrays without checking them again, so a bad
        // one has to stop here.
        for (const std::uint32_t index : points) {
            if (index >= vertexCount) {
                return reader.fail("index " + std::to_string(index) + " is past the " +
                                   std::to_string(vertexCount) + " vertices");
            }
        }
    } else {
        // Without indices the vertices are taken in order, as if the file had listed 0, 1, 2 and
        // so on.
        points.resize(vertexCount);
        for (std::uint32_t i = 0; i < vertexCount; ++i) {
            points[i] = i;
        }
    }
    if (mode == 4) {
        // A list is rewound where it is.
        points.resize(points.size() / 3 * 3);
        // The size was cut to a multiple of three just above, so i + 2 stays inside the list.
        for (size_t i = 0; i < points.size(); i += 3) {
            std::swap(points[i + 1], points[i + 2]);
        }
        corners = std::move(points);
    } else {
        // Corners is still empty at this point, since the fast path that fills it runs for mode 4
        // alone.
        appendTriangles(static_cast<std::uint32_t>(mode), points, corners);
    }
    return true;
}

// Ends in one of three ways: false after an error, true with drawn false for a primitive skipped
// with a warning, and true with drawn set once it has been added to the mesh.
bool readPrimitive(GltfReader& reader, const JsonValue& primitive, size_t meshIndex,
                   size_t primitiveIndex, GltfMesh& mesh, size_t& targetCount, bool& drawn) {
    drawn = false;
    // Applies when the file gives no mode.
    std::uint64_t mode = 4;
    std::int32_t material = -1, indices = -1;
    if (!reader.unsignedField(primitive, "mode", mode) ||
        !reader.indexField(primitive, "material", reader.content.materials.size(), "material",
                           material) ||
        !reader.indexField(primitive, "indices", reader.accessors.size(), "accessor", indices)) {
        return false;
    }
    if (mode > 6) {
        return reader.fail("mode " + std::to_string(mode) + " is not a glTF mode");
    }
    const std::string where =
        "mesh " + std::to_string(meshIndex) + " primitive " + std::to_string(primitiveIndex);
    if (mode < 4) {
        reader.content.warnings.push_back(where + ": points and lines are not drawn");
        return true;
    }
    const JsonValue* attributes = reader.objectField(primitive, "attributes");
    // Separates attributes of the wrong type, where the reader has its error already, from
    // attributes that are absent, which get their own message below.
    if (!reader.error.empty()) {
        return false;
    }
    if (!attributes) {
        return reader.fail("a primitive has no attributes");
    }
    // Checked before readAttributes, which uses the POSITION accessor without testing for -1.
    if (!reader.doc.member(*attributes, "POSITION")) {
        reader.content.warnings.push_back(where + ": no POSITION, not drawn");
        return true;
    }
    // The materials have to be read before the meshes, both for this lookup and for the index
    // limit above.
    const std::int32_t texCoord =
        material >= 0
            ? reader.content.materials[static_cast<size_t>(material)].baseColorTexture.texCoord
            : 0;
    Attributes in;
    if (!readAttributes(reader, primitive, *attributes, texCoord, in, targetCount)) {
        return false;
    }
    std::vector<std::uint32_t> corners;
    if (!readCorners(reader, mode, indices, in.count, corners)) {
        return false;
    }
    // What is built is paid for too: unwelded corners copy every attribute and target.
    const std::uint64_t built = in.normal < 0 ? corners.size() : in.count;
    // Counts 8 floats for a vertex, 8 more for four joints and four weights, and 6 for each morph
    // target. With joints and 2 targets that is 28; for 100 vertices with normals and 300 corners
    // the charge is 300 + 2800 = 3100.
    const std::uint64_t perVertex = 8 + (in.joints.empty() ? 0 : 8) + 6 * targetCount;
    if (!reader.spend(corners.size() + built * perVertex)) {
        return false;
    }
    // Added only after the cost is accepted, so a refused primitive leaves no entry in the mesh.
    GltfPrimitive& out = mesh.primitives.emplace_back();
    out.material = material;
    if (!buildPrimitive(reader, in, corners, out)) {
        return false;
    }
    drawn = true;
    return true;
}

bool readMesh(GltfReader& reader, const JsonValue& object, size_t index, GltfMesh& mesh) {
    const JsonValue* primitives = reader.arrayField(object, "primitives");
    if (!reader.error.empty() || !reader.stringField(object, "name", mesh.name)) {
        return false;
    }
    if (!primitives || primitives->count == 0) {
        return reader.fail("it has no primitives");
    }
    // Skipped primitives add nothing, so this is an upper bound.
    mesh.primitives.reserve(primitives->count);
    size_t targets = 0;
    bool anyDrawn = false;
    for (std::uint32_t p = 0; p < primitives->count; ++p) {
        const JsonValue& primitive = reader.doc.item(*primitives, p);
        reader.setContext("mesh", index);
        if (primitive.type != JsonType::Object) {
            return reader.fail("a primitive is not an object");
        }
        size_t primitiveTargets = 0;
        bool drawn = false;
        if (!readPrimitive(reader, primitive, index, p, mesh, primitiveTargets, drawn)) {
            return false;
        }
        // Set again so that the message about morph targets names this mesh, whatever context the
        // reads above left behind.
        reader.setContext("mesh", index);
        // A skipped primitive reports 0 targets, and leaving it out here keeps it from clashing
        // with drawn ones that have some.
        if (!drawn) {
            continue;
        }
        // All primitives share the mesh's one list of weights, so their target counts must agree.
        // The first drawn primitive sets the number.
        if (anyDrawn && primitiveTargets != targets) {
            return reader.fail("its primitives have different numbers of morph targets");
        }
        targets = primitiveTargets;
        anyDrawn = true;
    }
    // Weights default to zero, and a mesh in which nothing is drawn has none.
    mesh.weights.assign(targets, 0.0f);
    const JsonValue* weights = reader.doc.member(object, "weights");
    if (weights) {
        // The length is checked before the read, because floatsField is given room for exactly
        // this many numbers.
        if (weights->type != JsonType::Array || weights->count != targets) {
            return reader.fail("weights does not give one number per morph target");
        }
        if (!reader.floatsField(object, "weights", mesh.weights.data(), targets)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Needs the accessors and materials in the reader already, since primitives refer to both by
// index.
bool readMeshes(GltfReader& reader) {
    const JsonValue* list = reader.topList("meshes");
    if (!reader.error.empty()) {
        return false;
    }
    const std::uint32_t count = list ? list->count : 0;
    // Meshes keep the file's order and places, even when none of their primitives is drawn, so an
    // index from the file still finds the right one.
    reader.content.meshes.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        reader.setContext("mesh", i);
        const JsonValue& object = reader.doc.item(*list, i);
        if (object.type != JsonType::Object) {
            return reader.fail("it is not an object");
        }
        if (!readMesh(reader, object, i, reader.content.meshes[i])) {
            return false;
        }
    }
    return true;
}
