// Scenes with image maps: the materials' textures through the cache, the reflection pass, and a
// textured cube on the GL device.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/backend.h"
#include "platform/gfx/png_writer.h"
#include "platform/gfx/recording_device.h"
#include "resources/resource_cache.h"
#include "scene_files.h"

namespace {

using make3ds::Key;
using make3ds::NodeDesc;
using namespace scene_test;

// A 2 x 2 picture: green on the left, magenta on the right.
void writeChecker(const std::string& name) {
    // Texels are 0xAARRGGBB, row by row from the left. Green and magenta share no colour channel,
    // so the cube test can tell the halves apart by single channels even after lighting.
    const std::uint32_t texels[4] = {0xFF00FF00, 0xFFFF00FF, 0xFF00FF00, 0xFFFF00FF};
    // A failed write returns from this helper only, but the failure is fatal, so googletest skips
    // the test body that SetUp was preparing.
    ASSERT_TRUE(gfx::writePng((dataFolder().root / name).string(), 2, 2, texels));
}

// Gives every test in this group the two picture files on disk. They hold the same picture, so the
// recording tests tell them apart by name or by texture object and not by content.
class SceneTextures : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::startHeadlessPlatform();
        writeChecker("check.png");
        writeChecker("sky.png");
    }
    // A cache of the data folder on that device; declared after the device, so it goes first.
    static void useFolder(ResourceCache& textures, gfx::Device& device) {
        // Both settings must be made before loadScene: loading creates the textures on this
        // device, and the files name their maps without a folder, which the prefix supplies.
        textures.setDevice(&device);
        textures.setPrefix(dataFolder().prefix());
    }
};

TEST_F(SceneTextures, MaterialsFindTheirMapsInTheCache) {
    gfx::DisplayMode mode;
    mode.width = 640;
    mode.height = 480;
    gfx::RecordingDevice device(mode);
    ResourceCache textures;
    useFolder(textures, device);
    Scene scene;
    ASSERT_TRUE(loadScene(
        scene, "maps.3ds",
        sceneFile({make3ds::material(
                       {.name = "Both", .textureMap = "check.png", .opacityMap = "sky.png"}),
                   make3ds::material({.name = "Mask", .opacityMap = "sky.png"}),
                   make3ds::material(
                       {.name = "Shiny", .textureMap = "CHECK.PNG", .reflectionMap = "sky.png"})}),
        textures));
    // Render materials keep the order of the file, which the indices below rely on.
    ASSERT_EQ(scene.renderMaterials.size(), 3u);
    const RenderMaterial& both = *scene.renderMaterials[0];
    EXPECT_EQ(both.colorOp, 4u);
    EXPECT_EQ(both.alphaBlend, 1u);
    // A colour map with an opacity map becomes one texture. It goes by the colour map's name and
    // gets its alpha from the opacity map.
    ASSERT_NE(both.texture, nullptr);
    EXPECT_EQ(both.texture->name, "check.png");
    EXPECT_EQ(both.texture->hasAlpha, 1);
    // An opacity map alone is the texture, under its own name, with its own grey as alpha.
    const RenderMaterial& mask = *scene.renderMaterials[1];
    // Without a colour map the colour operation differs, 3 instead of 4, while blending is on just
    // the same.
    EXPECT_EQ(mask.colorOp, 3u);
    EXPECT_EQ(mask.alphaBlend, 1u);
    ASSERT_NE(mask.texture, nullptr);
    EXPECT_EQ(mask.texture->name, "sky.png");
    EXPECT_EQ(mask.texture->hasAlpha, 1);
    // Names are kept as the file writes them; the file is found whatever its letter case.
    const RenderMaterial& shiny = *scene.renderMaterials[2];
    ASSERT_NE(shiny.texture, nullptr);
    // The first material's texture is called "check.png", so the two spellings are separate
    // entries even though they lead to one file.
    EXPECT_EQ(shiny.texture->name, "CHECK.PNG");
    // Compares pointers: the opacity map of Mask and the reflection map of Shiny name the same
    // file in the same letters and so must be one object.
    EXPECT_EQ(shiny.reflectionTexture, mask.texture) << "loaded once, shared";
}

TEST_F(SceneTextures, AMissingMapFailsTheLoadUnlessTolerated) {
    gfx::DisplayMode mode;
    mode.width = 640;
    mode.height = 480;
    gfx::RecordingDevice device(mode);
    ResourceCache textures;
    useFolder(textures, device);
    // A is complete, B lacks its colour map and C lacks only its opacity map, so both ways of
    // missing a map occur in one file.
    const std::string file = sceneFile(
        {make3ds::material({.name = "A", .textureMap = "check.png"}),
         make3ds::material({.name = "B", .textureMap = "absent.jpg"}),
         make3ds::material({.name = "C", .textureMap = "check.png", .opacityMap = "nomask.png"})});
    {
        // The block ends this capture and this scene before the second load starts with new ones.
        testing_support::MessageBoxCapture boxes;
        Scene scene;
        EXPECT_FALSE(loadScene(scene, "missing.3ds", file, textures));
        // A single box is expected: the load stops at absent.jpg and never gets to report
        // nomask.png. The message shows the name with the folder prefix.
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Could not found texturemap: " +
                                                          dataFolder().prefix() + "absent.jpg"});
    }
    testing_support::MessageBoxCapture boxes;
    Scene scene;
    // Has to be set before loadScene, because the maps are looked up during the load.
    scene.content.ignoreMissingTextures = true;
    ASSERT_TRUE(loadScene(scene, "missing.3ds", file, textures));
    EXPECT_TRUE(boxes.texts().empty());
    // The tolerant load goes on to the last material and lists what it lacked in file order,
    // colour and opacity maps alike, by the names the file uses and without the prefix.
    EXPECT_EQ(scene.content.missingTextures,
              (std::vector<std::string>{"absent.jpg", "nomask.png"}));
    // A missing colour map is replaced by a texture one pixel wide, so code that draws the
    // material still finds one to bind.
    ASSERT_NE(scene.renderMaterials[1]->texture, nullptr);
    EXPECT_EQ(scene.renderMaterials[1]->texture->imageInfo.width, 1u);
}

TEST_F(SceneTextures, ReflectionPassesAddTheMapAndRestoreTheMaterial) {
    gfx::DisplayMode mode;
    mode.width = 640;
    mode.height = 480;
    gfx::RecordingDevice device(mode);
    ResourceCache textures;
    useFolder(textures, device);
    Scene scene;
    // Two meshes share the material, which makes two batches. Their face counts, 1 and 2, keep
    // their draws distinguishable.
    ASSERT_TRUE(loadScene(
        scene, "reflect.3ds",
        sceneFile({make3ds::material(
                       {.name = "Chrome", .textureMap = "check.png", .reflectionMap = "sky.png"}),
                   fanMesh("A", 8, {{"Chrome", 1}}), fanMesh("B", 8, {{"Chrome", 2}})}),
        textures));
    // The recorder labels textures itself. Asking for the labels keeps the expected calls free of
    // any assumption about the order in which textures were created.
    const std::string wood = device.nameOf(scene.renderMaterials[0]->texture->texture.get());
    const std::string sky =
        device.nameOf(scene.renderMaterials[0]->reflectionTexture->texture.get());
    scene.prepare(device);
    device.calls.clear();
    scene.render(device);
    // This is the ordinary draw of the first batch; its reflection pass must follow directly.
    auto first = std::find(device.calls.begin(), device.calls.end(),
                           "drawIndexedPrimitive(TriangleList, 0, 8, 0, 1)");
    // Must be fatal, since the next line steps forward from this iterator.
    ASSERT_NE(first, device.calls.end());
    // Takes the 25 calls after that draw: 15 that set up and draw the reflection, 7 that restore
    // the material and 3 that begin the second batch.
    const std::vector<std::string> pass(first + 1, first + 26);
    // The matrix maps x to 0.4x + 0.5, so -1 to 1 becomes 0.1 to 0.9, and y is scaled likewise but
    // flipped. The two textureStageState calls read the old values before they are changed, so
    // that they can be put back. The batch is then drawn again from the same indices and vertices,
    // blended over the first draw. Without the restoring calls, the second batch would be drawn
    // blended and with the sky texture. Its vertex offset is 8, the size of mesh A.
    EXPECT_EQ(pass, (std::vector<std::string>{
                        "setTransform(Texture0, [0.4 0 0 0 0 -0.4 0 0 0 0 0 0 0.5 -0.5 0 1])",
                        "textureStageState(0, TextureTransformFlags)",
                        "textureStageState(0, TexCoordIndex)",
                        "setTextureStageState(0, TextureTransformFlags, 2)",
                        "setTextureStageState(0, TexCoordIndex, 196608)",
                        "setRenderState(AlphaBlendEnable, 1)",
                        "setRenderState(SrcBlend, 2)",
                        "setRenderState(DestBlend, 2)",
                        "setTextureStageState(0, ColorOp, 2)",
                        "setTexture(0, " + sky + ")",
                        "setTransform(World, [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])",
                        "setIndices(ib1, 0)",
                        "setRenderState(CullMode, 3)",
                        "setStreamSource(0, vb1, 32)",
                        "drawIndexedPrimitive(TriangleList, 0, 8, 0, 1)",
                        "setRenderState(SrcBlend, 5)",
                        "setRenderState(DestBlend, 6)",
                        "setRenderState(AlphaBlendEnable, 0)",
                        "setTextureStageState(0, ColorOp, 4)",
                        "setTexture(0, " + wood + ")",
                        "setTextureStageState(0, TextureTransformFlags, 0)",
                        "setTextureStageState(0, TexCoordIndex, 0)",
                        // The second batch, with the material's own texture bound again.
                        "setTransform(World, [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])",
                        "setIndices(ib1, 8)",
                        "setRenderState(CullMode, 3)",
                    }));
    // Two batches, each drawn once plainly and once for the reflection.
    EXPECT_EQ(device.callsStartingWith("drawIndexedPrimitive").size(), 4u);
}

// Checks real pixels where the other tests here check recorded calls.
TEST_F(SceneTextures, ATexturedCubeOnTheGlDevice) {
    // The backend has to be chosen before createDevice, which builds its device from that choice.
    gfx::selectBackend(testing_support::glBackend());
    auto device = gfx::createDevice(nullptr, true);
    ASSERT_TRUE(device) << gfx::lastError();
    ResourceCache textures;
    useFolder(textures, *device);
    Scene scene;
    // Ambient, diffuse and lamp are white, so that the colours on screen come from the picture
    // alone.
    ASSERT_TRUE(loadScene(
        scene, "textured.3ds",
        sceneFile({make3ds::material({.name = "Checked",
                                      .ambient = make3ds::Rgb{1, 1, 1},
                                      .diffuse = make3ds::Rgb{1, 1, 1},
                                      .textureMap = "check.png"}),
                   make3ds::meshObject(make3ds::box("Cube", 10, "Checked")),
                   make3ds::cameraObject({.name = "Camera01"}),
                   make3ds::lightObject(
                       {.name = "Lamp", .color = make3ds::Rgb{1, 1, 1}, .innerRange = 1000})},
                  viewOfTheOrigin("Lamp")),
        textures));
    ASSERT_TRUE(scene.findCamera("Camera01"));
    scene.prepare(*device);
    device->beginScene();
    // Clears to opaque black at the farthest depth. The corner check at the end relies on this
    // colour.
    device->clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
    scene.setTime(0.0f);
    scene.render(*device);
    device->endScene();
    device->present();
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(device->readBackBuffer(pixels));
    const int width = static_cast<int>(device->backBufferDesc().width);
    // Pixels lie row after row, so a row is one back buffer width long.
    auto at = [&](int x, int y) { return pixels[y * width + x]; };
    // The front face spans about 145 pixels either side of the middle; u runs left to right.
    const std::uint32_t left = at(320 - 100, 240);
    const std::uint32_t right = at(320 + 100, 240);
    // Left has to be green: high in bits 8 to 15, low in the red bits 16 to 23, and the right side
    // the reverse. A mirrored u would swap the two. The limits 150 and 60 leave room for shading.
    EXPECT_GT((left >> 8) & 0xFF, 150u) << std::hex << left;
    EXPECT_LT((left >> 16) & 0xFF, 60u) << std::hex << left;
    EXPECT_GT((right >> 16) & 0xFF, 150u) << std::hex << right;
    EXPECT_LT((right >> 8) & 0xFF, 60u) << std::hex << right;
    // The mask drops alpha. This corner lies outside the cube and keeps the clear colour.
    EXPECT_EQ(at(5, 5) & 0xFFFFFF, 0u);
}

}  // namespace
