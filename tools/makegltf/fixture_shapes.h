#pragma once
// The shapes the standard fixtures are made of (fixtures.h describes them).

#include <array>
#include <cstdint>
#include <vector>

#include "gltf_document.h"

namespace makegltf {

struct MeshData {
    std::vector<float> positions, normals, uvs;  // 3, 3 and 2 floats per vertex
    std::vector<std::uint32_t> indices;
};

using Axis = std::array<float, 3>;

// A square with sides 2 × half along `across` and `up` (across × up is its normal) around
// `center`, counter-clockwise seen from the front, texture v = 0 at the top.
void addSquare(MeshData& data, Axis center, Axis across, Axis up, float half);
// The cube from -0.5 to 0.5: 24 vertices, 36 indices.
MeshData cube();
// A square from -0.5 to 0.5 in the XY plane facing +Z.
MeshData unitQuad();

enum class Layout { Separate, Interleaved };
// The mesh's accessors and a mesh of one triangle primitive; returns the mesh's index.
int addMesh(Document& doc, const MeshData& data, int material, Layout layout, const char* name);

}  // namespace makegltf
