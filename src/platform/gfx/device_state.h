#pragma once
// The device's state as one value, with the old device's defaults. The null and recording
// devices keep it as it is; the GL device compares it against what GL was last sent.

#include <array>
#include <cstdint>

#include "platform/gfx/math.h"
#include "platform/gfx/types.h"

namespace gfx {

// Dense slots for the render and stage states the device knows.
enum class RenderSlot : int {
    ZEnable,
    ZWriteEnable,
    AlphaTestEnable,
    SrcBlend,
    DestBlend,
    CullMode,
    ZFunc,
    AlphaRef,
    AlphaFunc,
    AlphaBlendEnable,
    FogEnable,
    SpecularEnable,
    Lighting,
    Ambient,
    LocalViewer,
    NormalizeNormals,
    PixelLighting,
    Count
};
// -1 for a state the device does not know.
int renderSlot(RenderState state);

enum class StageSlot : int {
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    TexCoordIndex,
    AddressU,
    AddressV,
    MagFilter,
    MinFilter,
    MipFilter,
    TextureTransformFlags,
    Count
};
int stageSlot(TextureStageState state);

class Texture;
class VertexBuffer;
class IndexBuffer;

struct DeviceState {
    DeviceState();

    std::array<std::uint32_t, static_cast<int>(RenderSlot::Count)> render{};
    std::array<std::array<std::uint32_t, static_cast<int>(StageSlot::Count)>, kStageCount> stage{};
    Texture* textures[kStageCount] = {};
    Matrix world, view, projection;
    Matrix textureMatrix[kStageCount];
    Material material;
    Light lights[kMaxLights];
    bool lightEnabled[kMaxLights] = {};
    Viewport viewport;
    std::uint32_t vertexFormat = 0;
    VertexBuffer* stream = nullptr;
    std::uint32_t stride = 0;
    IndexBuffer* indices = nullptr;
    std::uint32_t baseVertex = 0;

    std::uint32_t value(RenderSlot slot) const { return render[static_cast<int>(slot)]; }
    std::uint32_t get(RenderState state) const;
    bool set(RenderState state, std::uint32_t value);  // false for an unknown state
    std::uint32_t get(std::uint32_t stage, TextureStageState state) const;
    bool set(std::uint32_t stage, TextureStageState state, std::uint32_t value);
    Matrix* matrix(TransformState state);  // null for an unknown one
};

}  // namespace gfx
