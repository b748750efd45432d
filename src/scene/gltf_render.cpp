// Drawing a glTF scene: the shared buffers filled once, and every frame per-pixel lighting, the
// punctual lights, the camera and the batches, opaque and masked ones before blended ones.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "scene/gltf_scene.h"
#include "scene/scene_textures.h"

using gfx::RenderState;
using gfx::TextureStageState;
using gfx::toValue;

namespace {

constexpr std::uint32_t kVertexSize = sizeof(GltfVertex);
// 1 / (683 lm/W x pi): see setLights.
constexpr float kRadiancePerPhotometricUnit = 1.0f / (683.0f * 3.14159265f);

std::size_t toIndex(std::int32_t index) {
    return static_cast<std::size_t>(index);
}

gfx::Vector3 row(const gfx::Matrix& m, int i) {
    return {m.m[i][0], m.m[i][1], m.m[i][2]};
}

// Left-handed, depth 0..1, the far plane at infinity: what perspectiveFovLH tends to as zFar
// grows.
gfx::Matrix infinitePerspective(float fovY, float aspect, float zNear) {
    gfx::Matrix m = gfx::perspectiveFovLH(fovY, aspect, zNear, 2.0f * zNear);
    m.m[2][2] = 1.0f;
    m.m[3][2] = -zNear;
    return m;
}

void bindStage(gfx::Device& device, ResourceCache* textures, std::uint32_t stage,
               const GltfStageTexture& texture) {
    device.setTextureStageState(stage, TextureStageState::AddressU, texture.addressU);
    device.setTextureStageState(stage, TextureStageState::AddressV, texture.addressV);
    device.setTextureStageState(stage, TextureStageState::MagFilter, texture.magFilter);
    device.setTextureStageState(stage, TextureStageState::MinFilter, texture.minFilter);
    device.setTextureStageState(stage, TextureStageState::MipFilter, texture.mipFilter);
    bindTexture(textures, stage, texture.texture);
}

// The stage as the device starts it: off, texture and current as its arguments, reading its
// own coordinate set, wrapped, point filtered, nothing bound.
void turnStageOff(gfx::Device& device, ResourceCache* textures, std::uint32_t stage) {
    const std::uint32_t texture = toValue(gfx::TextureArg::Texture);
    const std::uint32_t current = toValue(gfx::TextureArg::Current);
    device.setTextureStageState(stage, TextureStageState::ColorOp,
                                toValue(gfx::TextureOp::Disable));
    device.setTextureStageState(stage, TextureStageState::ColorArg1, texture);
    device.setTextureStageState(stage, TextureStageState::ColorArg2, current);
    device.setTextureStageState(stage, TextureStageState::AlphaOp,
                                toValue(gfx::TextureOp::Disable));
    device.setTextureStageState(stage, TextureStageState::AlphaArg1, texture);
    device.setTextureStageState(stage, TextureStageState::AlphaArg2, current);
    device.setTextureStageState(stage, TextureStageState::TexCoordIndex, stage);
    device.setTextureStageState(stage, TextureStageState::AddressU,
                                toValue(gfx::TextureAddress::Wrap));
    device.setTextureStageState(stage, TextureStageState::AddressV,
                                toValue(gfx::TextureAddress::Wrap));
    device.setTextureStageState(stage, TextureStageState::MagFilter,
                                toValue(gfx::TextureFilter::Point));
    device.setTextureStageState(stage, TextureStageState::MinFilter,
                                toValue(gfx::TextureFilter::Point));
    device.setTextureStageState(stage, TextureStageState::MipFilter,
                                toValue(gfx::TextureFilter::None));
    bindTexture(textures, stage, nullptr);
}

gfx::Matrix orthographic(float xmag, float ymag, float zNear, float zFar) {
    gfx::Matrix m{};
    m.m[0][0] = 1.0f / xmag;
    m.m[1][1] = 1.0f / ymag;
    m.m[2][2] = 1.0f / (zFar - zNear);
    m.m[3][2] = -zNear / (zFar - zNear);
    m.m[3][3] = 1.0f;
    return m;
}

float positiveOr(float value, float fallback) {
    return std::isfinite(value) && value > 0.0f ? value : fallback;
}

}  // namespace

bool GltfScene::findCamera(std::string_view name) {
    const std::int32_t node = content.findCameraNode(name);
    if (node < 0) {
        return false;
    }
    cameraNode = node;
    return true;
}

void GltfScene::prepare(gfx::Device& device) {
    const std::uint64_t vertexSize = std::uint64_t{kVertexSize} * vertexCount;
    const std::uint64_t indexSize = std::uint64_t{sizeof(std::uint32_t)} * indexCount;
    if (vertexSize > UINT32_MAX || indexSize > UINT32_MAX) {
        return;  // beyond what a device buffer holds: nothing is drawn
    }
    const auto vertexBytes = static_cast<std::uint32_t>(vertexSize);
    const auto indexBytes = static_cast<std::uint32_t>(indexSize);
    const std::uint32_t usage =
        gfx::kUsageWriteOnly | (deformedVertexCount > 0 ? gfx::kUsageDynamic : 0u);
    vertexBuffer = device.createVertexBuffer(vertexBytes, usage, gfx::kFvfMesh, gfx::Pool::Default);
    indexBuffer = device.createIndexBuffer(indexBytes, gfx::kUsageWriteOnly, gfx::Format::Index32,
                                           gfx::Pool::Default);
    void* vertexData = nullptr;
    void* indexData = nullptr;
    const bool locked =
        vertexBuffer && indexBuffer && vertexBuffer->lock(0, vertexBytes, &vertexData) &&
        (indexBuffer->lock(0, indexBytes, &indexData) || (vertexBuffer->unlock(), false));
    if (!locked) {
        // Nothing to draw (no triangles), or the device refused: no buffer is left half made.
        vertexBuffer.reset();
        indexBuffer.reset();
        return;
    }
    auto* vertices = static_cast<GltfVertex*>(vertexData);
    auto* indices = static_cast<std::uint32_t*>(indexData);
    for (const GltfBatch& batch : batches) {
        const GltfPrimitive& primitive = *batch.primitive;
        // Rigid batches of one primitive share their place; writing it again writes the same.
        std::copy(primitive.vertices.begin(), primitive.vertices.end(),
                  vertices + batch.baseVertex);
        if (batch.backBaseVertex != batch.baseVertex) {
            GltfVertex* back = vertices + batch.backBaseVertex;
            for (const GltfVertex& vertex : primitive.vertices) {
                GltfVertex reversed = vertex;
                reversed.normal = -1.0f * vertex.normal;
                *back++ = reversed;
            }
        }
        std::copy(primitive.indices.begin(), primitive.indices.end(), indices + batch.firstIndex);
    }
    vertexBuffer->unlock();
    indexBuffer->unlock();
    deformVertices();
}

void GltfScene::render(gfx::Device& device, std::uint32_t ambientArgb) {
    device.setRenderState(RenderState::PixelLighting, 1);
    device.setRenderState(RenderState::Lighting, 1);
    device.setRenderState(RenderState::SpecularEnable, 1);
    device.setRenderState(RenderState::Ambient, ambientArgb);
    device.setVertexShader(gfx::kFvfMesh);
    device.setRenderState(RenderState::ZEnable, 1);
    device.setRenderState(RenderState::NormalizeNormals, 1);

    setModulatingStages(device, textures);

    setLights(device);
    setCamera(device);
    if (vertexBuffer && indexBuffer) {
        device.setStreamSource(0, vertexBuffer.get(), kVertexSize);
        for (const GltfBatch& batch : batches) {
            drawBatch(device, batch);
        }
    }

    // What the 3DS scenes and the pictures rely on being at its default.
    device.setRenderState(RenderState::AlphaBlendEnable, 0);
    device.setRenderState(RenderState::AlphaTestEnable, 0);
    device.setRenderState(RenderState::AlphaFunc, toValue(gfx::Compare::Always));
    device.setRenderState(RenderState::AlphaRef, 0);
    device.setRenderState(RenderState::ZWriteEnable, 1);
    device.setRenderState(RenderState::CullMode, toValue(gfx::Cull::CounterClockwise));
    device.setTextureStageState(0, TextureStageState::AddressU, toValue(gfx::TextureAddress::Wrap));
    device.setTextureStageState(0, TextureStageState::AddressV, toValue(gfx::TextureAddress::Wrap));
    turnStageOff(device, textures, 1);
    device.setRenderState(RenderState::NormalizeNormals, 0);
    device.setRenderState(RenderState::Ambient, 0);
    device.setRenderState(RenderState::PixelLighting, 0);
}

// KHR_lights_punctual: a light at its node's world position, shining along the node's +z in the
// engine's axes (glTF's -z), the colour scaled by the intensity; the device's per-pixel lighting
// applies glTF's inverse-square fall-off, limited by the range. Intensities are photometric
// (candela, lux), as Blender's exporter writes them by default: 683 lm to the watt and the
// Lambert 1 / pi turn them into the radiance Blender itself shows, so a white surface 5 m under
// a 1000 W point light has the brightness 1 / (4 pi^2 x 25) x 1000 in both.
void GltfScene::setLights(gfx::Device& device) {
    for (std::uint32_t i = 0; i < gfx::kMaxLights; ++i) {
        device.lightEnable(i, false);
    }
    std::uint32_t index = 0;
    for (std::int32_t node : lightNodes) {
        const GltfLight& source = content.lights[toIndex(content.nodes[toIndex(node)].light)];
        const gfx::Matrix& m = world[toIndex(node)];
        gfx::Light light;
        switch (source.type) {
            case GltfLightType::Directional:
                light.type = gfx::LightType::Directional;
                break;
            case GltfLightType::Point:
                light.type = gfx::LightType::Point;
                break;
            case GltfLightType::Spot:
                light.type = gfx::LightType::Spot;
                break;
        }
        const float strength = source.intensity * kRadiancePerPhotometricUnit;
        const float r = source.color[0] * strength;
        const float g = source.color[1] * strength;
        const float b = source.color[2] * strength;
        light.diffuse = {r, g, b, 1.0f};
        light.specular = {r, g, b, 1.0f};
        light.ambient = {0.0f, 0.0f, 0.0f, 0.0f};
        light.position = row(m, 3);
        light.direction = gfx::normalize(row(m, 2));
        light.range = source.range > 0.0f ? source.range : FLT_MAX;
        light.attenuation2 = 1.0f;
        light.falloff = 1.0f;
        light.theta = 2.0f * source.innerConeAngle;
        light.phi = 2.0f * source.outerConeAngle;
        device.setLight(index, light);
        device.lightEnable(index, true);
        ++index;
    }
}

// The camera node looks along its +z with +y up, as a left-handed view does, so the view is the
// inverse of its world matrix (its scale left out). The aspect is the viewport's, not the file's
// aspectRatio, so that the picture fills the layer; a perspective camera without zfar gets an
// infinite far plane.
void GltfScene::setCamera(gfx::Device& device) {
    if (cameraNode < 0) {
        return;
    }
    const GltfNode& node = content.nodes[toIndex(cameraNode)];
    const GltfCamera& camera = content.cameras[toIndex(node.camera)];
    const gfx::Viewport viewport = device.viewport();
    const float aspect = viewport.height != 0 ? static_cast<float>(viewport.width) /
                                                    static_cast<float>(viewport.height)
                                              : 1.0f;
    const float zNear = positiveOr(camera.znear, 0.1f);
    gfx::Matrix projection;
    if (camera.orthographic) {
        const float zFar =
            camera.zfar > zNear && std::isfinite(camera.zfar) ? camera.zfar : zNear + 1000.0f;
        projection =
            orthographic(positiveOr(camera.xmag, 1.0f), positiveOr(camera.ymag, 1.0f), zNear, zFar);
    } else {
        const float fovY = std::clamp(positiveOr(camera.yfov, 0.8f), 0.001f, 3.1f);
        projection = camera.zfar > zNear && std::isfinite(camera.zfar)
                         ? gfx::perspectiveFovLH(fovY, aspect, zNear, camera.zfar)
                         : infinitePerspective(fovY, aspect, zNear);
    }
    // Without its scale: a scaled camera node would stretch the picture.
    gfx::Matrix eye = world[toIndex(cameraNode)];
    for (int i = 0; i < 3; ++i) {
        const gfx::Vector3 axis = gfx::normalize(row(eye, i));
        eye.m[i][0] = axis.x;
        eye.m[i][1] = axis.y;
        eye.m[i][2] = axis.z;
    }
    gfx::Matrix view = gfx::identity();
    gfx::inverse(eye, view);
    device.setTransform(gfx::TransformState::Projection, projection);
    device.setTransform(gfx::TransformState::View, view);
}

void GltfScene::drawBatch(gfx::Device& device, const GltfBatch& batch) {
    if (batch.triangleCount == 0) {
        return;
    }
    const GltfRenderMaterial& material = materials[batch.material];
    switch (material.alphaMode) {
        case GltfAlphaMode::Opaque:
            device.setRenderState(RenderState::AlphaBlendEnable, 0);
            device.setRenderState(RenderState::AlphaTestEnable, 0);
            device.setRenderState(RenderState::ZWriteEnable, 1);
            break;
        case GltfAlphaMode::Mask:
            device.setRenderState(RenderState::AlphaBlendEnable, 0);
            device.setRenderState(RenderState::AlphaTestEnable, 1);
            device.setRenderState(RenderState::AlphaRef, material.alphaRef);
            device.setRenderState(RenderState::AlphaFunc, toValue(gfx::Compare::GreaterEqual));
            device.setRenderState(RenderState::ZWriteEnable, 1);
            break;
        case GltfAlphaMode::Blend:
            device.setRenderState(RenderState::AlphaTestEnable, 0);
            device.setRenderState(RenderState::SrcBlend, toValue(gfx::Blend::SrcAlpha));
            device.setRenderState(RenderState::DestBlend, toValue(gfx::Blend::InvSrcAlpha));
            device.setRenderState(RenderState::AlphaBlendEnable, 1);
            device.setRenderState(RenderState::ZWriteEnable, 0);
            break;
    }
    device.setMaterial(material.deviceMaterial);
    bindStage(device, textures, 0, material.base);
    if (material.emissive.texture) {
        // The emission added to what stage 0 made; the vertices' one coordinate set.
        device.setTextureStageState(1, TextureStageState::TexCoordIndex, 0);
        device.setTextureStageState(1, TextureStageState::ColorOp, toValue(gfx::TextureOp::Add));
        device.setTextureStageState(1, TextureStageState::ColorArg1,
                                    toValue(gfx::TextureArg::Texture));
        device.setTextureStageState(1, TextureStageState::ColorArg2,
                                    toValue(gfx::TextureArg::Current));
        device.setTextureStageState(1, TextureStageState::AlphaOp,
                                    toValue(gfx::TextureOp::SelectArg1));
        device.setTextureStageState(1, TextureStageState::AlphaArg1,
                                    toValue(gfx::TextureArg::Current));
        bindStage(device, textures, 1, material.emissive);
    } else {
        // Off is enough between batches; render() puts the rest of the stage back at the end.
        device.setTextureStageState(1, TextureStageState::ColorOp,
                                    toValue(gfx::TextureOp::Disable));
        device.setTextureStageState(1, TextureStageState::AlphaOp,
                                    toValue(gfx::TextureOp::Disable));
        bindTexture(textures, 1, nullptr);
    }

    const gfx::Matrix& m = world[toIndex(batch.node)];
    device.setTransform(gfx::TransformState::World, m);
    // A mirroring matrix turns the screen winding of every face over: the faces to keep are then
    // the ones the default culling drops.
    const bool mirrored = gfx::mirrors(m);
    const auto front = mirrored ? gfx::Cull::Clockwise : gfx::Cull::CounterClockwise;
    const auto back = mirrored ? gfx::Cull::CounterClockwise : gfx::Cull::Clockwise;
    const auto triangles = gfx::PrimitiveType::TriangleList;
    if (material.doubleSided) {
        // The back faces, lit through the reversed normals.
        device.setIndices(indexBuffer.get(), batch.backBaseVertex);
        device.setRenderState(RenderState::CullMode, toValue(back));
        device.drawIndexedPrimitive(triangles, 0, batch.vertexCount, batch.firstIndex,
                                    batch.triangleCount);
    }
    device.setIndices(indexBuffer.get(), batch.baseVertex);
    device.setRenderState(RenderState::CullMode, toValue(front));
    device.drawIndexedPrimitive(triangles, 0, batch.vertexCount, batch.firstIndex,
                                batch.triangleCount);
}
