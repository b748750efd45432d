// Scene layers: one Scene per file shared between layers, each layer's own camera, frame rate
// and depth clearing, and the start-up messages.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/timer.h"
#include "display/display.h"
#include "layers/scene_layer.h"
#include "platform/gfx/backend.h"
#include "platform/gfx/recording_device.h"
#include "platform/os/clock.h"
#include "resources/resource_cache.h"
#include "scene_files.h"

namespace {

namespace fs = std::filesystem;
using make3ds::Key;
using make3ds::NodeDesc;
using namespace scene_test;

// A production folder with tavara/ as the working directory of the test.
class SceneLayers : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::startHeadlessPlatform();
        // Must come before display.create: recorder() casts the display's device to
        // RecordingDevice without a check, so the device has to be made while this backend is
        // selected.
        gfx::selectBackend(gfx::Backend::Recording);
        folder = fs::temp_directory_path() / ("nuppeliko-layers-" + std::to_string(::getpid()));
        fs::create_directories(folder / "tavara");
        // Layers look for their files in tavara/ relative to the working directory, so the test
        // moves into its own folder.
        previous = fs::current_path();
        fs::current_path(folder);
        make3ds::writeFile("tavara/two.3ds", twoCameras());
        ASSERT_EQ(display.create(640, 480, 32, false), 0);
    }
    void TearDown() override {
        // Step out before deleting: the working directory belongs to the whole process and must
        // not be left pointing at a removed folder.
        fs::current_path(previous);
        fs::remove_all(folder);
        gfx::selectBackend(testing_support::glBackend());
    }

    static std::string twoCameras() {
        NodeDesc front{.tag = 0xB003, .id = 0, .name = "Camera01"};
        // The second track raises the field of view from 0 to 100 over frames 0 to 100, so the
        // camera's fov reads as the current frame: 30 at frame 30. The clock test depends on that.
        front.tracks = {
            make3ds::track(0xB020, {Key{.values = {0, -50, 0}}}),
            make3ds::track(0xB023, {Key{.values = {0}}, Key{.frame = 100, .values = {100}}})};
        NodeDesc side{.tag = 0xB003, .id = 1, .name = "Side"};
        side.tracks = {make3ds::track(0xB020, {Key{.values = {50, 0, 0}}})};
        return sceneFile({make3ds::cameraObject({.name = "Camera01"}),
                          make3ds::cameraObject({.name = "Side", .target = {0, 0, 0}}),
                          make3ds::material({.name = "M"}), fanMesh("Fan", 8, {{"M", 1}})},
                         {front, side, {.tag = 0xB004, .id = 2, .name = "Camera01"}});
    }

    std::unique_ptr<SceneLayer> layer(const std::string& file, const std::string& camera) {
        auto made = std::make_unique<SceneLayer>();
        made->name = file;
        made->camera = camera;
        return made;
    }
    gfx::RecordingDevice& recorder() {
        return *static_cast<gfx::RecordingDevice*>(display.device());
    }

    fs::path folder, previous;
    Display display;
    ResourceCache textures;  // without a device, as the scenes name no image
    // Shared by the layers of a test: prepare() adds one scene per file, and layers on the same
    // file end up pointing at the same entry.
    std::vector<std::unique_ptr<Scene>> scenes;
    Timer timer;
};

TEST_F(SceneLayers, LayersOnOneFileShareTheSceneAndKeepTheirCameras) {
    auto front = layer("two.3ds", "Camera01");
    auto side = layer("two.3ds", "Side");
    side->clearZBuffer = true;
    ASSERT_TRUE(front->prepare(scenes, *display.device(), textures));
    ASSERT_TRUE(side->prepare(scenes, *display.device(), textures));
    ASSERT_EQ(scenes.size(), 1u) << "the file is read once";
    EXPECT_EQ(front->scene, side->scene);
    // One index buffer after two prepares: the second layer reuses the one made for the first.
    EXPECT_EQ(recorder().callsStartingWith("createIndexBuffer").size(), 1u);

    recorder().calls.clear();
    front->render(display, timer);
    const gfx::Matrix frontView = recorder().transform(gfx::TransformState::View);
    EXPECT_TRUE(recorder().callsStartingWith("clear(").empty());
    side->render(display, timer);
    const gfx::Matrix sideView = recorder().transform(gfx::TransformState::View);
    EXPECT_EQ(recorder().callsStartingWith("clear("),
              std::vector<std::string>{"clear(2, 0xFF000000, 1, 0)"});
    // The front camera sits on -z, the side one on +x: their views differ in the eye's row.
    EXPECT_NEAR(frontView.m[3][2], 5.0f, 1e-4f);
    // Each eye is 50 file units from the origin and the scene is a tenth of the file's size, hence
    // 5. The front camera's right axis is world x, giving 1 in m[0][0]; the side camera looks
    // along x, so its right axis has no x part and gives 0.
    EXPECT_NEAR(sideView.m[3][2], 5.0f, 1e-4f);
    EXPECT_NEAR(frontView.m[0][0], 1.0f, 1e-4f);
    EXPECT_NEAR(sideView.m[0][0], 0.0f, 1e-4f);
}

// A layer with an ambient colour sets it and puts it back to 0 when it has drawn. The plain layer
// sets no ambient state of its own, so on the same device it would otherwise inherit the blue. {0,
// 0, 255} is packed with full alpha as 0xFF0000FF.
TEST_F(SceneLayers, EachLayerBringsItsOwnAmbientLight) {
    auto lit = layer("two.3ds", "Camera01");
    lit->ambient = std::array<int, 3>{0, 0, 255};
    auto plain = layer("two.3ds", "Camera01");
    ASSERT_TRUE(lit->prepare(scenes, *display.device(), textures));
    ASSERT_TRUE(plain->prepare(scenes, *display.device(), textures));
    recorder().calls.clear();
    lit->render(display, timer);
    EXPECT_EQ(recorder().callsStartingWith("setRenderState(Ambient"),
              (std::vector<std::string>{"setRenderState(Ambient, 4278190335)",  // 0xFF0000FF
                                        "setRenderState(Ambient, 0)"}));
    recorder().calls.clear();
    plain->render(display, timer);
    EXPECT_TRUE(recorder().callsStartingWith("setRenderState(Ambient").empty());
}

TEST_F(SceneLayers, TheLayersClockStartsAtItsStart) {
    auto front = layer("two.3ds", "Camera01");
    front->start = 12.5f;
    ASSERT_TRUE(front->prepare(scenes, *display.device(), textures));
    timer.origin = 0.0f;
    const Camera& camera = *front->scene->content.cameras[0];
    // The frame is (clock - start) * fps, with the clock in milliseconds and start in seconds, at
    // a default of 30 frames a second: 13500 ms is 1 s in, frame 30; 16500 ms is 4 s in, frame
    // 120, which wraps at the file's 100 frames to 20.
    const std::pair<double, float> cases[] = {{12500, 0}, {13500, 30}, {16500, 20}};
    for (const auto& [milliseconds, frame] : cases) {
        os::setClock(milliseconds);
        front->render(display, timer);
        EXPECT_NEAR(camera.fov, frame, 1e-3f) << milliseconds;
    }
    // The rate is read when rendering, so a change after prepare() still counts: 1 s in at 10
    // frames a second is frame 10.
    front->fps = 10.0f;
    os::setClock(13500);
    front->render(display, timer);
    EXPECT_NEAR(camera.fov, 10.0f, 1e-3f);
}

TEST_F(SceneLayers, MissingFilesAndCamerasEndTheStart) {
    testing_support::MessageBoxCapture boxes;
    auto absent = layer("gone.3ds", "Camera01");
    EXPECT_FALSE(absent->prepare(scenes, *display.device(), textures));
    auto good = layer("two.3ds", "Camera01");
    ASSERT_TRUE(good->prepare(scenes, *display.device(), textures));
    // A wrong camera fails both when the file is already loaded, as here, and when the layer is
    // the first to load it, as below.
    auto wrong = layer("two.3ds", "Camera02");
    EXPECT_FALSE(wrong->prepare(scenes, *display.device(), textures));
    auto wrongFirst = layer("other.3ds", "Nobody");
    make3ds::writeFile("tavara/other.3ds", twoCameras());
    EXPECT_FALSE(wrongFirst->prepare(scenes, *display.device(), textures));
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{
                                 "3DS file tavara//gone.3ds not found!",
                                 "Could not found the camera named: Camera02",
                                 "Could not found the camera named: Nobody",
                             }));
}

}  // namespace
