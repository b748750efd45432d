#pragma once
// The 3DS files the load and evaluation benchmarks read, and what our loader made of them.

#include <string>
#include <vector>

class ResourceCache;
class SceneContent;

namespace bench {

struct SceneFile {
    std::string label;  // for the table: the name and the size
    std::string path;   // empty when a generated scene could not be written
};

// The two generated scenes, then every corpus file above 100 KB.
std::vector<SceneFile> loadFiles();
// The two generated scenes, then the corpus files with the largest keyframer hierarchies.
std::vector<SceneFile> evaluationFiles();

// The whole file as bytes; empty when it cannot be read.
std::string readBytes(const std::string& path);
long fileSize(const std::string& path);

// A texture folder that does not exist: with missing textures allowed, a scene loads with white
// stand-ins.
inline constexpr const char* kNoTextures = "/nuppeliko-bench-no-textures/";
// Fills the cache with a stand-in for every image the file names, as a cache holds the images of
// a scene loaded before, so that a load takes them from there and reads only the 3DS file.
void holdTexturesOf(const std::string& path, ResourceCache& textures);
// Faces of every mesh, and every node of the hierarchy.
long faceCount(const SceneContent& content);
long nodeCount(const SceneContent& content);

}  // namespace bench
