#pragma once
// The other readers the benchmarks measure against: lib3ds and assimp for 3DS, tinygltf and
// assimp for glTF, all optional. Each is
// built in only when CMake found it (bench/CMakeLists.txt); otherwise its functions report why it
// is missing and measure nothing. The engine never links them.

#include <memory>
#include <string>

namespace peers {

// Empty when lib3ds is built in; otherwise the reason, for the benchmark's skip message.
std::string lib3dsMissing();
std::string assimpMissing();
std::string tinygltfMissing();

// Each load returns the number of faces of every mesh read, or -1 when the reader failed.
// lib3ds_file_load: the library's own stdio reading.
long lib3dsLoadFile(const std::string& path);
// lib3ds_file_read through memory callbacks, on bytes already in memory.
long lib3dsLoadMemory(const std::string& bytes);
// Assimp::Importer::ReadFile without post-processing (3DS and glTF alike).
long assimpReadFile(const std::string& path);
// TinyGLTF::LoadASCIIFromFile or LoadBinaryFromFile (by the extension), images not decoded; the
// triangles of its triangle-list primitives. readyToDraw: followed by each primitive's
// interleaved vertex array and 32-bit index array, as an engine on tinygltf builds them.
long tinygltfLoad(const std::string& path, bool readyToDraw);

// A file opened with lib3ds for lib3ds_file_eval.
class Lib3dsScene {
  public:
    explicit Lib3dsScene(const std::string& path);
    ~Lib3dsScene();
    Lib3dsScene(const Lib3dsScene&) = delete;
    Lib3dsScene& operator=(const Lib3dsScene&) = delete;

    bool loaded() const;
    // Every node of the keyframer hierarchy.
    long nodeCount() const;
    // The last frame of the file's segment.
    float endFrame() const;
    void evaluate(float frame);

  private:
    struct File;
    std::unique_ptr<File> file;
};

}  // namespace peers
