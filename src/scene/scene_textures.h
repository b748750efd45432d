#pragma once
// The scene's two uses of the texture cache: finding a loaded texture by name and binding one to
// a texture stage.

#include <cstdint>
#include <string>

class ResourceCache;
class Texture;

// The texture loaded under exactly that name, or none.
const Texture* findTexture(const ResourceCache& cache, const std::string& name);
// Binds the texture (or none) on the cache's device; nothing without a cache.
void bindTexture(ResourceCache* cache, std::uint32_t stage, const Texture* texture);
