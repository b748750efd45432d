// The null and recording devices: the old device's defaults, the checks on resources, and the
// recorded calls.

#include <gtest/gtest.h>

#include "platform/gfx/null_device.h"
#include "platform/gfx/recording_device.h"

namespace {

using namespace gfx;

// These tests drive the null and the recording device without a window and judge them by what they
// hand back: stored state for the first, a list of call strings for the second. A refused request
// shows as false, a null pointer or unchanged state, so the checks read the result straight after
// each call. Each test builds its own device from the one 640 × 480 mode, so no state passes from
// test to test and their order doesn't matter.
DisplayMode mode640() {
    DisplayMode mode;
    mode.width = 640;
    mode.height = 480;
    return mode;
}

// Nothing is set before the reads, so the values can only come from the device's construction.
TEST(NullDevice, StartsWithTheOldDevicesDefaults) {
    NullDevice device(mode640());
    struct RenderCase {
        RenderState state;
        std::uint32_t value;
    };
    // The first entry alone names its type: the list's element type is deduced from it, and the
    // bare braces after it convert to that type. Keep the name on whichever entry comes first.
    for (const RenderCase& c : {RenderCase{RenderState::Lighting, 1},
                                {RenderState::SpecularEnable, 0},
                                {RenderState::ZEnable, 1},
                                {RenderState::ZWriteEnable, 1},
                                {RenderState::ZFunc, toValue(Compare::LessEqual)},
                                {RenderState::CullMode, toValue(Cull::CounterClockwise)},
                                {RenderState::AlphaBlendEnable, 0},
                                {RenderState::SrcBlend, toValue(Blend::One)},
                                {RenderState::DestBlend, toValue(Blend::Zero)},
                                {RenderState::AlphaTestEnable, 0},
                                {RenderState::AlphaFunc, toValue(Compare::Always)},
                                {RenderState::Ambient, 0},
                                {RenderState::NormalizeNormals, 0},
                                {RenderState::FogEnable, 0},
                                {RenderState::LocalViewer, 1},
                                {RenderState::PixelLighting, 0}}) {
        EXPECT_EQ(device.renderState(c.state), c.value) << nameOf(c.state);
    }
    struct StageCase {
        std::uint32_t stage;
        TextureStageState state;
        std::uint32_t value;
    };
    // The texture coordinate index defaults to the stage's own number, 0 for stage 0 and 1 for
    // stage 1, while the operations differ: stage 0 is on and stage 1 disabled.
    for (const StageCase& c :
         {StageCase{0, TextureStageState::ColorOp, toValue(TextureOp::Modulate)},
          {0, TextureStageState::ColorArg1, toValue(TextureArg::Texture)},
          {0, TextureStageState::ColorArg2, toValue(TextureArg::Current)},
          {0, TextureStageState::AlphaOp, toValue(TextureOp::SelectArg1)},
          {0, TextureStageState::AlphaArg1, toValue(TextureArg::Texture)},
          {0, TextureStageState::MinFilter, toValue(TextureFilter::Point)},
          {0, TextureStageState::MagFilter, toValue(TextureFilter::Point)},
          {0, TextureStageState::MipFilter, toValue(TextureFilter::None)},
          {0, TextureStageState::TexCoordIndex, 0},
          {0, TextureStageState::AddressU, toValue(TextureAddress::Wrap)},
          {1, TextureStageState::ColorOp, toValue(TextureOp::Disable)},
          {1, TextureStageState::AlphaOp, toValue(TextureOp::Disable)},
          {1, TextureStageState::TexCoordIndex, 1}}) {
        // Both stages list ColorOp, AlphaOp and TexCoordIndex, so the message needs the stage as
        // well as the state's name.
        EXPECT_EQ(device.textureStageState(c.stage, c.state), c.value)
            << "stage " << c.stage << " " << nameOf(c.state);
    }
    const Viewport v = device.viewport();
    EXPECT_EQ(v.width, 640u);
    EXPECT_EQ(v.height, 480u);
}

TEST(NullDevice, RefusesViewportsOutsideTheBackBuffer) {
    NullDevice device(mode640());
    // A valid viewport unlike the default goes in first. A refusal that fell back to the full 640
    // × 480 would then show, as x would be 0 instead of 10.
    device.setViewport({10, 20, 100, 50, 0, 1});
    // In turn: 600 + 41 = 641 passes the right edge by one; a width of 0; a top of 480, just below
    // the last row; and an x far outside whose sum with the width, 4400000000, no longer fits 32
    // bits.
    for (const Viewport& bad :
         {Viewport{600, 0, 41, 10, 0, 1}, Viewport{0, 0, 0, 10, 0, 1},
          Viewport{0, 480, 10, 1, 0, 1}, Viewport{4000000000u, 0, 400000000u, 10, 0, 1}}) {
        device.setViewport(bad);
        EXPECT_EQ(device.viewport().x, 10u);
        EXPECT_EQ(device.viewport().width, 100u);
    }
}

TEST(NullDevice, TexturesHaveTheirChainPitchAndBounds) {
    NullDevice device(mode640());
    // A level count of 0 asks for the whole chain. Each side halves but stays at least 1: 64×16,
    // 32×8, 16×4, 8×2, 4×1, 2×1, 1×1, seven levels numbered 0 to 6.
    auto texture = device.createTexture(64, 16, 0, Format::A8R8G8B8);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->levelCount(), 7u);  // 64×16 down to 1×1
    SurfaceDesc desc;
    ASSERT_TRUE(texture->levelDesc(2, desc));
    EXPECT_EQ(desc.width, 16u);
    EXPECT_EQ(desc.height, 4u);
    EXPECT_EQ(desc.format, Format::A8R8G8B8);
    EXPECT_FALSE(texture->levelDesc(7, desc));
    LockedRect locked;
    ASSERT_TRUE(texture->lockRect(0, locked));
    // The pitch is in bytes: 64 texels of 4 bytes.
    EXPECT_EQ(locked.pitch, 256);
    EXPECT_TRUE(texture->unlockRect(0));
    EXPECT_FALSE(texture->unlockRect(0));  // not locked
    // The members run left, top, right, bottom. `outside` ends at 65 on a level 64 wide; `empty`
    // has equal left and right, so it covers no texels.
    const Rect inside{4, 2, 8, 3}, outside{60, 0, 65, 1}, empty{4, 4, 4, 8};
    EXPECT_TRUE(texture->lockRect(0, locked, &inside));
    EXPECT_FALSE(texture->lockRect(0, locked, &outside));
    EXPECT_FALSE(texture->lockRect(0, locked, &empty));
    EXPECT_FALSE(texture->lockRect(9, locked));

    // An explicit count cuts the chain short, and halving rounds down: 5×3 is followed by 2×1.
    auto two = device.createTexture(5, 3, 2, Format::R5G6B5);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->levelCount(), 2u);
    ASSERT_TRUE(two->lockRect(1, locked));
    EXPECT_EQ(locked.pitch, 4);  // 2 texels of 2 bytes
}

TEST(NullDevice, RefusesResourcesItCannotMake) {
    NullDevice device(mode640());
    EXPECT_FALSE(device.createTexture(0, 4, 1, Format::A8R8G8B8));
    EXPECT_FALSE(device.createTexture(kMaxTextureSize + 1, 4, 1, Format::A8R8G8B8));
    // The format check and the creation must agree, so that a caller who asks first is not
    // surprised by a null texture.
    for (Format f : {Format::P8, Format::L8, Format::R8G8B8, Format::Unknown}) {
        EXPECT_FALSE(device.checkDeviceFormat(0, ResourceType::Texture, f));
        EXPECT_FALSE(device.createTexture(4, 4, 1, f));
    }
    EXPECT_TRUE(device.checkDeviceFormat(0, ResourceType::Texture, Format::X8R8G8B8));
    // The same format passed just above as a plain texture, so the usage alone decides here.
    EXPECT_FALSE(
        device.checkDeviceFormat(kUsageRenderTarget, ResourceType::Texture, Format::X8R8G8B8));
    EXPECT_FALSE(device.createVertexBuffer(0, 0, kFvfMesh, Pool::Default));
    EXPECT_FALSE(device.createIndexBuffer(0, 0, Format::Index32, Pool::Default));
    EXPECT_FALSE(device.createIndexBuffer(6, 0, Format::A8R8G8B8, Pool::Default));
    for (Format f : {Format::Index16, Format::Index32}) {
        auto indices = device.createIndexBuffer(8, 0, f, Pool::Default);
        ASSERT_TRUE(indices);
        EXPECT_EQ(indices->format(), f);
    }
    auto buffer = device.createVertexBuffer(64, 0, kFvfMesh, Pool::Default);
    ASSERT_TRUE(buffer);
    void* data = nullptr;
    // 32 + 32 = 64 reaches exactly the end of the buffer, which is allowed; 33 bytes from the same
    // offset are one too many.
    EXPECT_TRUE(buffer->lock(32, 32, &data));
    // Unlocked here so that the refusals below are due to their ranges and not to a lock still
    // held.
    buffer->unlock();
    EXPECT_FALSE(buffer->lock(32, 33, &data));
    // A size of 0 doesn't excuse the offset, which already lies past the 64 bytes.
    EXPECT_FALSE(buffer->lock(65, 0, &data));
    // In 32 bits the sum is 0x10, which would seem to fit in 64 bytes.
    EXPECT_FALSE(buffer->lock(0xFFFFFFF0u, 0x20, &data));  // wraps past 32 bits
}

TEST(RecordingDevice, WritesEveryCallInOrder) {
    RecordingDevice device(mode640());
    // Each kind of resource has its own numbering, so the three made here become vb1, tex1 and
    // ib1. Later calls are written with these labels, which keeps the expected text free of
    // pointer values.
    auto buffer = device.createVertexBuffer(128, kUsageWriteOnly, kFvfScreen, Pool::Managed);
    auto texture = device.createTexture(2, 2, 1, Format::A8R8G8B8);
    auto indices = device.createIndexBuffer(8, kUsageWriteOnly, Format::Index32, Pool::Default);
    // Both values are the opposite of the defaults expected of the null device above, so reading
    // them back at the end shows that they were stored.
    device.setRenderState(RenderState::Lighting, 0);
    device.setRenderState(RenderState::PixelLighting, 1);
    device.setTextureStageState(0, TextureStageState::ColorOp, toValue(TextureOp::Modulate));
    // Reading a stage state is recorded too, so this line's place among the calls matters to the
    // expected list.
    const std::uint32_t index = device.textureStageState(0, TextureStageState::TexCoordIndex);
    device.setTexture(0, texture.get());
    device.setTexture(1, nullptr);
    device.setStreamSource(0, buffer.get(), 32);
    device.setTransform(TransformState::World, translation(1, 2, 3));
    device.drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    device.clear(kClearZBuffer, 0xFF000000, 1.0f, 0);
    EXPECT_EQ(index, 0u);
    // The whole list is compared, so an extra, missing or reordered call fails. States and
    // primitive types appear by name, but usage, format, pool and the ColorOp value as plain
    // numbers. The matrix is written row by row, which puts the translation 1 2 3 in the last four
    // entries.
    EXPECT_EQ(device.calls, (std::vector<std::string>{
                                "createVertexBuffer(128, 8, 452, 1) -> vb1",
                                "createTexture(2, 2, 1, 21) -> tex1",
                                "createIndexBuffer(8, 8, 102, 0) -> ib1",
                                "setRenderState(Lighting, 0)",
                                "setRenderState(PixelLighting, 1)",
                                "setTextureStageState(0, ColorOp, 4)",
                                "textureStageState(0, TexCoordIndex)",
                                "setTexture(0, tex1)",
                                "setTexture(1, null)",
                                "setStreamSource(0, vb1, 32)",
                                "setTransform(World, [1 0 0 0 0 1 0 0 0 0 1 0 1 2 3 1])",
                                "drawPrimitive(TriangleStrip, 0, 2)",
                                "clear(2, 0xFF000000, 1, 0)",
                            }));
    // The bracket belongs to the prefix: without it, setTextureStageState would match as well and
    // the count would be 3.
    EXPECT_EQ(device.callsStartingWith("setTexture(").size(), 2u);
    // The recorded states are also kept.
    EXPECT_EQ(device.renderState(RenderState::Lighting), 0u);
    EXPECT_EQ(device.renderState(RenderState::PixelLighting), 1u);
}

}  // namespace
