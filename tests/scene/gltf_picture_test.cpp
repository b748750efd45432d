// A glTF scene drawn by the real GL device, headless, lit per pixel: the pixels that must hold.

#include <gtest/gtest.h>

#include "gltf_fixtures.h"
#include "makegltf/png_encoder.h"
#include "platform/gfx/backend.h"
#include "resources/resource_cache.h"
#include "scene_files.h"

namespace {

using namespace gltf_test;
using scene_test::Rgb;

// A unit square in the z = 0 plane from x0 to x0 + 1, facing -z.
GltfPrimitive square(std::int32_t material, float x0) {
    GltfPrimitive p;
    const Vector3 n{0, 0, -1};
    p.vertices = {{{x0, -0.5f, 0}, n, 0, 1},
                  {{x0, 0.5f, 0}, n, 0, 0},
                  {{x0 + 1, 0.5f, 0}, n, 1, 0},
                  {{x0 + 1, -0.5f, 0}, n, 1, 1}};
    p.indices = {0, 1, 2, 0, 2, 3};
    p.material = material;
    return p;
}

std::int32_t material(GltfContent& c, std::array<float, 4> color, GltfAlphaMode mode,
                      bool doubleSided) {
    GltfMaterial m;
    m.baseColorFactor = color;
    m.metallicFactor = 0.0f;
    m.alphaMode = mode;
    m.doubleSided = doubleSided;
    c.materials.push_back(m);
    return static_cast<std::int32_t>(c.materials.size() - 1);
}

std::int32_t showSquare(GltfContent& c, const std::string& name, std::int32_t materialIndex,
                        float x0, Vector3 at) {
    const std::int32_t mesh = addMesh(c, {square(materialIndex, x0)});
    const std::int32_t node = addNode(c, name, -1, at);
    c.nodes[static_cast<size_t>(node)].mesh = mesh;
    return node;
}

// One frame of the scene, and its pixel at a point of the world.
struct Picture {
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    gfx::Matrix toScreen = gfx::identity();

    bool draw(gfx::Device& device, Scene& scene) {
        scene.prepare(device);
        device.beginScene();
        device.clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
        scene.setTime(0.0f);
        scene.render(device);
        device.endScene();
        device.present();
        width = static_cast<int>(device.backBufferDesc().width);
        height = static_cast<int>(device.backBufferDesc().height);
        toScreen = gfx::multiply(device.transform(gfx::TransformState::View),
                                 device.transform(gfx::TransformState::Projection));
        return device.readBackBuffer(pixels);
    }
    Rgb at(float x, float y, float z) const {
        const gfx::Vector3 p = gfx::transformCoord({x, y, z}, toScreen);
        const int px = static_cast<int>((p.x + 1) * 0.5f * static_cast<float>(width));
        const int py = static_cast<int>((1 - p.y) * 0.5f * static_cast<float>(height));
        return scene_test::rgbOf(pixels[static_cast<size_t>(py * width + px)]);
    }
};

// The tests' GL device, which must make the 32-bit index buffers glTF scenes draw with.
class GltfPicture : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::startHeadlessPlatform();
        gfx::selectBackend(testing_support::glBackend());
        device = gfx::createDevice(nullptr, true);
        ASSERT_TRUE(device) << gfx::lastError();
        if (!device->createIndexBuffer(12, 0, gfx::Format::Index32, gfx::Pool::Default)) {
            GTEST_SKIP() << "this device makes no 32-bit index buffers";
        }
    }
    std::unique_ptr<gfx::Device> device;
};

std::string text(const Rgb& pixel) {
    return std::to_string(pixel.r) + " " + std::to_string(pixel.g) + " " + std::to_string(pixel.b);
}

// Seen from (0, 0, -5), a point light at (0, 0, -2): a red square; a green one mirrored by its
// node; a yellow double-sided one turned away from the camera; half-transparent blue in front of
// the red square's right half.
TEST_F(GltfPicture, MirroredBackFacingAndBlendedSquaresAreLit) {
    Scene scene;
    GltfContent& c = scene.gltf.content;
    const auto opaque = GltfAlphaMode::Opaque;
    showSquare(c, "red", material(c, {0.8f, 0.1f, 0.1f, 1}, opaque, false), -2.2f, {});
    const std::int32_t green =
        showSquare(c, "green", material(c, {0.1f, 0.8f, 0.1f, 1}, opaque, false), 0, {1.2f, 0, 0});
    c.nodes[static_cast<size_t>(green)].scale = {-1, 1, 1};  // spans 0.2 .. 1.2
    const std::int32_t yellow =
        showSquare(c, "yellow", material(c, {0.8f, 0.8f, 0.1f, 1}, opaque, true), 1.5f, {4, 0, 0});
    c.nodes[static_cast<size_t>(yellow)].rotation = {0, 1, 0, 0};  // half a turn about y
    showSquare(c, "blue", material(c, {0.1f, 0.1f, 0.8f, 0.5f}, GltfAlphaMode::Blend, false), -1.5f,
               {0, 0, -0.5f});
    addCamera(c, "Camera", "Camera", {0, 0, -5});
    GltfLight light;
    light.intensity = 6.0f * 683.0f * 3.14159265f;  // candela, shown at 1 / (683 pi)
    c.lights.push_back(light);
    c.nodes[static_cast<size_t>(addNode(c, "Lamp", -1, {0, 0, -2}))].light = 0;
    scene.useGltf(nullptr);
    ASSERT_TRUE(scene.findCamera("Camera"));
    Picture picture;
    ASSERT_TRUE(picture.draw(*device, scene));
    auto at = [&](float x, float y, float z) { return picture.at(x, y, z); };
    const Rgb red = at(-2.0f, 0, 0);
    EXPECT_GT(red.r, 100) << text(red);
    EXPECT_LT(red.g, red.r / 2) << text(red);
    const Rgb mirrored = at(0.7f, 0, 0);
    EXPECT_GT(mirrored.g, 100) << "seen from outside: " << text(mirrored);
    EXPECT_LT(mirrored.r, mirrored.g / 2) << text(mirrored);
    const Rgb back = at(2.0f, 0, 0);
    EXPECT_GT(back.r, 100) << "lit through the reversed normals: " << text(back);
    EXPECT_GT(back.g, 100) << text(back);
    EXPECT_LT(back.b, back.r / 2) << text(back);
    // The blue square lets half of what lies behind it through.
    const Rgb overRed = at(-1.4f, 0, -0.5f);
    const Rgb overBlack = at(-0.7f, 0, -0.5f);
    EXPECT_GT(overBlack.b, overBlack.r + 20) << text(overBlack);
    EXPECT_GT(overRed.r, overBlack.r + 30) << text(overRed) << " over " << text(overBlack);
    const Rgb outside = at(0, 1.5f, 0);
    EXPECT_EQ(outside.r + outside.g + outside.b, 0) << text(outside);
}

// Under a white ambient light and no other: an emissive texture, red on its left half and black
// on its right, on a black square and on a green one; a third square whose emissive texture
// reads another coordinate set than the vertices carry shows its emissive factor instead.
TEST_F(GltfPicture, AnEmissiveTextureIsAddedToTheLitColour) {
    ResourceCache textures;
    textures.setDevice(device.get());
    const std::string png = makegltf::encodePng(2, 1, {255, 0, 0, 255, 0, 0, 0, 255});
    const Texture* glow = textures.loadTextureFromMemory(
        "glow.png", reinterpret_cast<const std::uint8_t*>(png.data()), png.size(), false);
    ASSERT_NE(glow, nullptr);

    Scene scene;
    GltfContent& c = scene.gltf.content;
    c.images.emplace_back().texture = glow;
    auto glowing = [&](std::array<float, 4> base, std::int32_t texCoord) {
        const std::int32_t m = material(c, base, GltfAlphaMode::Opaque, false);
        GltfMaterial& glTF = c.materials[static_cast<size_t>(m)];
        glTF.emissiveFactor = {1, 1, 1};
        glTF.emissiveTexture.image = 0;
        glTF.emissiveTexture.texCoord = texCoord;
        glTF.emissiveTexture.magFilter = 9728;  // nearest: the halves stay apart
        glTF.emissiveTexture.minFilter = 9728;
        return m;
    };
    showSquare(c, "black", glowing({0, 0, 0, 1}, 0), -2.2f, {});
    showSquare(c, "green", glowing({0, 0.5f, 0, 1}, 0), -0.5f, {});
    showSquare(c, "other set", glowing({0, 0, 0, 1}, 1), 1.2f, {});
    addCamera(c, "Camera", "Camera", {0, 0, -5});
    scene.setAmbient(std::array<int, 3>{255, 255, 255});
    scene.useGltf(&textures);
    ASSERT_TRUE(scene.findCamera("Camera"));
    Picture picture;
    ASSERT_TRUE(picture.draw(*device, scene));

    const Rgb redOnBlack = picture.at(-2.0f, 0, 0), blackOnBlack = picture.at(-1.4f, 0, 0);
    EXPECT_GT(redOnBlack.r, 200) << text(redOnBlack);
    EXPECT_LT(redOnBlack.g + redOnBlack.b, 30) << text(redOnBlack);
    EXPECT_LT(blackOnBlack.r + blackOnBlack.g + blackOnBlack.b, 30) << text(blackOnBlack);
    const Rgb redOnGreen = picture.at(-0.3f, 0, 0), greenAlone = picture.at(0.3f, 0, 0);
    EXPECT_GT(redOnGreen.r, 200) << "added: " << text(redOnGreen);
    EXPECT_GT(redOnGreen.g, 60) << text(redOnGreen);
    EXPECT_LT(greenAlone.r, 30) << text(greenAlone);
    EXPECT_NEAR(greenAlone.g, redOnGreen.g, 8)
        << text(greenAlone) << " beside " << text(redOnGreen);
    const Rgb factor = picture.at(1.4f, 0, 0), factorToo = picture.at(2.0f, 0, 0);
    EXPECT_GT(factor.r + factor.g + factor.b, 600) << "the white factor: " << text(factor);
    EXPECT_GT(factorToo.r + factorToo.g + factorToo.b, 600) << text(factorToo);
    // What the 3DS scenes rely on: stage 1 off again.
    EXPECT_EQ(device->textureStageState(1, gfx::TextureStageState::ColorOp),
              gfx::toValue(gfx::TextureOp::Disable));
}

}  // namespace
