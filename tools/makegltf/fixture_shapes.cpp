/*
 * Builds meshes out of squares and stores them in a glTF document. Each addSquare call appends
 * four vertices and two triangles to the arrays it is given, so the six sides of the cube can
 * share one MeshData. addMesh then turns the arrays into accessors and adds a mesh that refers to
 * them by index.
 */
#include "fixture_shapes.h"

namespace makegltf {

void addSquare(MeshData& data, Axis center, Axis across, Axis up, float half) {
    // The cross product is not normalised, so across and up must be perpendicular unit vectors:
    // (1, 0, 0) and (0, 1, 0) give (0, 0, 1).
    const Axis normal = {across[1] * up[2] - across[2] * up[1],
                         across[2] * up[0] - across[0] * up[2],
                         across[0] * up[1] - across[1] * up[0]};
    // Taken before the new vertices go in: the cube's second side starts at 12 / 3 = 4 and gets
    // indices 4, 5, 6, 4, 6, 7.
    const auto first = static_cast<std::uint32_t>(data.positions.size() / 3);
    constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& corner : kCorners) {
        for (int k = 0; k < 3; ++k) {
            data.positions.push_back(center[k] +
                                     half * (corner[0] * across[k] + corner[1] * up[k]));
            data.normals.push_back(normal[k]);
        }
        data.uvs.push_back((corner[0] + 1) / 2);
        data.uvs.push_back((1 - corner[1]) / 2);
    }
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        data.indices.push_back(first + i);
    }
}

MeshData cube() {
    MeshData data;
    // Corners are repeated for each side because the normals differ. Across × up must point
    // outwards, or the side's normal and winding both turn inwards.
    addSquare(data, {0.5f, 0, 0}, {0, 0, -1}, {0, 1, 0}, 0.5f);
    addSquare(data, {-0.5f, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0.5f);
    addSquare(data, {0, 0.5f, 0}, {1, 0, 0}, {0, 0, -1}, 0.5f);
    addSquare(data, {0, -0.5f, 0}, {1, 0, 0}, {0, 0, 1}, 0.5f);
    addSquare(data, {0, 0, 0.5f}, {1, 0, 0}, {0, 1, 0}, 0.5f);
    addSquare(data, {0, 0, -0.5f}, {-1, 0, 0}, {0, 1, 0}, 0.5f);
    return data;
}

MeshData unitQuad() {
    MeshData data;
    addSquare(data, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.5f);
    return data;
}

int addMesh(Document& doc, const MeshData& data, int material, Layout layout, const char* name) {
    Primitive primitive{.material = material};
    if (layout == Layout::Interleaved) {
        const std::vector<int> made = doc.addInterleaved({{AccessorType::Vec3, data.positions},
                                                          {AccessorType::Vec3, data.normals},
                                                          {AccessorType::Vec2, data.uvs}});
        primitive.attributes = {
            {"POSITION", made[0]}, {"NORMAL", made[1]}, {"TEXCOORD_0", made[2]}};
    } else {
        primitive.attributes = {
            {"POSITION",
             doc.addFloats(AccessorType::Vec3, data.positions, kArrayBuffer, MinMax::Yes)},
            {"NORMAL", doc.addFloats(AccessorType::Vec3, data.normals, kArrayBuffer)},
            {"TEXCOORD_0", doc.addFloats(AccessorType::Vec2, data.uvs, kArrayBuffer)}};
    }
    // Sixteen-bit indices limit a mesh to 65535 vertices, since glTF reserves the index 65535.
    primitive.indices = doc.addIndices(ComponentType::UnsignedShort, data.indices);
    doc.meshes.push_back({.name = name, .primitives = {primitive}});
    return static_cast<int>(doc.meshes.size() - 1);
}

}  // namespace makegltf
