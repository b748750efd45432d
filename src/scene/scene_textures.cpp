#include "scene/scene_textures.h"

#include "resources/resource_cache.h"

const Texture* findTexture(const ResourceCache& cache, const std::string& name) {
    // Every resource of the cache is a texture.
    return static_cast<const Texture*>(ResourceCache::find(cache.resources, name));
}

void bindTexture(ResourceCache* cache, std::uint32_t stage, const Texture* texture) {
    if (cache) {
        cache->bindTexture(stage, texture);
    }
}
