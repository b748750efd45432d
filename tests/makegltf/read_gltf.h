#pragma once
// Reading what the glTF writer wrote with an independent reader (tinygltf), for the writer's
// tests: the model, the bytes of an accessor's elements, and the rules of glTF 2.0 that
// tinygltf itself does not check.

#include <tiny_gltf.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gltf_test {

// A fresh folder under the system's temporary one, removed with everything in it at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return dir; }

  private:
    std::string dir;
};

// Reads a .gltf or .glb file; false with tinygltf's errors and warnings in `messages` when it
// fails or warns.
bool readModel(const std::string& path, tinygltf::Model& model, std::string& messages);

// The bytes of each element of a non-sparse accessor, one after another (the view's stride
// left out); empty when the accessor does not fit its view and buffer.
std::string accessorBytes(const tinygltf::Model& model, int accessor);
// The accessor's floats, as accessorBytes holds them.
std::vector<float> accessorFloats(const tinygltf::Model& model, int accessor);
// Unsigned integer components of any size.
std::vector<std::uint32_t> accessorIntegers(const tinygltf::Model& model, int accessor);

// Each rule of glTF 2.0 on layout and references that the model breaks, one line each.
std::vector<std::string> layoutProblems(const tinygltf::Model& model);

}  // namespace gltf_test
