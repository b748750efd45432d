// A glTF scene's frames allocate nothing: evaluation with every kind of channel, skinning,
// morphing and drawing, counted by the replaced operator new (tests/app/allocation_count.cpp).

#include <gtest/gtest.h>

#include "app/allocation_count.h"
#include "gltf_fixtures.h"
#include "platform/gfx/null_device.h"
#include "scene/scene.h"

namespace {

using namespace gltf_test;

// Builds one scene that exercises a skinned and morphed triangle, a blended one, a light and three
// animation channels, then counts allocations over 50 frames. All content has to be in place
// before useGltf and prepare, so that setup cost falls outside the count.
TEST(GltfFrames, SetTimeAndRenderAllocateNothing) {
    Scene scene;
    GltfContent& c = scene.gltf.content;
    c.materials.resize(2);
    c.materials[0].doubleSided = true;
    c.materials[1].alphaMode = GltfAlphaMode::Blend;
    GltfPrimitive skinned = triangle(0);
    // Joint numbers index the skin's joint list, not the nodes: 0 is the hip, 1 the knee. The
    // first vertex is shared half and half.
    skinned.joints = {{0, 1, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}};
    skinned.weights = {{0.5f, 0.5f, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    skinned.targets.resize(1);
    skinned.targets[0].positions = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    addMesh(c, {skinned, triangle(1)});
    c.meshes[0].weights = {0.0f};
    const std::int32_t body = addNode(c, "body");
    const std::int32_t hip = addNode(c, "hip");
    const std::int32_t knee = addNode(c, "knee", hip, {0, 1, 0});
    c.nodes[static_cast<size_t>(body)].mesh = 0;
    c.nodes[static_cast<size_t>(body)].skin = 0;
    GltfSkin skin;
    skin.joints = {hip, knee};
    // The knee rests at y = 1, so its inverse bind matrix moves by -1 and the bind pose cancels
    // out.
    skin.inverseBindMatrices = {gfx::identity(), gfx::translation(0, -1, 0)};
    c.skins.push_back(skin);
    addCamera(c, "Camera", "Camera");
    c.lights.push_back(GltfLight{});
    c.nodes[static_cast<size_t>(addNode(c, "Lamp", -1, {0, 3, 0}))].light = 0;
    const auto linear = GltfInterpolation::Linear;
    animate(c, knee, GltfPath::Rotation, sampler(linear, {0, 1}, {0, 0, 0, 1, 0, 0, 1, 0}, 4));
    // A cubic key holds in-tangent, value and out-tangent: 2 keys x 3 x 3 components = 18 floats.
    animate(c, hip, GltfPath::Translation,
            sampler(GltfInterpolation::CubicSpline, {0, 2}, std::vector<float>(18, 0.5f), 3));
    animate(c, body, GltfPath::Weights, sampler(GltfInterpolation::Step, {0, 1, 2}, {0, 1, 0}, 1));
    scene.useGltf(nullptr);
    ASSERT_TRUE(scene.findCamera("Camera"));
    gfx::DisplayMode mode;
    mode.width = 64;
    mode.height = 48;
    gfx::NullDevice device(mode);
    scene.prepare(device);
    ASSERT_TRUE(scene.gltf.vertexBuffer && scene.gltf.indexBuffer);
    // Without deformed vertices the loop would pass without testing skinning or morphing.
    ASSERT_GT(scene.gltf.deformedVertexCount, 0u);
    scene.setAmbient(std::array<int, 3>{10, 10, 10});

    // No warm-up frame is drawn, so the first frame must not allocate either.
    const allocation_count::Counts before = allocation_count::now();
    for (int frame = 0; frame < 50; ++frame) {
        scene.setTime(0.07f * static_cast<float>(frame));
        scene.findCamera("Camera");
        scene.render(device);
    }
    EXPECT_EQ(allocation_count::now().news, before.news);
}

}  // namespace
