// Pictures of draws lit per pixel (RenderState::PixelLighting) and of 32-bit indices. A flat quad
// fills the view five units in front of the camera; each probed pixel must show what the
// lighting formula gives at the point of the quad it sees, through the sRGB encoding.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "picture.h"

namespace {

using namespace gfx;
using picture::GlPicture;
using picture::near;

constexpr float kPi = 3.14159265f;
// The quad lies at z = 5, seen with 90 degrees vertically at 640 × 480: 48 pixels a unit.
constexpr float kQuadZ = 5, kPixelsPerUnit = 48;

struct Probe {
    int x, y;
};

struct LitCase {
    const char* name;
    Light light;
    Material material;
    std::uint32_t ambient = 0;  // RenderState::Ambient
    bool specular = false;      // RenderState::SpecularEnable
    std::uint32_t texel = 0;    // a 1 × 1 X8R8G8B8 texture on stage 0; 0: none
    bool blend = false;         // source alpha over the black clear colour
    std::vector<Probe> probes;
};

float srgbFromLinear(float c) {
    c = std::max(c, 0.0f);
    return std::clamp(c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f, 0.0f,
                      1.0f);
}

float linearFromSrgb(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The colour the formula gives where pixel (x, y) sees the quad, as 0..255 per channel.
picture::Rgb expectedAt(const LitCase& c, Probe probe) {
    const Vector3 p = {(probe.x + 0.5f - 320) / kPixelsPerUnit,
                       (240 - (probe.y + 0.5f)) / kPixelsPerUnit, kQuadZ};
    const Vector3 n = {0, 0, -1}, toEye = normalize({-p.x, -p.y, -p.z});
    const Light& l = c.light;
    Vector3 toLight = normalize({-l.direction.x, -l.direction.y, -l.direction.z});
    float a = 1;
    if (l.type != LightType::Directional) {
        const Vector3 d = {l.position.x - p.x, l.position.y - p.y, l.position.z - p.z};
        const float distance = std::max(std::sqrt(dot(d, d)), 1e-4f);
        toLight = {d.x / distance, d.y / distance, d.z / distance};
        a = 1 / (distance * distance);
        if (l.range > 0 && l.range < FLT_MAX) {
            a *= std::clamp(1 - std::pow(distance / l.range, 4.0f), 0.0f, 1.0f);
        }
    }
    if (l.type == LightType::Spot) {
        const Vector3 axis = normalize(l.direction);
        const float cosine = -dot(axis, toLight);
        const float outer = std::cos(l.phi / 2), inner = std::cos(l.theta / 2);
        const float s = inner > outer ? std::clamp((cosine - outer) / (inner - outer), 0.0f, 1.0f)
                                      : (cosine >= outer ? 1.0f : 0.0f);
        a *= s * s;
    }
    const float nDotL = std::max(dot(n, toLight), 0.0f);
    const Vector3 h = normalize({toLight.x + toEye.x, toLight.y + toEye.y, toLight.z + toEye.z});
    const float highlight =
        c.specular && nDotL > 0 ? a * std::pow(std::max(dot(n, h), 0.0f), c.material.power) : 0;
    const float texel[3] = {c.texel ? linearFromSrgb(((c.texel >> 16) & 0xFF) / 255.0f) : 1,
                            c.texel ? linearFromSrgb(((c.texel >> 8) & 0xFF) / 255.0f) : 1,
                            c.texel ? linearFromSrgb((c.texel & 0xFF) / 255.0f) : 1};
    const Material& m = c.material;
    const float matDiffuse[3] = {m.diffuse.r, m.diffuse.g, m.diffuse.b};
    const float matAmbient[3] = {m.ambient.r, m.ambient.g, m.ambient.b};
    const float matEmissive[3] = {m.emissive.r, m.emissive.g, m.emissive.b};
    const float matSpecular[3] = {m.specular.r, m.specular.g, m.specular.b};
    const float lightDiffuse[3] = {l.diffuse.r, l.diffuse.g, l.diffuse.b};
    const float lightSpecular[3] = {l.specular.r, l.specular.g, l.specular.b};
    int out[3];
    for (int i = 0; i < 3; ++i) {
        const float ambient = ((c.ambient >> (16 - 8 * i)) & 0xFF) / 255.0f;
        const float lit = (matEmissive[i] + matAmbient[i] * ambient +
                           a * nDotL * lightDiffuse[i] * matDiffuse[i]) *
                              texel[i] +
                          highlight * lightSpecular[i] * matSpecular[i];
        const float alpha = c.blend ? m.diffuse.a : 1;
        out[i] = static_cast<int>(srgbFromLinear(lit) * alpha * 255 + 0.5f);
    }
    return {out[0], out[1], out[2]};
}

Light light(LightType type, Vector3 position, Vector3 direction, float intensity, float range) {
    Light l;
    l.type = type;
    l.position = position;
    l.direction = direction;
    l.diffuse = {intensity, intensity, intensity, 1};
    l.specular = {intensity, intensity, intensity, 1};
    l.range = range;
    // Read by the per-vertex lighting only: they must change nothing here.
    l.attenuation0 = 3;
    l.attenuation1 = 2;
    l.falloff = 5;
    return l;
}

Light spot(float theta, float phi) {
    Light l = light(LightType::Spot, {0, 0, 1}, {0, 0, 1}, 8, 0);
    l.theta = theta;
    l.phi = phi;
    return l;
}

Material material(ColorValue diffuse, ColorValue ambient = {}, ColorValue emissive = {},
                  ColorValue specular = {}, float power = 0) {
    Material m;
    m.diffuse = diffuse;
    m.ambient = ambient;
    m.emissive = emissive;
    m.specular = specular;
    m.power = power;
    return m;
}

// Pixel x at `angle` radians from the view axis on the quad, seen from a light at z = 1.
int atAngle(float angle) {
    return static_cast<int>(320 + (kQuadZ - 1) * std::tan(angle) * kPixelsPerUnit);
}

const ColorValue kWarm = {0.8f, 0.6f, 0.4f, 1};

const LitCase kCases[] = {
    // 2 units in front of the quad's centre, range 6: at x = 3 the light is 3.6 away, past
    // x = 5.7 beyond the range.
    {"point light with a range: under it, at a distance, beyond the range",
     light(LightType::Point, {0, 0, 3}, {}, 4, 6),
     material(kWarm),
     0,
     false,
     0,
     false,
     {{320, 240}, {464, 240}, {464, 100}, {620, 240}, {20, 20}}},
    {"point light of range 0: 1 / d² alone",
     light(LightType::Point, {1, 1, 3}, {}, 4, 0),
     material(kWarm),
     0,
     false,
     0,
     false,
     {{368, 192}, {500, 300}, {620, 20}}},
    {"point light of range FLT_MAX",
     light(LightType::Point, {1, 1, 3}, {}, 4, FLT_MAX),
     material(kWarm),
     0,
     false,
     0,
     false,
     {{368, 192}, {620, 20}}},
    // Inner half-angle 0.2, outer 0.4.
    {"spot: inside, on the edge, outside",
     spot(0.4f, 0.8f),
     material(kWarm),
     0,
     false,
     0,
     false,
     {{320, 240},
      {atAngle(0.1f), 240},
      {atAngle(0.3f), 240},
      {atAngle(0.35f), 240},
      {atAngle(0.5f), 240}}},
    {"spot with theta equal to phi: a step at the cone",
     spot(0.6f, 0.6f),
     material(kWarm),
     0,
     false,
     0,
     false,
     {{atAngle(0.25f), 240}, {atAngle(0.35f), 240}}},
    {"directional light at 45 degrees: N·L",
     light(LightType::Directional, {}, normalize({1, 0, 1}), 1, 0),
     material({1, 1, 1, 1}),
     0,
     false,
     0,
     false,
     {{320, 240}, {40, 400}}},
    {"a mid-grey sRGB texel under full white light comes back",
     light(LightType::Directional, {}, {0, 0, 1}, 1, 0),
     material({1, 1, 1, 1}),
     0,
     false,
     0xFF808080,
     false,
     {{320, 240}, {100, 100}}},
    {"emissive and ambient modulated by the texture, specular added after it",
     light(LightType::Point, {0, 0, 3}, {}, 3, 0),
     material({0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.4f, 0.6f, 1}, {0.05f, 0, 0.1f, 1},
              {0.5f, 0.5f, 0.5f, 1}, 20),
     0xFF402010,
     true,
     0xFF80C0FF,
     false,
     {{320, 240}, {340, 250}, {400, 300}, {600, 40}}},
    {"half-transparent material blended over black",
     light(LightType::Directional, {}, {0, 0, 1}, 1, 0),
     material({0.7f, 0.7f, 0.7f, 0.5f}),
     0,
     false,
     0,
     true,
     {{320, 240}}},
};

class PixelLighting : public GlPicture {
  protected:
    // The quad over the whole view, facing the camera at the origin, drawn with the case's
    // light, material, states and texture (made once per case).
    void drawLitQuad(const LitCase& c) {
        if (!mesh) {
            const MeshVertex corners[4] = {{-8, 8, kQuadZ, 0, 0, -1, 0, 0},
                                           {8, 8, kQuadZ, 0, 0, -1, 1, 0},
                                           {-8, -8, kQuadZ, 0, 0, -1, 0, 1},
                                           {8, -8, kQuadZ, 0, 0, -1, 1, 1}};
            mesh = device->createVertexBuffer(sizeof corners, kUsageWriteOnly, kFvfMesh,
                                              Pool::Default);
            void* data = nullptr;
            ASSERT_TRUE(mesh && mesh->lock(0, 0, &data));
            std::memcpy(data, corners, sizeof corners);
            mesh->unlock();
        }
        if (c.texel && texel != c.texel) {
            texture = device->createTexture(1, 1, 1, Format::X8R8G8B8);
            ASSERT_TRUE(texture);
            LockedRect locked;
            ASSERT_TRUE(texture->lockRect(0, locked));
            std::memcpy(locked.bits, &c.texel, 4);
            texture->unlockRect(0);
            texel = c.texel;
        }
        device->setTransform(TransformState::View, lookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0}));
        device->setTransform(TransformState::Projection,
                             perspectiveFovLH(kPi / 2, 640.0f / 480.0f, 1, 100));
        device->setTexture(0, c.texel ? texture.get() : nullptr);
        device->setMaterial(c.material);
        device->setLight(0, c.light);
        device->lightEnable(0, true);
        device->setRenderState(RenderState::Ambient, c.ambient);
        device->setRenderState(RenderState::SpecularEnable, c.specular ? 1 : 0);
        device->setRenderState(RenderState::AlphaBlendEnable, c.blend ? 1 : 0);
        device->setRenderState(RenderState::SrcBlend, toValue(Blend::SrcAlpha));
        device->setRenderState(RenderState::DestBlend, toValue(Blend::InvSrcAlpha));
        device->setRenderState(RenderState::PixelLighting, 1);
        device->setVertexShader(kFvfMesh);
        device->setStreamSource(0, mesh.get(), 32);
        device->drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    }
    void TearDown() override {
        mesh.reset();
        texture.reset();
        GlPicture::TearDown();
    }

    std::unique_ptr<VertexBuffer> mesh;
    std::unique_ptr<Texture> texture;
    std::uint32_t texel = 0;
};

TEST_F(PixelLighting, EachProbedPixelShowsTheFormula) {
    for (const LitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        device->beginScene();
        device->clear(kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
        drawLitQuad(c);
        read();
        for (const Probe& probe : c.probes) {
            EXPECT_TRUE(near(pixel(probe.x, probe.y), expectedAt(c, probe), 2))
                << "at (" << probe.x << ", " << probe.y << ")";
        }
    }
    // The cases show what they claim: light under the point light, none past its range or
    // outside the spot's cone, and 0x80 back from the mid-grey texel.
    EXPECT_GT(expectedAt(kCases[0], {320, 240}).r, 200);
    EXPECT_EQ(expectedAt(kCases[0], {620, 240}).r, 0);
    EXPECT_EQ(expectedAt(kCases[3], {atAngle(0.5f), 240}).r, 0);
    EXPECT_EQ(expectedAt(kCases[6], {320, 240}).r, 0x80);
}

TEST_F(PixelLighting, LeavesUnlitDrawsAsTheyWere) {
    device->setRenderState(RenderState::PixelLighting, 1);
    screenStates();
    GlPicture::drawQuad(100, 100, 300, 300, 0.5f, 0xFF336699);
    read();
    EXPECT_TRUE(near(pixel(200, 200), {0x33, 0x66, 0x99}, 0));
}

TEST_F(PixelLighting, ThirtyTwoBitIndicesReachPastTheSixteenBitRange) {
    // 70 000 vertices; the quad is the last four, drawn past a base vertex of 6. Read as 16-bit
    // or cut to 16 bits, the indices would reach only zero vertices and draw nothing.
    constexpr std::uint32_t kVertices = 70000, kBase = 6;
    std::vector<MeshVertex> vertices(kVertices, MeshVertex{});
    const MeshVertex corners[4] = {{-1, 1, 5, 0, 0, -1, 0, 0},
                                   {1, 1, 5, 0, 0, -1, 1, 0},
                                   {-1, -1, 5, 0, 0, -1, 0, 1},
                                   {1, -1, 5, 0, 0, -1, 1, 1}};
    std::copy(std::begin(corners), std::end(corners), vertices.end() - 4);
    auto buffer = device->createVertexBuffer(kVertices * sizeof(MeshVertex), kUsageWriteOnly,
                                             kFvfMesh, Pool::Default);
    void* data = nullptr;
    ASSERT_TRUE(buffer && buffer->lock(0, 0, &data));
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(MeshVertex));
    buffer->unlock();
    const std::uint32_t last = kVertices - 4 - kBase;
    const std::uint32_t indices[6] = {last, last + 1, last + 2, last + 1, last + 3, last + 2};
    auto indexBuffer =
        device->createIndexBuffer(sizeof indices, kUsageWriteOnly, Format::Index32, Pool::Default);
    ASSERT_TRUE(indexBuffer && indexBuffer->lock(0, 0, &data));
    std::memcpy(data, indices, sizeof indices);
    indexBuffer->unlock();

    device->setTransform(TransformState::View, lookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0}));
    device->setTransform(TransformState::Projection,
                         perspectiveFovLH(kPi / 2, 640.0f / 480.0f, 1, 100));
    device->setRenderState(RenderState::Lighting, 0);
    device->setVertexShader(kFvfMesh);
    device->setStreamSource(0, buffer.get(), 32);
    device->setIndices(indexBuffer.get(), kBase);
    device->drawIndexedPrimitive(PrimitiveType::TriangleList, last, 4, 0, 2);
    // An index range past the buffer's six indices draws nothing.
    device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 3, 2);
    read();
    // The quad spans ±1 at depth 5: ±48 pixels round the centre; unlit, it is white.
    EXPECT_TRUE(near(pixel(320, 240), {255, 255, 255}, 0));
    EXPECT_TRUE(near(pixel(280, 210), {255, 255, 255}, 0));
    EXPECT_TRUE(near(pixel(380, 240), {0, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(320, 300), {0, 0, 0}, 0));
}

}  // namespace

TEST_F(PixelLighting, SendsOnlyWhatChangedAndLeavesGlsOwnPipelineWhole) {
    const LitCase& c = kCases[0];
    device->beginScene();
    drawLitQuad(c);
    // The same draw again sends nothing; a new material sends its group alone.
    const DeviceCounters first = device->counters();
    drawLitQuad(c);
    const DeviceCounters again = device->counters();
    EXPECT_EQ(again.draws, first.draws + 1);
    EXPECT_EQ(again.stateChanges, first.stateChanges);
    Material dimmer = c.material;
    dimmer.diffuse.r = 0.5f;
    device->setMaterial(dimmer);
    device->drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    EXPECT_EQ(device->counters().stateChanges, again.stateChanges + 1);

    // The first draws were lit per pixel; a per-vertex one after them gets every state it sets,
    // here a black material, which GL's own defaults would light grey.
    device->beginScene();
    device->clear(kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
    device->setRenderState(RenderState::PixelLighting, 0);
    device->setMaterial(Material{});
    device->setRenderState(RenderState::Ambient, 0);
    device->setRenderState(RenderState::SpecularEnable, 0);
    device->drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    read();
    EXPECT_TRUE(near(pixel(320, 240), {0, 0, 0}, 0));
}
