#pragma once
// The 3DS import: a file into a SceneContent.
//
//   SceneContent content;
//   if (!load3ds(content, "tavara//scene.3ds", 0.1f, textures)) ...;   // the error was shown

#include <string_view>

class ResourceCache;
class SceneContent;

// Reads the file at path with every position-like value multiplied by scale, then the pass after
// the walk (textures into `textures`, pivots and normals, targets, hierarchy). False when the file
// cannot be opened or does not start with the main chunk (after "3DS file %s not found!", with the
// reason on standard error for a file that is no 3DS file) or a texture fails to load.
bool load3ds(SceneContent& content, std::string_view path, float scale, ResourceCache& textures);
