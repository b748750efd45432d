// A production with a scene layer and an image layer, played headless from start to end by
// nuppeliko-render: the frames show the moving scene with the picture over it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/gfx/image_file.h"
#include "platform/gfx/png_writer.h"
#include "scene_files.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using make3ds::Key;
using make3ds::NodeDesc;
using namespace scene_test;

class Production : public testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("nuppeliko-production-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "tavara");
    }
    void TearDown() override { fs::remove_all(folder); }

    // A white cube moving from the file's x = -20 at frame 0 to x = 20 at frame 60, seen from
    // the front and lit from the camera.
    void writeScene() {
        NodeDesc cube{.id = 0, .name = "Cube"};
        cube.tracks = {make3ds::track(
            0xB020, {Key{.values = {-20, 0, 0}}, Key{.frame = 60, .values = {20, 0, 0}}})};
        NodeDesc camera{.tag = 0xB003, .id = 1, .name = "Camera01"};
        camera.tracks = {make3ds::track(0xB020, {Key{.values = {0, -60, 0}}})};
        NodeDesc target{.tag = 0xB004, .id = 2, .name = "Camera01"};
        target.tracks = {make3ds::track(0xB020, {Key{.values = {0, 0, 0}}})};
        NodeDesc lamp{.tag = 0xB005, .id = 3, .name = "Lamp"};
        lamp.tracks = {make3ds::track(0xB020, {Key{.values = {0, -60, 0}}})};
        make3ds::writeFile(
            (folder / "tavara" / "moving.3ds").string(),
            sceneFile({make3ds::material({.name = "White", .diffuse = make3ds::Rgb{1, 1, 1}}),
                       make3ds::meshObject(make3ds::box("Cube", 5, "White")),
                       make3ds::cameraObject({.name = "Camera01"}),
                       make3ds::lightObject(
                           {.name = "Lamp", .color = make3ds::Rgb{1, 1, 1}, .innerRange = 10})},
                      {cube, camera, target, lamp}, 100));
        std::vector<std::uint32_t> red(32 * 32, 0xFFFF0000);
        ASSERT_TRUE(gfx::writePng((folder / "tavara" / "red.png").string(), 32, 32, red.data()));
    }

    fs::path folder;
};

TEST_F(Production, SceneAndImageLayersPlayHeadless) {
    writeScene();
    std::ofstream(folder / "script.txt", std::ios::binary)
        << ".global\n"
           "@defaultmode ( width 640 height 480 bpp 32 )\n"
           "@start ( time 0 )\n"
           "@end ( time 3 )\n"
           ".track\n"
           "0 1 scene ( name moving.3ds camera Camera01 fps 30 )\n"
           "0 2 image ( name red.png position 40 40 )\n";
    const fs::path out = folder / "out";
    const auto result = testing_support::runProcess(testing_support::renderCommand(
        {"--no-sound", "--at", "0,2", "-o", out.string(), folder.string()}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    std::vector<gfx::DecodedImage> frames(2);
    for (int i = 0; i < 2; ++i) {
        std::string reason;
        const std::string name = "frame-00000" + std::to_string(i) + ".png";
        ASSERT_TRUE(gfx::loadImageFile((out / name).string(), frames[i], reason)) << reason;
    }
    auto at = [&](int frame, int x, int y) {
        const auto& image = frames[frame];
        const size_t i = (static_cast<size_t>(y) * image.width() + x) * 4;
        return Rgb{image.texels[i + 2], image.texels[i + 1], image.texels[i]};
    };
    // The engine's x of -2 and +2 at 5.5 units from the eye: about 140 pixels either side.
    const Rgb startLeft = at(0, 320 - 140, 240);
    const Rgb startRight = at(0, 320 + 140, 240);
    const Rgb laterLeft = at(1, 320 - 140, 240);
    const Rgb laterRight = at(1, 320 + 140, 240);
    EXPECT_GT(startLeft.g, 100);
    EXPECT_EQ(startRight.g, 0);
    EXPECT_EQ(laterLeft.g, 0);
    EXPECT_GT(laterRight.g, 100) << "two seconds at 30 frames per second: frame 60";
    // The picture is drawn over the scene.
    const Rgb picture = at(0, 40, 40);
    EXPECT_GT(picture.r, 200);
    EXPECT_LT(picture.g, 30);
}

}  // namespace
