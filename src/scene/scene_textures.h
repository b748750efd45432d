#pragma once
// The scene's uses of the texture cache: finding a loaded texture by name, binding one to a
// texture stage, and the stages both scene formats draw with.

#include <cstdint>
#include <string>

class ResourceCache;
class Texture;
namespace gfx {
class Device;
}

// The texture loaded under exactly that name, or none.
const Texture* findTexture(const ResourceCache& cache, const std::string& name);
// Binds the texture (or none) on the cache's device; nothing without a cache.
void bindTexture(ResourceCache* cache, std::uint32_t stage, const Texture* texture);
// Stage 0 takes its own coordinate set and modulates the texture by the lit colour, colour and
// alpha alike; stage 1 is off; no texture is bound (on the device nor in the cache).
void setModulatingStages(gfx::Device& device, ResourceCache* cache);
