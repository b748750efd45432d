// Scene layers drawn by the real GL device through the display, headless: two layers on one file
// through two cameras, and depth clearing against a lower layer.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/timer.h"
#include "display/display.h"
#include "layers/scene_layer.h"
#include "platform/gfx/backend.h"
#include "resources/resource_cache.h"
#include "scene_files.h"

namespace {

namespace fs = std::filesystem;
using make3ds::Key;
using make3ds::NodeDesc;
using namespace scene_test;

NodeDesc positioned(std::uint16_t tag, std::int16_t id, const std::string& name, make3ds::Xyz at) {
    NodeDesc desc{.tag = tag, .id = id, .name = name};
    desc.tracks = {make3ds::track(0xB020, {Key{.values = {at[0], at[1], at[2]}}})};
    return desc;
}

// Cubes of one colour each, a light at the first camera, and the given cameras with targets.
std::string cubes(
    const std::vector<std::tuple<std::string, make3ds::Rgb, float, make3ds::Xyz>>& boxes,
    const std::vector<std::pair<make3ds::Xyz, make3ds::Xyz>>& cameras) {
    std::vector<make3ds::Chunk> editor;
    std::vector<NodeDesc> nodes;
    std::int16_t id = 0;
    for (const auto& [name, color, half, center] : boxes) {
        editor.push_back(make3ds::material({.name = name, .diffuse = color}));
        editor.push_back(make3ds::meshObject(make3ds::box(name, half, name, center)));
    }
    for (size_t i = 0; i < cameras.size(); ++i) {
        const std::string name = "Camera0" + std::to_string(i + 1);
        editor.push_back(make3ds::cameraObject({.name = name}));
        nodes.push_back(positioned(0xB003, id++, name, cameras[i].first));
        nodes.push_back(positioned(0xB004, id++, name, cameras[i].second));
    }
    editor.push_back(
        make3ds::lightObject({.name = "Lamp", .color = make3ds::Rgb{1, 1, 1}, .innerRange = 10}));
    nodes.push_back(positioned(0xB005, id++, "Lamp", cameras[0].first));
    return sceneFile(editor, nodes);
}

class SceneLayerPicture : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::startHeadlessPlatform();
        gfx::selectBackend(testing_support::glBackend());
        folder =
            fs::temp_directory_path() / ("nuppeliko-layer-pictures-" + std::to_string(::getpid()));
        fs::create_directories(folder / "tavara");
        previous = fs::current_path();
        fs::current_path(folder);
        ASSERT_EQ(display.create(640, 480, 32, false), 0);
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    SceneLayer& addLayer(const std::string& file, const std::string& camera, bool clear = false) {
        layers.push_back(std::make_unique<SceneLayer>());
        SceneLayer& layer = *layers.back();
        layer.name = file;
        layer.camera = camera;
        layer.clearZBuffer = clear;
        EXPECT_TRUE(layer.prepare(scenes, *display.device(), textures));
        return layer;
    }
    void drawFrame() {
        display.beginFrame();
        display.clear();
        for (const auto& layer : layers) {
            layer->render(display, timer);
        }
        display.endFrame(timer);
        ASSERT_TRUE(display.device()->readBackBuffer(pixels));
        width = static_cast<int>(display.device()->backBufferDesc().width);
    }
    Rgb at(int x, int y) const {
        const std::uint32_t argb = pixels[y * width + x];
        return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
                static_cast<int>(argb & 0xFF)};
    }

    fs::path folder, previous;
    Display display;
    ResourceCache textures;  // without a device, as the scenes name no image
    std::vector<std::unique_ptr<Scene>> scenes;
    Timer timer;
    std::vector<std::unique_ptr<SceneLayer>> layers;
    std::vector<std::uint32_t> pixels;
    int width = 0;
};

TEST_F(SceneLayerPicture, TwoLayersOnOneFileThroughTwoCameras) {
    // The first camera sees the red cube in the middle; the second sees the blue one left of the
    // middle, 1.5 units beside its target.
    make3ds::writeFile(
        "tavara/pair.3ds",
        cubes({{"Red", {1, 0, 0}, 5, {0, 0, 0}}, {"Blue", {0, 0, 1}, 5, {100, 0, 0}}},
              {{{0, -50, 0}, {0, 0, 0}}, {{115, -50, 0}, {115, 0, 0}}}));
    addLayer("pair.3ds", "Camera01");
    addLayer("pair.3ds", "Camera02");
    ASSERT_EQ(scenes.size(), 1u);
    drawFrame();
    const Rgb middle = at(320, 240);
    const Rgb left = at(146, 240);
    const Rgb right = at(520, 240);
    EXPECT_GT(middle.r, 100);
    EXPECT_EQ(middle.b, 0);
    EXPECT_GT(left.b, 100);
    EXPECT_EQ(left.r, 0);
    EXPECT_EQ(right.r + right.g + right.b, 0);
}

TEST_F(SceneLayerPicture, ClearZBufferDrawsOverTheLowerLayer) {
    // A small red cube close to the camera in the lower layer; a large blue one behind it in the
    // upper layer.
    make3ds::writeFile("tavara/near.3ds",
                       cubes({{"Red", {1, 0, 0}, 5, {0, 0, 0}}}, {{{0, -50, 0}, {0, 0, 0}}}));
    make3ds::writeFile("tavara/far.3ds",
                       cubes({{"Blue", {0, 0, 1}, 20, {0, 100, 0}}}, {{{0, -50, 0}, {0, 0, 0}}}));
    addLayer("near.3ds", "Camera01");
    SceneLayer& upper = addLayer("far.3ds", "Camera01");
    drawFrame();
    EXPECT_GT(at(320, 240).r, 100) << "the blue cube is hidden by the depth the red one left";
    EXPECT_EQ(at(320, 240).b, 0);
    EXPECT_GT(at(400, 240).b, 50) << "beside the red cube the blue one shows";

    upper.clearZBuffer = true;
    drawFrame();
    EXPECT_GT(at(320, 240).b, 50) << "drawn over the lower layer";
    EXPECT_EQ(at(320, 240).r, 0);
}

}  // namespace
