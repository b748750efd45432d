// Scenes drawn by the real GL device, headless: the pixels that must hold.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gfx/backend.h"
#include "scene_files.h"

namespace {

using make3ds::Key;
using make3ds::NodeDesc;
using namespace scene_test;

class ScenePicture : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::startHeadlessPlatform();
        gfx::selectBackend(gfx::Backend::OpenGl);
        device = gfx::createDevice(nullptr, true);
        ASSERT_TRUE(device) << gfx::lastError();
        width = static_cast<int>(device->backBufferDesc().width);
        height = static_cast<int>(device->backBufferDesc().height);
    }

    // One frame of the scene at time 0 through its camera.
    void draw(Scene& scene, const std::string& cameraName) {
        ASSERT_TRUE(scene.findCamera(cameraName));
        scene.prepare(*device);
        device->beginScene();
        device->clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
        scene.setTime(0.0f);
        scene.render(*device);
        device->endScene();
        device->present();
        ASSERT_TRUE(device->readBackBuffer(pixels));
    }
    Rgb at(int x, int y) const { return rgbOf(pixels[y * width + x]); }

    std::unique_ptr<gfx::Device> device;
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
};

// The camera and the light that viewOfTheOrigin's nodes move. The light's inner range is chosen so
// that its attenuation is about 1 at the objects.
std::vector<make3ds::Chunk> cameraAndLightObjects() {
    return {make3ds::cameraObject({.name = "Camera01"}),
            make3ds::lightObject(
                {.name = "Light01", .color = make3ds::Rgb{1, 1, 1}, .innerRange = 1.5f})};
}

TEST_F(ScenePicture, ALitCubeSeenThroughItsCamera) {
    std::vector<make3ds::Chunk> editor = {
        make3ds::material({.name = "Orange", .diffuse = make3ds::Rgb{1, 0.5f, 0.25f}})};
    for (const auto& chunk : cameraAndLightObjects()) {
        editor.push_back(chunk);
    }
    editor.push_back(make3ds::meshObject(make3ds::box("Cube", 10, "Orange")));
    Scene scene;
    ASSERT_TRUE(loadScene(scene, "cube.3ds", sceneFile(editor, viewOfTheOrigin("Light01"))));
    draw(scene, "Camera01");
    const Rgb center = at(width / 2, height / 2);
    EXPECT_GT(center.r, 100) << center.r << " " << center.g << " " << center.b;
    EXPECT_LT(center.r, 250) << "not saturated, so that the ratios below mean something";
    EXPECT_NEAR(center.g, center.r / 2, 12);
    EXPECT_NEAR(center.b, center.r / 4, 12);
    // The cube's front is 2 units wide at 4 units from the eye: it covers the middle only.
    const Rgb corner = at(5, 5);
    EXPECT_EQ(corner.r + corner.g + corner.b, 0);
    const Rgb side = at(width / 2 + height * 2 / 5, height / 2);
    EXPECT_EQ(side.r + side.g + side.b, 0) << "outside the cube";
}

TEST_F(ScenePicture, TwoSidedPlanesAreSeenFromBehind) {
    // Two squares facing away from the camera (their front side points to +y in the file): the
    // left one two-sided, the right one not.
    auto square = [](const std::string& name, float x, const std::string& materialName) {
        return make3ds::meshObject(
            {.name = name,
             .vertices = {{x - 8, 0, -8}, {x + 8, 0, -8}, {x + 8, 0, 8}, {x - 8, 0, 8}},
             .faces = {{0, 2, 1}, {0, 3, 2}},
             .groups = {{materialName, {0, 1}}}});
    };
    std::vector<make3ds::Chunk> editor = {
        make3ds::material({.name = "Both", .diffuse = make3ds::Rgb{0, 1, 0}, .twoSided = true}),
        make3ds::material({.name = "Front", .diffuse = make3ds::Rgb{0, 0, 1}})};
    for (const auto& chunk : cameraAndLightObjects()) {
        editor.push_back(chunk);
    }
    editor.push_back(square("Left", -10, "Both"));
    editor.push_back(square("Right", 10, "Front"));
    Scene scene;
    ASSERT_TRUE(loadScene(scene, "planes.3ds", sceneFile(editor, viewOfTheOrigin("Light01"))));
    draw(scene, "Camera01");
    const Rgb left = at(width / 2 - width / 5, height / 2);
    const Rgb right = at(width / 2 + width / 5, height / 2);
    EXPECT_GT(left.g, 100) << "the back, lit through the reversed normals";
    EXPECT_EQ(left.r + left.b, 0);
    EXPECT_EQ(right.r + right.g + right.b, 0) << "culled";
}

}  // namespace
