// The image quad's device calls, against the recording device.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layers/image_quad.h"
#include "platform/gfx/recording_device.h"
#include "resources/resource_cache.h"
#include "resources/texture.h"

namespace {

gfx::DisplayMode mode640() {
    gfx::DisplayMode mode;
    mode.width = 640;
    mode.height = 480;
    return mode;
}

// Device calls are compared as the text the recording device keeps of them, in order. SetUp()
// prepares the quad and then empties that list, so a test sees only the calls of its own draws.
// The device is declared first and so destroyed last, after the texture and the vertex buffer made
// from it.
class ImageQuadCalls : public testing::Test {
  protected:
    void SetUp() override {
        picture.imageInfo.width = 256;
        picture.imageInfo.height = 128;
        picture.texture = device.createTexture(256, 128, 1, gfx::Format::A8R8G8B8);
        textures.setDevice(&device);
        quad.texture = &picture;
        quad.textures = &textures;
        // The corners are worked out here, so the picture's size has to be set before this call.
        quad.prepare(device, sharedBuffer);
        gfx::Viewport viewport;
        viewport.width = 640;
        viewport.height = 480;
        device.setViewport(viewport);
        device.calls.clear();
    }

    // The blending calls after the stage-1 texture is unbound.
    std::vector<std::string> blending() const {
        auto from = std::find(device.calls.begin(), device.calls.end(), "setTexture(1, null)");
        // The marker itself is left out, hence one past it, but end() must not be stepped past.
        // Call this only after a draw: the tail has to hold at least that call, since pop_back()
        // on an empty vector is undefined.
        std::vector<std::string> tail(from == device.calls.end() ? from : from + 1,
                                      device.calls.end());
        tail.pop_back();  // the draw
        return tail;
    }

    gfx::RecordingDevice device{mode640()};
    ResourceCache textures;
    std::unique_ptr<gfx::VertexBuffer> sharedBuffer;
    Texture picture;
    ImageQuad quad;
};

TEST_F(ImageQuadCalls, CornersComeFromTheFilesOwnSize) {
    // The quad is centred on 0: 256 by 128 gives x from -128 to 128 and y from -64 to 64, with
    // opposite corners at index 0 and 3.
    EXPECT_EQ(quad.corners[0].x, -128.0f);
    EXPECT_EQ(quad.corners[0].y, -64.0f);
    EXPECT_EQ(quad.corners[3].x, 128.0f);
    EXPECT_EQ(quad.corners[3].y, 64.0f);
}

TEST_F(ImageQuadCalls, StatesAreSetInOrderBeforeTheDraw) {
    // Opaque and without flags, so the draw follows directly on the unbinding of stage 1.
    quad.color = 0xFFFFFFFF;
    quad.draw(device);
    const std::vector<std::string> expected = {
        "setStreamSource(0, vb1, 32)",
        "setRenderState(Lighting, 0)",
        "setRenderState(SpecularEnable, 0)",
        "setVertexShader(452)",
        "setRenderState(ZEnable, 0)",
        "setTextureStageState(0, TexCoordIndex, 0)",
        "setRenderState(AlphaBlendEnable, 0)",
        "setTextureStageState(1, ColorOp, 1)",
        "setTextureStageState(1, AlphaOp, 1)",
        "setRenderState(AlphaTestEnable, 0)",
        "setTextureStageState(0, MipFilter, 0)",
        "setTextureStageState(0, MinFilter, 1)",
        "setTextureStageState(0, MagFilter, 1)",
        "setTextureStageState(0, ColorOp, 4)",
        "setTextureStageState(0, ColorArg1, 2)",
        "setTextureStageState(0, ColorArg2, 0)",
        "setTextureStageState(0, AlphaOp, 4)",
        "setTextureStageState(0, AlphaArg1, 2)",
        "setTextureStageState(0, AlphaArg2, 0)",
        "setTexture(0, tex1)",
        "setTexture(1, null)",
        "drawPrimitive(TriangleStrip, 0, 2)",
    };
    EXPECT_EQ(device.calls, expected);
}

TEST_F(ImageQuadCalls, BlendingTestsOverrideEachOther) {
    // The groups are appended one after another and the last value of a state counts. Color
    // 0x80FFFFFF with add sets DestBlend to 6 and then to 2, so the draw runs with SrcBlend 5 and
    // DestBlend 2. The color's top byte is its alpha; below 0xFF it brings in this group, as
    // textureHasAlpha does.
    const std::vector<std::string> transparent = {"setRenderState(DestBlend, 6)",
                                                  "setRenderState(SrcBlend, 5)",
                                                  "setRenderState(AlphaBlendEnable, 1)"};
    const std::vector<std::string> additive = {"setRenderState(SrcBlend, 5)",
                                               "setRenderState(DestBlend, 2)",
                                               "setRenderState(AlphaBlendEnable, 1)"};
    const std::vector<std::string> inverse = {"setRenderState(SrcBlend, 6)",
                                              "setRenderState(DestBlend, 2)",
                                              "setRenderState(AlphaBlendEnable, 1)"};
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        std::uint32_t color;
        bool textureAlpha, add, sub;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0xFFFFFFFF, false, false, false, {}},  // opaque: blending stays off
        {0x80FFFFFF, false, false, false, transparent},
        {0xFFFFFFFF, true, false, false, transparent},
        {0xFFFFFFFF, false, true, false, additive},
        {0x80FFFFFF, false, true, false, join(transparent, additive)},
        {0x00FFFFFF, false, false, true, join(transparent, inverse)},
    };
    for (const Case& c : cases) {
        // One quad serves all rows, so each row sets all four inputs. The flags are written
        // directly, as setAdd(true) would also clear sub.
        quad.color = c.color;
        quad.textureHasAlpha = c.textureAlpha;
        quad.add = c.add;
        quad.sub = c.sub;
        // Without this, blending() would find the first draw's marker and return the calls of
        // several draws.
        device.calls.clear();
        quad.draw(device);
        EXPECT_EQ(blending(), c.expected)
            << std::hex << c.color << " add " << c.add << " sub " << c.sub;
    }
}

TEST(ImageQuadFlags, SubWinsWhenBothAreSetInTheScriptsOrder) {
    ImageQuad quad;
    // Turning one flag on clears the other, so the last call wins; turning one off leaves the
    // other alone.
    quad.setAdd(true);
    quad.setSub(true);
    EXPECT_FALSE(quad.add);
    EXPECT_TRUE(quad.sub);
    quad.setAdd(true);
    EXPECT_TRUE(quad.add);
    EXPECT_FALSE(quad.sub);
    quad.setSub(false);
    EXPECT_TRUE(quad.add);
}

}  // namespace
