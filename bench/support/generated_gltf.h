#pragma once
// The glTF scenes the glTF load benchmark generates with the project's glTF writer, written once
// into the build tree and reused afterwards.

#include <string>

namespace bench {

// About 27 MB: one mesh of 250 000 vertices and 500 000 triangles (positions, normals, texture
// coordinates, 32-bit indices) placed by 20 nodes. As .gltf with its .bin, or as .glb. The path,
// or empty when it cannot be written.
std::string generatedGltfMesh(bool glb);
// Animation-heavy: 1 000 nodes in chains of ten, each with translation, rotation and scale
// channels of 200 keys, on one small cube mesh.
std::string generatedGltfKeys();

}  // namespace bench
