/*
 * Looks textures up by name, binds them through the resource cache, and puts texture stages 0 and
 * 1 into a fixed modulating state. The state goes straight to the device, while texture bindings
 * go through the cache when there is one.
 */
#include "scene/scene_textures.h"

#include "platform/gfx/device.h"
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

void setModulatingStages(gfx::Device& device, ResourceCache* cache) {
    using gfx::TextureStageState;
    using gfx::toValue;
    // Modulating multiplies the two arguments: a texel of 0.5 under a diffuse value of 0.5 gives
    // 0.25.
    const std::uint32_t modulate = toValue(gfx::TextureOp::Modulate);
    device.setTextureStageState(0, TextureStageState::TexCoordIndex, 0);
    device.setTextureStageState(0, TextureStageState::ColorOp, modulate);
    device.setTextureStageState(0, TextureStageState::ColorArg1, toValue(gfx::TextureArg::Texture));
    device.setTextureStageState(0, TextureStageState::ColorArg2, toValue(gfx::TextureArg::Diffuse));
    device.setTextureStageState(0, TextureStageState::AlphaOp, modulate);
    device.setTextureStageState(0, TextureStageState::AlphaArg1, toValue(gfx::TextureArg::Texture));
    device.setTextureStageState(0, TextureStageState::AlphaArg2, toValue(gfx::TextureArg::Diffuse));
    const std::uint32_t disable = toValue(gfx::TextureOp::Disable);
    device.setTextureStageState(1, TextureStageState::ColorOp, disable);
    device.setTextureStageState(1, TextureStageState::AlphaOp, disable);
    // Unbinds on the device itself, because the cache call below does nothing when `cache` is
    // null.
    device.setTexture(0, nullptr);
    bindTexture(cache, 0, nullptr);
}
