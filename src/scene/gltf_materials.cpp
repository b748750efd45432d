// glTF's metallic-roughness materials on the device's Blinn-Phong material, lit per pixel:
//
//   diffuse  = baseColorFactor.rgb × (1 − metallic)       (× the base colour texture)
//   specular = mix(0.04, baseColorFactor.rgb, metallic)    (dielectrics reflect 4 %)
//   power    = 2 / roughness⁴ − 2, clamped to 1 .. 512      (the Blinn-Phong lobe as wide as
//                                                            the GGX one of that roughness)
//   ambient  = diffuse                                      (lit by the layer's ambient key)
//   emissive = emissiveFactor (the device tints it with the base colour texture too); with an
//              emissive texture that texture instead, added on stage 1 as it is (the device
//              cannot scale it by the factor)
//   alpha    = baseColorFactor.a                            (× the texture's alpha)
//
// The metallic-roughness and normal textures and occlusion are not used. The base colour and
// emissive textures are bound with their samplers: wrapS/T as the addressing, the filters as
// given (linear with linear mip filtering when not given).

#include <algorithm>
#include <cmath>

#include "scene/gltf_scene.h"

namespace {

std::uint32_t addressOf(std::uint32_t wrap) {
    switch (wrap) {
        case 33071:
            return gfx::toValue(gfx::TextureAddress::Clamp);
        case 33648:
            return gfx::toValue(gfx::TextureAddress::Mirror);
        default:
            return gfx::toValue(gfx::TextureAddress::Wrap);
    }
}

// The texture of the reference with its sampler's addressing and filters.
GltfStageTexture stageTexture(const GltfTextureRef& ref, const GltfContent& content) {
    GltfStageTexture out;
    if (ref.image >= 0 && static_cast<std::size_t>(ref.image) < content.images.size()) {
        out.texture = content.images[static_cast<std::size_t>(ref.image)].texture;
    }
    out.addressU = addressOf(ref.wrapS);
    out.addressV = addressOf(ref.wrapT);
    const std::uint32_t point = gfx::toValue(gfx::TextureFilter::Point);
    const std::uint32_t linear = gfx::toValue(gfx::TextureFilter::Linear);
    const std::uint32_t none = gfx::toValue(gfx::TextureFilter::None);
    out.magFilter = ref.magFilter == 9728 ? point : linear;
    switch (ref.minFilter) {
        case 9728:  // NEAREST
            out.minFilter = point;
            out.mipFilter = none;
            break;
        case 9729:  // LINEAR
            out.minFilter = linear;
            out.mipFilter = none;
            break;
        case 9984:  // NEAREST_MIPMAP_NEAREST
            out.minFilter = point;
            out.mipFilter = point;
            break;
        case 9985:  // LINEAR_MIPMAP_NEAREST
            out.minFilter = linear;
            out.mipFilter = point;
            break;
        case 9986:  // NEAREST_MIPMAP_LINEAR
            out.minFilter = point;
            out.mipFilter = linear;
            break;
        default:  // LINEAR_MIPMAP_LINEAR or not given
            out.minFilter = linear;
            out.mipFilter = linear;
            break;
    }
    return out;
}

float clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

float finiteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

GltfRenderMaterial renderMaterialOf(const GltfMaterial& material, const GltfContent& content) {
    GltfRenderMaterial out;
    const float metallic = clamp01(finiteOr(material.metallicFactor, 1.0f));
    const float roughness = clamp01(finiteOr(material.roughnessFactor, 1.0f));
    const auto& base = material.baseColorFactor;
    const float alpha = clamp01(finiteOr(base[3], 1.0f));
    float diffuse[3];
    float specular[3];
    for (int i = 0; i < 3; ++i) {
        const float c = clamp01(finiteOr(base[i], 1.0f));
        diffuse[i] = c * (1.0f - metallic);
        specular[i] = 0.04f + (c - 0.04f) * metallic;
    }
    const float r4 = roughness * roughness * roughness * roughness;
    const float power = r4 > 0.0f ? std::clamp(2.0f / r4 - 2.0f, 1.0f, 512.0f) : 512.0f;
    gfx::Material& m = out.deviceMaterial;
    m.diffuse = {diffuse[0], diffuse[1], diffuse[2], alpha};
    m.ambient = m.diffuse;
    m.specular = {specular[0], specular[1], specular[2], alpha};
    m.emissive = {std::max(finiteOr(material.emissiveFactor[0], 0.0f), 0.0f),
                  std::max(finiteOr(material.emissiveFactor[1], 0.0f), 0.0f),
                  std::max(finiteOr(material.emissiveFactor[2], 0.0f), 0.0f), alpha};
    m.power = power;

    out.base = stageTexture(material.baseColorTexture, content);
    if (material.drawsEmissiveTexture()) {
        out.emissive = stageTexture(material.emissiveTexture, content);
        if (out.emissive.texture) {
            // The texture is the emission: the factor is not added a second time.
            m.emissive = {0.0f, 0.0f, 0.0f, alpha};
        }
    }
    out.alphaMode = material.alphaMode;
    const float cutoff = clamp01(finiteOr(material.alphaCutoff, 0.5f));
    out.alphaRef = static_cast<std::uint32_t>(std::lround(cutoff * 255.0f));
    out.doubleSided = material.doubleSided;
    return out;
}
