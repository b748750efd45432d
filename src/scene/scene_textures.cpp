#include "scene/scene_textures.h"

#include "resources/resource_cache.h"

const Texture* findTexture(const std::string& name) {
    // Every resource of the cache is a texture.
    return static_cast<const Texture*>(ResourceCache::find(resourceCache.resources, name));
}

void bindTexture(std::uint32_t stage, const Texture* texture) {
    resourceCache.bindTexture(stage, texture);
}
