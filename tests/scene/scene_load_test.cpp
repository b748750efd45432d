// Loading a scene: the path, render materials from materials, and the draw batches.

#include <gtest/gtest.h>

#include "core/log.h"
#include "scene_files.h"

namespace {

using namespace scene_test;

TEST(SceneLoad, BatchesAddressTheSharedBuffersMeshAfterMesh) {
    Scene scene;
    ASSERT_TRUE(loadScene(
        scene, "batches.3ds",
        sceneFile({make3ds::material({.name = "A"}), make3ds::material({.name = "B"}),
                   fanMesh("First", 100, {{"A", 10}, {"B", 20}}), fanMesh("Second", 14, {{"A", 5}}),
                   fanMesh("Bare", 8, {}), fanMesh("Third", 9, {{"B", 1}})})));
    EXPECT_EQ(scene.name, "batches.3ds") << "the name without the folder";
    ASSERT_EQ(scene.renderMaterials.size(), 2u);
    // A material's batches keep the order of the meshes: A is used by First and Second, B by First
    // and Third.
    const auto& a = scene.renderMaterials[0]->batches;
    const auto& b = scene.renderMaterials[1]->batches;
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    // The batches are held by reference, so the scene must stay loaded and unchanged while the
    // cases are in use.
    struct Expected {
        const DrawBatch& batch;
        std::uint32_t baseVertex, firstFace, faceCount, vertexCount;
        const char* mesh;
    };
    // A mesh without groups has no batch but its vertices still count.
    const Expected cases[] = {{a[0], 0, 0, 10, 100, "First"},
                              {b[0], 0, 10, 20, 100, "First"},
                              {a[1], 100, 30, 5, 14, "Second"},
                              {b[1], 122, 35, 1, 9, "Third"}};
    for (const Expected& e : cases) {
        EXPECT_EQ(e.batch.baseVertex, e.baseVertex) << e.mesh;
        EXPECT_EQ(e.batch.firstFace, e.firstFace) << e.mesh;
        EXPECT_EQ(e.batch.faceCount, e.faceCount) << e.mesh;
        EXPECT_EQ(e.batch.vertexCount, e.vertexCount) << e.mesh;
        EXPECT_EQ(e.batch.mesh->name, e.mesh);
        EXPECT_EQ(e.batch.group->faces.size(), e.faceCount);
    }
}

TEST(SceneLoad, RenderMaterialsFromMaterialValues) {
    Scene scene;
    ASSERT_TRUE(loadScene(scene, "materials.3ds",
                          sceneFile({make3ds::material({.name = "Glass", .transparency = 25}),
                                     make3ds::material({.name = "Glow", .additive = true}),
                                     make3ds::material({.name = "Shiny",
                                                        .diffuse = make3ds::Rgb{0.5f, 0.25f, 1},
                                                        .specular = make3ds::Rgb{1, 0.5f, 0},
                                                        .shininess = 50,
                                                        .shininessStrength = 40,
                                                        .twoSided = true})})));
    ASSERT_EQ(scene.renderMaterials.size(), 3u);
    const RenderMaterial& glass = *scene.renderMaterials[0];
    // Transparency 25 switches blending on and leaves an alpha of 1 - 25 / 100 = 0.75, which goes
    // into all four colours. Depth is still written.
    EXPECT_EQ(glass.alphaBlend, 1u);
    EXPECT_EQ(glass.srcBlend, 5u);
    EXPECT_EQ(glass.destBlend, 6u);
    EXPECT_EQ(glass.depthWrite, 1u);
    EXPECT_EQ(glass.colorOp, 4u);
    for (const gfx::ColorValue& c :
         {glass.deviceMaterial.diffuse, glass.deviceMaterial.ambient, glass.deviceMaterial.specular,
          glass.deviceMaterial.emissive}) {
        EXPECT_FLOAT_EQ(c.a, 0.75f);
    }
    const RenderMaterial& glow = *scene.renderMaterials[1];
    // Additive and transparent materials share the source blend 5 and differ in the destination: 2
    // here, 6 for the glass.
    EXPECT_EQ(glow.srcBlend, 5u);
    EXPECT_EQ(glow.destBlend, 2u);
    EXPECT_EQ(glow.alphaBlend, 1u);
    const RenderMaterial& shiny = *scene.renderMaterials[2];
    EXPECT_EQ(shiny.alphaBlend, 0u);
    EXPECT_TRUE(shiny.twoSided);
    // Shininess becomes the power unchanged, while its strength scales the specular colour: 40 /
    // 100 times {1, 0.5, 0} gives {0.4, 0.2, 0}. The diffuse colour is not scaled.
    EXPECT_FLOAT_EQ(shiny.deviceMaterial.power, 50.0f);
    EXPECT_FLOAT_EQ(shiny.deviceMaterial.diffuse.g, 0.25f);
    EXPECT_FLOAT_EQ(shiny.deviceMaterial.specular.r, 0.4f);
    EXPECT_FLOAT_EQ(shiny.deviceMaterial.specular.g, 0.2f);
    EXPECT_FLOAT_EQ(shiny.deviceMaterial.specular.b, 0.0f);
    EXPECT_FLOAT_EQ(shiny.deviceMaterial.diffuse.a, 1.0f);
    EXPECT_EQ(shiny.texture, nullptr);
}

// Both unknown names share a single fallback, appended after the file's own materials, with one
// batch per group. Known is half transparent, so a fallback that copied it would show up in the
// blending and in the alpha of 1.
TEST(SceneLoad, GroupsWithoutAMaterialGetAWhiteOne) {
    Scene scene;
    ASSERT_TRUE(loadScene(scene, "nomaterial.3ds",
                          sceneFile({make3ds::material({.name = "Known", .transparency = 50}),
                                     fanMesh("M", 8, {{"Unknown", 2}, {"Other", 1}})})));
    ASSERT_EQ(scene.renderMaterials.size(), 2u);
    EXPECT_TRUE(scene.renderMaterials[0]->batches.empty());
    const RenderMaterial& fallback = *scene.renderMaterials[1];
    EXPECT_EQ(fallback.batches.size(), 2u);
    EXPECT_EQ(fallback.alphaBlend, 0u);
    EXPECT_FLOAT_EQ(fallback.deviceMaterial.diffuse.r, 1.0f);
    EXPECT_FLOAT_EQ(fallback.deviceMaterial.diffuse.a, 1.0f);
    EXPECT_EQ(fallback.texture, nullptr);
}

TEST(SceneLoad, FailuresAndForeignFiles) {
    testing_support::startHeadlessPlatform();
    {
        // This capture ends with the block, so the one below starts without its message.
        testing_support::MessageBoxCapture boxes;
        Scene scene;
        scene.setFolder(dataFolder().prefix());
        // Loaded directly, because loadScene() would first write the very file that has to be
        // absent.
        EXPECT_FALSE(scene.load("absent.3ds", noTextures()));
        EXPECT_EQ(boxes.texts(), std::vector<std::string>{"3DS file " + dataFolder().prefix() +
                                                          "absent.3ds not found!"});
        EXPECT_EQ(Log::last(), "3DSn lataaminen kusi!\n");
    }
    // Any other file is refused at once, not loaded as an empty scene without its camera.
    testing_support::MessageBoxCapture boxes;
    Scene scene;
    // The file exists this time, but its content is refused with the same message and log line as
    // a missing file, and the scene is left without render materials.
    EXPECT_FALSE(loadScene(scene, "text.3ds", "not a 3DS file at all"));
    EXPECT_TRUE(scene.renderMaterials.empty());
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"3DS file " + dataFolder().prefix() +
                                                      "text.3ds not found!"});
    EXPECT_EQ(Log::last(), "3DSn lataaminen kusi!\n");
}

}  // namespace
