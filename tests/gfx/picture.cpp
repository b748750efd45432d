/*
 * Makes small pictures for the graphics tests and checks their pixels. The GlPicture fixture
 * creates a device and opens a scene in SetUp; a test then sets states and draws, and read ends
 * the scene, presents it and fills the pixels, which near compares with an expected colour. Flat
 * quads share the one vertex buffer made in SetUp, and screenStates has to come before them
 * because drawQuad leaves lighting, depth and texture stages as they are. The sphere needs no
 * device, as it just appends to the caller's vectors.
 */
#include "picture.h"

#include <cmath>
#include <cstdlib>

#include "platform/gfx/png_writer.h"
#include "support/headless.h"

namespace picture {

// Compares red, green and blue one by one and ignores alpha. The result carries its own message,
// so a failed check shows both colours.
testing::AssertionResult near(std::uint32_t actual, Rgb expected, int tolerance) {
    const Rgb a = rgbOf(actual);
    if (std::abs(a.r - expected.r) <= tolerance && std::abs(a.g - expected.g) <= tolerance &&
        std::abs(a.b - expected.b) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "pixel (" << a.r << ", " << a.g << ", " << a.b << ") is not within " << tolerance
           << " of (" << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

// Appends (24 + 1) × (32 + 1) = 825 vertices. The last column repeats the first in position,
// because u is 0 on one side of the seam and 1 on the other. The indices count from 0 even if the
// vector already held vertices, so the caller must then draw with a base vertex.
void sphere(float radius, float z, std::vector<gfx::MeshVertex>& vertices,
            std::vector<std::uint16_t>& indices) {
    const float pi = 3.14159265f;
    const int stacks = 24, slices = 32;
    for (int i = 0; i <= stacks; ++i) {
        const float phi = pi * i / stacks;
        for (int j = 0; j <= slices; ++j) {
            const float theta = 2 * pi * j / slices;
            const gfx::Vector3 n = {std::sin(phi) * std::cos(theta), std::cos(phi),
                                    std::sin(phi) * std::sin(theta)};
            vertices.push_back({n.x * radius, n.y * radius, z + n.z * radius, n.x, n.y, n.z,
                                static_cast<float>(j) / slices, static_cast<float>(i) / stacks});
        }
    }
    for (int i = 0; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            // b lies one ring below a, and a ring is slices + 1 vertices long. For the first cell
            // a = 0 and b = 33. The order of the six indices sets the winding, which culling
            // depends on.
            const int a = i * (slices + 1) + j, b = a + slices + 1;
            for (int index : {a, b, a + 1, a + 1, b, b + 1}) {
                indices.push_back(static_cast<std::uint16_t>(index));
            }
        }
    }
}

void GlPicture::SetUp() {
    testing_support::startHeadlessPlatform();
    // The back end has to be chosen before the device is created.
    gfx::selectBackend(testing_support::glBackend());
    device = gfx::createDevice(nullptr, true);
    ASSERT_TRUE(device) << gfx::lastError();
    const gfx::SurfaceDesc desc = device->backBufferDesc();
    width = static_cast<int>(desc.width);
    height = static_cast<int>(desc.height);
    // 128 bytes are the four vertices of 32 bytes that drawQuad writes.
    quad =
        device->createVertexBuffer(128, gfx::kUsageWriteOnly, gfx::kFvfScreen, gfx::Pool::Managed);
    ASSERT_TRUE(quad);
    device->beginScene();
    device->clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
}

void GlPicture::TearDown() {
    // The buffer was made by the device, so it is released first.
    quad.reset();
    device.reset();
}

void GlPicture::read() {
    device->endScene();
    device->present();
    ASSERT_TRUE(device->readBackBuffer(pixels));
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * height));
    // To look at a picture: NUPPELIKO_PICTURE_DIR=/tmp gives /tmp/<test name>.png.
    if (const char* dir = std::getenv("NUPPELIKO_PICTURE_DIR")) {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        gfx::writePng(std::string(dir) + "/" + info->name() + ".png", width, height, pixels.data());
    }
}

void GlPicture::screenStates() {
    using namespace gfx;
    device->setRenderState(RenderState::Lighting, 0);
    device->setRenderState(RenderState::ZEnable, 0);
    device->setVertexShader(kFvfScreen);
    device->setTextureStageState(0, TextureStageState::ColorOp, toValue(TextureOp::Modulate));
    device->setTextureStageState(0, TextureStageState::ColorArg1, toValue(TextureArg::Texture));
    device->setTextureStageState(0, TextureStageState::ColorArg2, toValue(TextureArg::Diffuse));
    device->setTextureStageState(0, TextureStageState::AlphaOp, toValue(TextureOp::Modulate));
    device->setTextureStageState(0, TextureStageState::AlphaArg1, toValue(TextureArg::Texture));
    device->setTextureStageState(0, TextureStageState::AlphaArg2, toValue(TextureArg::Diffuse));
}

// Refills the shared buffer and draws it at once, so each call replaces the corners of the one
// before. The fourth value is the same at every corner, which keeps the texture free of
// perspective.
void GlPicture::drawQuad(float x0, float y0, float x1, float y1, float z, std::uint32_t color) {
    void* data = nullptr;
    ASSERT_TRUE(quad->lock(0, 128, &data));
    auto* v = static_cast<gfx::ScreenVertex*>(data);
    v[0] = {x0, y0, z, 0.5f, color, 0, 0, 0};
    v[1] = {x1, y0, z, 0.5f, color, 0, 1, 0};
    v[2] = {x0, y1, z, 0.5f, color, 0, 0, 1};
    v[3] = {x1, y1, z, 0.5f, color, 0, 1, 1};
    quad->unlock();
    device->setVertexShader(gfx::kFvfScreen);
    device->setStreamSource(0, quad.get(), 32);
    device->drawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2);
}

}  // namespace picture
