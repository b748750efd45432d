#pragma once
// The glTF 2.0 import: a .gltf or .glb file into a GltfContent.
//
//   GltfContent content;
//   if (!loadGltf(content, "tavara//ship.glb", textures)) ...;   // the error was shown

#include <string_view>

class GltfContent;
class ResourceCache;

// Reads the file at path with its buffers and images (relative URIs beside it, data: URIs, the
// GLB binary chunk), its images into `textures`; .gltf or .glb is told by the content. False
// after one message naming the file and the reason when the file cannot be read, is not valid
// glTF 2.0, or an image fails to load; `content` then holds what was read so far and is not to
// be drawn. Without a device in `textures` no image is loaded.
bool loadGltf(GltfContent& content, std::string_view path, ResourceCache& textures);
