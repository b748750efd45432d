/*
 * Public state enums are turned into dense array positions, and the device's state lives in arrays
 * at those positions. The two slot functions guard the get and set methods: a negative slot makes
 * a read give 0 and a write return false with the arrays untouched. The constructor skips that
 * lookup and writes defaults by slot, so a new object can be read before any set. Transforms go
 * another way, through a pointer into the object that the caller reads or writes.
 */
#include "platform/gfx/device_state.h"

namespace gfx {

// A new render state needs a slot before Count, a case here and a default in the constructor.
// Without the case, set refuses it and get reads 0.
int renderSlot(RenderState state) {
    switch (state) {
        case RenderState::ZEnable:
            return static_cast<int>(RenderSlot::ZEnable);
        case RenderState::ZWriteEnable:
            return static_cast<int>(RenderSlot::ZWriteEnable);
        case RenderState::AlphaTestEnable:
            return static_cast<int>(RenderSlot::AlphaTestEnable);
        case RenderState::SrcBlend:
            return static_cast<int>(RenderSlot::SrcBlend);
        case RenderState::DestBlend:
            return static_cast<int>(RenderSlot::DestBlend);
        case RenderState::CullMode:
            return static_cast<int>(RenderSlot::CullMode);
        case RenderState::ZFunc:
            return static_cast<int>(RenderSlot::ZFunc);
        case RenderState::AlphaRef:
            return static_cast<int>(RenderSlot::AlphaRef);
        case RenderState::AlphaFunc:
            return static_cast<int>(RenderSlot::AlphaFunc);
        case RenderState::AlphaBlendEnable:
            return static_cast<int>(RenderSlot::AlphaBlendEnable);
        case RenderState::FogEnable:
            return static_cast<int>(RenderSlot::FogEnable);
        case RenderState::SpecularEnable:
            return static_cast<int>(RenderSlot::SpecularEnable);
        case RenderState::Lighting:
            return static_cast<int>(RenderSlot::Lighting);
        case RenderState::Ambient:
            return static_cast<int>(RenderSlot::Ambient);
        case RenderState::LocalViewer:
            return static_cast<int>(RenderSlot::LocalViewer);
        case RenderState::NormalizeNormals:
            return static_cast<int>(RenderSlot::NormalizeNormals);
        case RenderState::PixelLighting:
            return static_cast<int>(RenderSlot::PixelLighting);
    }
    // Sitting after the switch instead of under a default label, this lets a compiler that warns
    // about unhandled enumerators point at a forgotten one.
    return -1;
}

// The slot is the same for every stage, and the stage number picks the row: ColorArg2 is slot 2,
// so stage 1 keeps it in stage[1][2].
int stageSlot(TextureStageState state) {
    switch (state) {
        case TextureStageState::ColorOp:
            return static_cast<int>(StageSlot::ColorOp);
        case TextureStageState::ColorArg1:
            return static_cast<int>(StageSlot::ColorArg1);
        case TextureStageState::ColorArg2:
            return static_cast<int>(StageSlot::ColorArg2);
        case TextureStageState::AlphaOp:
            return static_cast<int>(StageSlot::AlphaOp);
        case TextureStageState::AlphaArg1:
            return static_cast<int>(StageSlot::AlphaArg1);
        case TextureStageState::AlphaArg2:
            return static_cast<int>(StageSlot::AlphaArg2);
        case TextureStageState::TexCoordIndex:
            return static_cast<int>(StageSlot::TexCoordIndex);
        case TextureStageState::AddressU:
            return static_cast<int>(StageSlot::AddressU);
        case TextureStageState::AddressV:
            return static_cast<int>(StageSlot::AddressV);
        case TextureStageState::MagFilter:
            return static_cast<int>(StageSlot::MagFilter);
        case TextureStageState::MinFilter:
            return static_cast<int>(StageSlot::MinFilter);
        case TextureStageState::MipFilter:
            return static_cast<int>(StageSlot::MipFilter);
        case TextureStageState::TextureTransformFlags:
            return static_cast<int>(StageSlot::TextureTransformFlags);
    }
    return -1;
}

// The member initialisers have already zeroed both arrays, unbound the textures and buffers and
// disabled the lights, so a slot left out here would start as 0.
DeviceState::DeviceState() {
    auto r = [this](RenderSlot slot, std::uint32_t value) {
        render[static_cast<int>(slot)] = value;
    };
    r(RenderSlot::ZEnable, 1);  // there is always a depth buffer
    r(RenderSlot::ZWriteEnable, 1);
    r(RenderSlot::AlphaTestEnable, 0);
    // One and Zero give source * 1 + destination * 0, so switching blending on without choosing
    // factors still draws opaquely.
    r(RenderSlot::SrcBlend, toValue(Blend::One));
    r(RenderSlot::DestBlend, toValue(Blend::Zero));
    r(RenderSlot::CullMode, toValue(Cull::CounterClockwise));
    // Less-or-equal: a second pass over the same triangles must pass the depth test.
    r(RenderSlot::ZFunc, toValue(Compare::LessEqual));
    r(RenderSlot::AlphaRef, 0);
    // Always passes whatever the reference is, so enabling the alpha test alone rejects no pixel.
    r(RenderSlot::AlphaFunc, toValue(Compare::Always));
    r(RenderSlot::AlphaBlendEnable, 0);
    r(RenderSlot::FogEnable, 0);
    r(RenderSlot::SpecularEnable, 0);
    // Lighting starts on with zero ambient and no light enabled, so a caller must supply light or
    // switch this off.
    r(RenderSlot::Lighting, 1);
    r(RenderSlot::Ambient, 0);
    r(RenderSlot::LocalViewer, 1);
    r(RenderSlot::NormalizeNormals, 0);
    r(RenderSlot::PixelLighting, 0);  // per-vertex lighting, as the old device

    for (int i = 0; i < kStageCount; ++i) {
        auto s = [this, i](StageSlot slot, std::uint32_t value) {
            stage[i][static_cast<int>(slot)] = value;
        };
        // Later stages start disabled, so binding a texture there shows nothing until their
        // operations are set. In stage 0 an unbound texture reads as white, and modulating by it
        // keeps the colour: 1.0 * 0.4 = 0.4.
        s(StageSlot::ColorOp, toValue(i == 0 ? TextureOp::Modulate : TextureOp::Disable));
        s(StageSlot::ColorArg1, toValue(TextureArg::Texture));
        s(StageSlot::ColorArg2, toValue(TextureArg::Current));
        // Alpha comes from the texture alone in stage 0; the other argument counts only once the
        // operation changes.
        s(StageSlot::AlphaOp, toValue(i == 0 ? TextureOp::SelectArg1 : TextureOp::Disable));
        s(StageSlot::AlphaArg1, toValue(TextureArg::Texture));
        s(StageSlot::AlphaArg2, toValue(TextureArg::Current));
        // Stage 1 reads coordinate set 1, so vertices with a single set need this changed to 0
        // there.
        s(StageSlot::TexCoordIndex, static_cast<std::uint32_t>(i));
        s(StageSlot::AddressU, toValue(TextureAddress::Wrap));
        s(StageSlot::AddressV, toValue(TextureAddress::Wrap));
        s(StageSlot::MagFilter, toValue(TextureFilter::Point));
        s(StageSlot::MinFilter, toValue(TextureFilter::Point));
        s(StageSlot::MipFilter, toValue(TextureFilter::None));
        s(StageSlot::TextureTransformFlags, toValue(TextureTransform::Disable));
        textureMatrix[i] = identity();
    }
    world = identity();
    view = identity();
    projection = identity();
}

// A result of 0 is ambiguous: it may be a stored value, such as a disabled switch, or an unknown
// state.
std::uint32_t DeviceState::get(RenderState state) const {
    const int slot = renderSlot(state);
    return slot < 0 ? 0 : render[slot];
}

bool DeviceState::set(RenderState state, std::uint32_t value) {
    const int slot = renderSlot(state);
    if (slot < 0) {
        return false;
    }
    // The value is stored unchecked, even for slots that hold an enum's number.
    render[slot] = value;
    return true;
}

std::uint32_t DeviceState::get(std::uint32_t stageIndex, TextureStageState state) const {
    const int slot = stageSlot(state);
    // Both tests must come before the array access. The index is unsigned, so a negative number
    // passed in becomes huge and is refused too.
    if (slot < 0 || stageIndex >= kStageCount) {
        return 0;
    }
    return stage[stageIndex][slot];
}

bool DeviceState::set(std::uint32_t stageIndex, TextureStageState state, std::uint32_t value) {
    const int slot = stageSlot(state);
    if (slot < 0 || stageIndex >= kStageCount) {
        return false;
    }
    stage[stageIndex][slot] = value;
    return true;
}

// The pointer stays valid only as long as this object, and writes through it change the state
// directly, with no notice to anyone comparing states.
Matrix* DeviceState::matrix(TransformState state) {
    switch (state) {
        case TransformState::World:
            return &world;
        case TransformState::View:
            return &view;
        case TransformState::Projection:
            return &projection;
        case TransformState::Texture0:
            return &textureMatrix[0];
        case TransformState::Texture1:
            return &textureMatrix[1];
    }
    return nullptr;
}

}  // namespace gfx
