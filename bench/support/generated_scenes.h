#pragma once
// The scenes the load and evaluation benchmarks generate with the project's 3DS writer, so that
// large files need not be stored: written once into the build tree, reused afterwards.

#include <string>

namespace bench {

// About 25 MB of meshes (two of them with more than 32 767 faces and vertices), each with a
// node of a hundred keys per track. The path of the file, written if it is absent; empty when it
// cannot be written.
std::string generatedMeshScene();
// Keyframe-heavy: 150 nodes (50 of them instances) in chains of five, a thousand keys on each of
// their position, rotation and scale tracks, on small meshes.
std::string generatedKeyScene();

}  // namespace bench
