// Pictures of transformed and lit drawing: projection, lighting, generated texture coordinates.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "picture.h"

namespace {

using namespace gfx;
using picture::GlPicture;
using picture::near;

constexpr float kPi = 3.14159265f;

class WorldPicture : public GlPicture {
  protected:
    // Camera at `eye` looking along +z, 90 degrees vertically, 4:3.
    void camera(const Vector3& eye) {
        device->setTransform(TransformState::View,
                             lookAtLH(eye, {eye.x, eye.y, eye.z + 1}, {0, 1, 0}));
        device->setTransform(TransformState::Projection,
                             perspectiveFovLH(kPi / 2, 640.0f / 480.0f, 1, 100));
    }
    std::unique_ptr<VertexBuffer> meshBuffer(const std::vector<MeshVertex>& vertices) {
        auto buffer = device->createVertexBuffer(
            static_cast<std::uint32_t>(vertices.size() * sizeof(MeshVertex)), kUsageWriteOnly,
            kFvfMesh, Pool::Default);
        void* data = nullptr;
        EXPECT_TRUE(buffer && buffer->lock(0, 0, &data));
        if (data) {
            std::memcpy(data, vertices.data(), vertices.size() * sizeof(MeshVertex));
            buffer->unlock();
        }
        return buffer;
    }
    void meshStates() {
        device->setRenderState(RenderState::Lighting, 1);
        device->setRenderState(RenderState::ZEnable, 1);
        device->setVertexShader(kFvfMesh);
    }
};

TEST_F(WorldPicture, PointLightDiffuseFollowsTheFormula) {
    // A 4 × 4 quad facing the camera 5 units away, a point light 3 units in front of its centre.
    // Every corner sees the light at the same distance and angle, so the whole quad has the
    // corners' colour. The scene sits at x = 10 and the camera with it: the light's position
    // is in world space.
    camera({10, 0, 0});
    device->setTransform(TransformState::World, translation(10, 0, 0));
    const std::vector<MeshVertex> corners = {{-2, 2, 5, 0, 0, -1, 0, 0},
                                             {2, 2, 5, 0, 0, -1, 1, 0},
                                             {-2, -2, 5, 0, 0, -1, 0, 1},
                                             {2, -2, 5, 0, 0, -1, 1, 1}};
    auto buffer = meshBuffer(corners);
    Material material;
    material.diffuse = {0.8f, 0.6f, 0.4f, 1};
    device->setMaterial(material);
    Light light;
    light.type = LightType::Point;
    light.diffuse = {1, 1, 1, 1};
    light.position = {10, 0, 2};
    light.range = 1000;
    light.attenuation0 = 0.5f;
    light.attenuation1 = 0.1f;
    device->setLight(0, light);
    device->lightEnable(0, true);
    meshStates();
    device->setStreamSource(0, buffer.get(), 32);
    device->drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    read();

    const float d = std::sqrt(17.0f);
    const float term = (3 / d) / (0.5f + 0.1f * d);  // N·L × attenuation
    const picture::Rgb expected = {static_cast<int>(0.8f * term * 255 + 0.5f),
                                   static_cast<int>(0.6f * term * 255 + 0.5f),
                                   static_cast<int>(0.4f * term * 255 + 0.5f)};
    // No texture is bound: the stage reads white and the lit colour shows unchanged.
    EXPECT_TRUE(near(pixel(320, 240), expected, 3));
    EXPECT_TRUE(near(pixel(230, 150), expected, 3));
    // The quad spans x, y = ±2 at depth 5: ±96 pixels around the centre.
    EXPECT_TRUE(near(pixel(220, 240), {0, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(320, 140), {0, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(420, 240), {0, 0, 0}, 0));
}

TEST_F(WorldPicture, SpecularIsAddedAfterTheTexture) {
    // The quad and light of the diffuse case, a grey texture, and a specular highlight: the
    // colour is texture × lit diffuse + specular, not (diffuse + specular) × texture.
    camera({0, 0, 0});
    const std::vector<MeshVertex> corners = {{-2, 2, 5, 0, 0, -1, 0, 0},
                                             {2, 2, 5, 0, 0, -1, 1, 0},
                                             {-2, -2, 5, 0, 0, -1, 0, 1},
                                             {2, -2, 5, 0, 0, -1, 1, 1}};
    auto buffer = meshBuffer(corners);
    auto texture = device->createTexture(1, 1, 1, Format::X8R8G8B8);
    ASSERT_TRUE(texture);
    LockedRect locked;
    ASSERT_TRUE(texture->lockRect(0, locked));
    *static_cast<std::uint32_t*>(locked.bits) = 0xFF404040;
    texture->unlockRect(0);
    Material material;
    material.diffuse = {1, 1, 1, 1};
    material.specular = {1, 1, 1, 1};
    material.power = 4;
    device->setMaterial(material);
    Light light;
    light.diffuse = {1, 1, 1, 1};
    light.specular = {1, 1, 1, 1};
    light.position = {0, 0, 2};
    light.range = 1000;
    light.attenuation0 = 1;
    device->setLight(0, light);
    device->lightEnable(0, true);
    meshStates();
    device->setTexture(0, texture.get());
    device->setStreamSource(0, buffer.get(), 32);
    device->setRenderState(RenderState::SpecularEnable, 1);
    device->drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    read();
    const std::uint32_t lit = pixel(320, 240);
    device->beginScene();
    device->clear(kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
    device->setRenderState(RenderState::SpecularEnable, 0);
    device->drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    read();

    // At the corner (2, 2, 5): light and eye directions, the half vector.
    const Vector3 toLight = normalize({-2, -2, -3}), toEye = normalize({-2, -2, -5});
    const Vector3 half = normalize({toLight.x + toEye.x, toLight.y + toEye.y, toLight.z + toEye.z});
    const float diffuse = -toLight.z * (64.0f / 255.0f);
    const float specular = std::pow(-half.z, 4.0f);
    const int with = static_cast<int>(std::min(1.0f, diffuse + specular) * 255 + 0.5f);
    const int without = static_cast<int>(diffuse * 255 + 0.5f);
    EXPECT_TRUE(near(lit, {with, with, with}, 3)) << "with specular";
    EXPECT_TRUE(near(pixel(320, 240), {without, without, without}, 3)) << "without";
}

TEST_F(WorldPicture, ReflectionVectorMapsATextureOntoASphere) {
    // Indices local to the sphere, drawn with a base vertex past four unrelated vertices.
    std::vector<MeshVertex> vertices(4, MeshVertex{100, 100, 100, 0, 0, 1, 0, 0});
    std::vector<std::uint16_t> indices;
    picture::sphere(1.5f, 5, vertices, indices);
    auto buffer = meshBuffer(vertices);
    auto indexBuffer = device->createIndexBuffer(static_cast<std::uint32_t>(indices.size() * 2),
                                                 kUsageWriteOnly, Format::Index16, Pool::Default);
    void* data = nullptr;
    ASSERT_TRUE(indexBuffer && indexBuffer->lock(0, 0, &data));
    std::memcpy(data, indices.data(), indices.size() * 2);
    indexBuffer->unlock();

    // Left half of the texture red, right half blue.
    auto texture = device->createTexture(16, 16, 1, Format::X8R8G8B8);
    ASSERT_TRUE(texture);
    LockedRect locked;
    ASSERT_TRUE(texture->lockRect(0, locked));
    for (int y = 0; y < 16; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.bits) +
                                                     y * locked.pitch);
        for (int x = 0; x < 16; ++x) {
            row[x] = x < 8 ? 0xFFFF0000 : 0xFF0000FF;
        }
    }
    texture->unlockRect(0);

    camera({0, 0, 0});
    meshStates();
    device->setRenderState(RenderState::CullMode, toValue(Cull::None));
    device->setTexture(0, texture.get());
    device->setTextureStageState(0, TextureStageState::ColorOp, toValue(TextureOp::SelectArg1));
    device->setTextureStageState(0, TextureStageState::ColorArg1, toValue(TextureArg::Texture));
    Matrix reflection;
    reflection.m[0][0] = 0.4f;
    reflection.m[1][1] = -0.4f;
    reflection.m[3][0] = 0.5f;
    reflection.m[3][1] = -0.5f;
    reflection.m[3][3] = 1;
    device->setTransform(TransformState::Texture0, reflection);
    device->setTextureStageState(0, TextureStageState::TextureTransformFlags,
                                 toValue(TextureTransform::Count2));
    device->setTextureStageState(0, TextureStageState::TexCoordIndex,
                                 kTexCoordCameraSpaceReflectionVector);
    EXPECT_EQ(device->textureStageState(0, TextureStageState::TexCoordIndex),
              kTexCoordCameraSpaceReflectionVector);
    device->setStreamSource(0, buffer.get(), 32);
    device->setIndices(indexBuffer.get(), 4);
    device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0,
                                 static_cast<std::uint32_t>(vertices.size() - 4), 0,
                                 static_cast<std::uint32_t>(indices.size() / 3));
    read();
    // Normals turned left reflect to the left (u below 0.5), normals turned right to the right.
    EXPECT_TRUE(near(pixel(320 - 40, 240), {255, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(320 + 40, 240), {0, 0, 255}, 0));
    EXPECT_TRUE(near(pixel(320, 240 - 120), {0, 0, 0}, 0));
}

}  // namespace
