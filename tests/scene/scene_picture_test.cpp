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
        gfx::selectBackend(testing_support::glBackend());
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

namespace {

// The file's y = 0 plane from -half to +half on x and z, as a grid of cells per side, facing the
// file's -y (the camera of viewOfTheOrigin). Fine enough for per-vertex spot lighting.
make3ds::Chunk wall(const std::string& name, float half, int cells,
                    const std::string& materialName) {
    make3ds::MeshDesc desc{.name = name};
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            desc.vertices.push_back(
                {-half + 2 * half * i / cells, 0, -half + 2 * half * j / cells});
        }
    }
    std::vector<std::uint16_t> all;
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            const auto a = static_cast<std::uint16_t>(j * (cells + 1) + i);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(a + cells + 2);
            const auto d = static_cast<std::uint16_t>(a + cells + 1);
            desc.faces.push_back({a, b, c});
            desc.faces.push_back({a, c, d});
            all.push_back(static_cast<std::uint16_t>(desc.faces.size() - 2));
            all.push_back(static_cast<std::uint16_t>(desc.faces.size() - 1));
        }
    }
    desc.groups = {{materialName, all}};
    return make3ds::meshObject(desc);
}

}  // namespace

// A box mirrored by its mesh matrix, by a negative scale key of its node, or by both (which
// cancel), its side towards the camera red and the others green, all one-sided. Drawn inside out,
// the far side's inner face would show.
TEST_F(ScenePicture, AMirroredClosedBoxIsSeenFromOutside) {
    const struct {
        const char* how;
        bool matrixMirrors;
        bool scaleKeyMirrors;
    } cases[] = {
        {"by its mesh matrix", true, false},
        {"by a negative scale key", false, true},
        {"by both", true, true},
    };
    for (const auto& mirror : cases) {
        SCOPED_TRACE(mirror.how);
        make3ds::MeshDesc box = make3ds::box("Box", 10, "Green");
        std::vector<std::uint16_t> others;
        for (std::uint16_t f = 2; f < 12; ++f) {
            others.push_back(f);
        }
        box.groups = {{"Red", {0, 1}}, {"Green", others}};
        if (mirror.matrixMirrors) {
            box.matrix = {{-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
        }
        std::vector<make3ds::Chunk> editor = {
            make3ds::material({.name = "Red", .diffuse = make3ds::Rgb{1, 0, 0}}),
            make3ds::material({.name = "Green", .diffuse = make3ds::Rgb{0, 1, 0}})};
        for (const auto& chunk : cameraAndLightObjects()) {
            editor.push_back(chunk);
        }
        editor.push_back(make3ds::meshObject(box));
        std::vector<NodeDesc> nodes = viewOfTheOrigin("Light01");
        NodeDesc boxNode{.id = 0, .name = "Box"};
        if (mirror.scaleKeyMirrors) {
            boxNode.tracks = {make3ds::track(0xB022, {Key{.values = {-1, 1, 1}}})};
        }
        nodes.push_back(boxNode);
        Scene scene;
        ASSERT_TRUE(loadScene(scene, "mirrored.3ds", sceneFile(editor, nodes)));
        draw(scene, "Camera01");
        const Rgb center = at(width / 2, height / 2);
        EXPECT_GT(center.r, 100) << center.r << " " << center.g << " " << center.b;
        EXPECT_EQ(center.g, 0) << "the near side, lit from outside";
    }
}

// Without a keyframer node, the file's editor data places everything: the box where its vertices
// are (moved away from the origin, with a mesh matrix as exporters write it), the camera at its
// position looking at its target, the light at its position.
TEST_F(ScenePicture, AFileWithoutKeyframerIsPlacedByItsEditorData) {
    const make3ds::Xyz center = {30, 20, 10};
    make3ds::MeshDesc box = make3ds::box("Box", 10, "Orange", center);
    box.matrix = {{1, 0, 0, 0, 1, 0, 0, 0, 1, center[0], center[1], center[2]}};
    const std::vector<make3ds::Chunk> editor = {
        make3ds::material({.name = "Orange", .diffuse = make3ds::Rgb{1, 0.5f, 0.25f}}),
        make3ds::cameraObject({.name = "Camera01",
                               .position = {center[0], center[1] - 50, center[2]},
                               .target = center}),
        make3ds::lightObject({.name = "Light01",
                              .position = {center[0], center[1] - 50, center[2]},
                              .color = make3ds::Rgb{1, 1, 1},
                              .innerRange = 1.5f}),
        make3ds::meshObject(box)};
    for (const bool withEmptyKeyframer : {false, true}) {
        SCOPED_TRACE(withEmptyKeyframer ? "a keyframer without nodes" : "no keyframer");
        make3ds::Chunk edit(make3ds::kEditor);
        for (const auto& chunk : editor) {
            edit.add(chunk);
        }
        std::vector<make3ds::Chunk> top = {edit};
        if (withEmptyKeyframer) {
            top.push_back(make3ds::Chunk(make3ds::kKeyframer).add(make3ds::segment(0, 100)));
        }
        Scene scene;
        ASSERT_TRUE(loadScene(scene, "editor-only.3ds", make3ds::mainChunk(top).bytes()));
        draw(scene, "Camera01");
        const Rgb middle = at(width / 2, height / 2);
        EXPECT_GT(middle.r, 100) << middle.r << " " << middle.g << " " << middle.b;
        EXPECT_NEAR(middle.g, middle.r / 2, 12);
        const Rgb corner = at(5, 5);
        EXPECT_EQ(corner.r + corner.g + corner.b, 0) << "the box covers the middle only";
    }
}

TEST_F(ScenePicture, ASpotlightLightsTheWallItIsAimedAt) {
    // The spot's own node is 0xB007 and its target's 0xB006, as 3D Studio writes them: the spot
    // 40 units in front of the wall shines through the wall's middle at a target behind it. With
    // the two nodes swapped the light would sit behind the wall and light nothing.
    std::vector<make3ds::Chunk> editor = {
        make3ds::material({.name = "White", .diffuse = make3ds::Rgb{1, 1, 1}}),
        make3ds::cameraObject({.name = "Camera01"}),
        make3ds::lightObject({.name = "Spot",
                              .position = {0, -40, 0},
                              .color = make3ds::Rgb{1, 1, 1},
                              .innerRange = 1.5f,
                              .spotTarget = make3ds::Xyz{0, 10, 0},
                              .hotspot = 20,
                              .falloff = 40}),
        wall("Wall", 30, 60, "White")};
    std::vector<NodeDesc> nodes = viewOfTheOrigin("Unused");
    nodes.pop_back();
    NodeDesc spot{.tag = 0xB007, .id = 102, .name = "Spot"};
    spot.tracks = {make3ds::track(0xB020, {Key{.values = {0, -40, 0}}})};
    NodeDesc target{.tag = 0xB006, .id = 103, .name = "Spot"};
    target.tracks = {make3ds::track(0xB020, {Key{.values = {0, 10, 0}}})};
    nodes.push_back(spot);
    nodes.push_back(target);
    Scene scene;
    ASSERT_TRUE(loadScene(scene, "spot.3ds", sceneFile(editor, nodes)));
    draw(scene, "Camera01");
    const Rgb center = at(width / 2, height / 2);
    EXPECT_GT(center.r, 60) << "inside the cone";
    const Rgb corner = at(width / 20, height / 20);
    EXPECT_EQ(corner.r + corner.g + corner.b, 0) << "outside the cone";
}
