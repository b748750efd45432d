// The shader device (OpenGL ES 3) against the fixed-function one (compatibility profile): the
// same calls must give the same picture, within the rounding of two pipelines. Each case draws
// states the engine sets and the shaders work out by themselves: lights of every kind, material
// terms, texture operations and arguments, two stages, generated coordinates, the alpha test,
// the 16-bit formats.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "picture.h"
#include "support/headless.h"

namespace {

using namespace gfx;

// Every case is drawn twice, once per backend, and the two pictures are compared channel by
// channel. pictureOn selects a backend, creates a device of its own, clears it, lets the case draw
// through a Draw and reads the pixels back, so no state passes from one case to the next. A case
// first sets materials, lights, stages and render states, and then calls sphere or screenQuad,
// which issue the draw call with whatever is set by then. Draw owns the buffers and textures,
// since the device is handed plain pointers to them. The test then bounds the largest difference
// and asks for a minimum of drawn pixels.
constexpr float kPi = 3.14159265f;

// What one case draws with, made on the device it draws on.
struct Draw {
    Device& device;
    // The setters get raw pointers, so the objects are kept here until the Draw ends, after the
    // scene is presented. Growth of a vector moves the unique_ptrs but not what they point to, so
    // pointers returned earlier stay valid.
    std::vector<std::unique_ptr<VertexBuffer>> buffers;
    std::vector<std::unique_ptr<IndexBuffer>> indexBuffers;
    std::vector<std::unique_ptr<Texture>> textures;

    // The copy writes all of `bytes` from the start, so the lock at offset 0 with size 0 has to
    // give access to the entire buffer. `fvf` must describe the same layout as the struct behind
    // `data`; both callers use 32-byte vertices.
    VertexBuffer* vertices(const void* data, std::size_t bytes, std::uint32_t fvf) {
        auto buffer = device.createVertexBuffer(static_cast<std::uint32_t>(bytes), kUsageWriteOnly,
                                                fvf, Pool::Default);
        void* memory = nullptr;
        EXPECT_TRUE(buffer && buffer->lock(0, 0, &memory));
        std::memcpy(memory, data, bytes);
        buffer->unlock();
        buffers.push_back(std::move(buffer));
        return buffers.back().get();
    }

    // A texture whose texel at (x, y) is texel(x, y), in a 32- or 16-bit format.
    Texture* texture(int size, Format format, const std::function<std::uint32_t(int, int)>& texel) {
        auto t = device.createTexture(size, size, 1, format);
        EXPECT_TRUE(t);
        LockedRect locked;
        EXPECT_TRUE(t->lockRect(0, locked));
        for (int y = 0; y < size; ++y) {
            // Rows are stepped by the locked pitch, which may be larger than the width times the
            // pixel size.
            auto* row = static_cast<std::uint8_t*>(locked.bits) + y * locked.pitch;
            for (int x = 0; x < size; ++x) {
                const std::uint32_t value = texel(x, y);
                // For a 16-bit format only the first two bytes are copied, which on a
                // little-endian machine are the low half of the value. The callback therefore
                // returns such a texel in the low 16 bits, for example 0xF009.
                std::memcpy(row + x * bytesPerPixel(format), &value, bytesPerPixel(format));
            }
        }
        t->unlockRect(0);
        textures.push_back(std::move(t));
        return textures.back().get();
    }

    // A pre-transformed quad over most of the back buffer, its corners of four colours.
    void screenQuad(std::uint32_t specular = 0) {
        // The corners run in strip order: upper left, upper right, lower left, lower right. Their
        // alphas differ too (0xFF, 0x80, 0x40, 0xC0), so operations that read the diffuse alpha
        // have something to vary with.
        const ScreenVertex quad[4] = {{40, 40, 0.5f, 1, 0xFFFF4020, specular, 0, 0},
                                      {600, 40, 0.5f, 1, 0x8020C040, specular, 1, 0},
                                      {40, 440, 0.5f, 1, 0x404080FF, specular, 0, 1},
                                      {600, 440, 0.5f, 1, 0xC0FFFFFF, specular, 1, 1}};
        device.setVertexShader(kFvfScreen);
        device.setStreamSource(0, vertices(quad, sizeof quad, kFvfScreen), 32);
        // The colours come from the vertices, so lighting is off. With the depth test off as well,
        // a case can lay several quads over each other although they share the depth 0.5.
        device.setRenderState(RenderState::Lighting, 0);
        device.setRenderState(RenderState::ZEnable, 0);
        device.drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    }

    // A sphere of radius 1.5 (placed five units in front of a camera at the origin looking
    // along +z), its indices drawn past a base vertex of three.
    void sphere(const Matrix& world = translation(0, 0, 5)) {
        // Three empty vertices go in front of the sphere, whose indices count from its own first
        // vertex. Base vertex 3 in setIndices makes up for them, and the vertex count in the draw
        // call leaves them out. A device that ignored the base would pull the empty vertices into
        // its triangles.
        std::vector<MeshVertex> mesh(3, MeshVertex{});
        std::vector<std::uint16_t> indices;
        picture::sphere(1.5f, 0, mesh, indices);
        auto indexBuffer =
            device.createIndexBuffer(static_cast<std::uint32_t>(indices.size() * 2),
                                     kUsageWriteOnly, Format::Index16, Pool::Default);
        void* memory = nullptr;
        // A failed ASSERT leaves only this function; pictureOn carries on and reads back a picture
        // without the sphere.
        ASSERT_TRUE(indexBuffer && indexBuffer->lock(0, 0, &memory));
        std::memcpy(memory, indices.data(), indices.size() * 2);
        indexBuffer->unlock();
        device.setTransform(TransformState::View, lookAtLH({0, 0, 0}, {0, 0, 1}, {0, 1, 0}));
        // The sphere spans z from 3.5 to 6.5, well inside the near and far planes at 1 and 100.
        device.setTransform(TransformState::Projection,
                            perspectiveFovLH(kPi / 3, 640.0f / 480.0f, 1, 100));
        device.setTransform(TransformState::World, world);
        device.setVertexShader(kFvfMesh);
        device.setStreamSource(0, vertices(mesh.data(), mesh.size() * sizeof(MeshVertex), kFvfMesh),
                               32);
        device.setIndices(indexBuffer.get(), 3);
        device.setRenderState(RenderState::ZEnable, 1);
        device.setRenderState(RenderState::Lighting, 1);
        device.drawIndexedPrimitive(PrimitiveType::TriangleList, 0,
                                    static_cast<std::uint32_t>(mesh.size() - 3), 0,
                                    static_cast<std::uint32_t>(indices.size() / 3));
        // The draw call is already issued, but the device still holds the plain pointer, so the
        // buffer is kept rather than released on return.
        indexBuffers.push_back(std::move(indexBuffer));
    }

    void material(ColorValue diffuse, ColorValue ambient = {}, ColorValue specular = {},
                  ColorValue emissive = {}, float power = 0) {
        Material m;
        m.diffuse = diffuse;
        m.ambient = ambient;
        m.specular = specular;
        m.emissive = emissive;
        m.power = power;
        device.setMaterial(m);
    }

    // In the usual formula the light is divided by a0 + a1 * d + a2 * d * d, so the defaults give
    // no loss with distance. The cone angles are set for every type but matter to spots only, and
    // the position has no effect on a directional light.
    void light(std::uint32_t index, LightType type, Vector3 position, Vector3 direction,
               ColorValue diffuse, float a0 = 1, float a1 = 0, float a2 = 0) {
        Light l;
        l.type = type;
        l.position = position;
        l.direction = direction;
        l.diffuse = diffuse;
        l.specular = {1, 1, 1, 1};
        l.ambient = {0.1f, 0.1f, 0.1f, 1};
        l.range = 1000;
        l.attenuation0 = a0;
        l.attenuation1 = a1;
        l.attenuation2 = a2;
        l.theta = 0.3f;
        l.phi = 0.6f;
        l.falloff = 1;
        device.setLight(index, l);
        device.lightEnable(index, true);
    }

    void stage(std::uint32_t unit, TextureOp colorOp, std::uint32_t colorArg1,
               std::uint32_t colorArg2, TextureOp alphaOp, std::uint32_t alphaArg1,
               std::uint32_t alphaArg2) {
        device.setTextureStageState(unit, TextureStageState::ColorOp, toValue(colorOp));
        device.setTextureStageState(unit, TextureStageState::ColorArg1, colorArg1);
        device.setTextureStageState(unit, TextureStageState::ColorArg2, colorArg2);
        device.setTextureStageState(unit, TextureStageState::AlphaOp, toValue(alphaOp));
        device.setTextureStageState(unit, TextureStageState::AlphaArg1, alphaArg1);
        device.setTextureStageState(unit, TextureStageState::AlphaArg2, alphaArg2);
    }
};

// These are plain integers, so a case can combine them with modifier bits such as
// kTextureArgComplement. The initializer of kCases reads them, so they have to stay above it.
const std::uint32_t kTexture = toValue(TextureArg::Texture);
const std::uint32_t kDiffuse = toValue(TextureArg::Diffuse);
const std::uint32_t kCurrent = toValue(TextureArg::Current);

// A texture of colour gradients with alpha falling from left to right.
std::uint32_t gradient(int x, int y) {
    // The steps fit a texture of 16 x 16: alpha runs from 255 to 15, red and green from 0 to 240,
    // blue from 255 to 15. In a larger one the values would spill into the neighbouring channels.
    const std::uint32_t a = 255 - x * 16, r = x * 16, g = y * 16, b = 255 - (x + y) * 8;
    return a << 24 | r << 16 | g << 8 | b;
}

// A texture op over the four-coloured quad, the texture on stage 0.
std::function<void(Draw&)> textureOp(TextureOp op, std::uint32_t arg1 = kTexture,
                                     std::uint32_t arg2 = kDiffuse) {
    // The operation and arguments are captured by value because the function runs long after
    // textureOp has returned. Nothing touches a device until then.
    return [=](Draw& d) {
        d.device.setTexture(0, d.texture(16, Format::A8R8G8B8, gradient));
        // Alpha goes through the same operation and arguments as colour.
        d.stage(0, op, arg1, arg2, op, arg1, arg2);
        d.screenQuad();
    };
}

// The name appears in the trace of a failure. The function must set its states before it draws,
// and it may count on a fresh device.
struct Case {
    const char* name;
    std::function<void(Draw&)> draw;
};

const Case kCases[] = {
    {"point light with attenuation, ambient, emissive and specular",
     [](Draw& d) {
         d.material({0.8f, 0.5f, 0.3f, 1}, {0.3f, 0.3f, 0.6f, 1}, {0.9f, 0.9f, 0.7f, 1},
                    {0.05f, 0.1f, 0, 1}, 12);
         // The nearest point of the sphere is about 2.62 away, so the divisor there is 0.2 + 0.262
         // + 0.137, roughly 0.6: this attenuation brightens the light instead of dimming it.
         d.light(0, LightType::Point, {2, 2, 2}, {}, {1, 0.9f, 0.8f, 1}, 0.2f, 0.1f, 0.02f);
         d.device.setRenderState(RenderState::Ambient, 0xFF203040);
         d.device.setRenderState(RenderState::SpecularEnable, 1);
         d.device.setRenderState(RenderState::NormalizeNormals, 1);
         d.sphere();
     }},
    {"attenuation by distance alone, as the scenes set it",
     [](Draw& d) {
         d.material({1, 1, 1, 1});
         // With no constant term the factor is 1 / (0.2 * d), which is 1 at five units and grows
         // closer in. The sphere comes within 0.95 of the light, where the factor is above 5 and
         // colours saturate, so clamping is compared too. The light must stay off the surface, as
         // the divisor is 0 at distance 0.
         d.light(0, LightType::Point, {-1, 1, 3}, {}, {1, 1, 1, 1}, 0, 0.2f);
         d.sphere();
     }},
    {"spot light: its outer cone",
     [](Draw& d) {
         d.material({0.9f, 0.9f, 0.9f, 1}, {1, 1, 1, 1});
         // The beam points about 0.14 radians off the sphere's centre, and the sphere reaches
         // about 0.30 radians to each side as seen from the light. With phi as the full outer
         // angle, as in Direct3D, the cone's half angle is 0.3, so its edge crosses the sphere and
         // both the lit and the unlit side are compared.
         d.light(0, LightType::Spot, {0, 0, 0}, normalize({0.1f, 0.1f, 1}), {1, 1, 1, 1});
         d.sphere();
     }},
    {"directional light, infinite viewer",
     [](Draw& d) {
         d.material({0.6f, 0.8f, 1, 1}, {}, {1, 1, 1, 1}, {}, 30);
         d.light(0, LightType::Directional, {}, normalize({1, -1, 1}), {1, 1, 1, 1});
         d.device.setRenderState(RenderState::SpecularEnable, 1);
         // Without a local viewer the highlight is worked out from one constant view direction
         // instead of the direction to each vertex.
         d.device.setRenderState(RenderState::LocalViewer, 0);
         d.sphere();
     }},
    {"eight lights of eight colours",
     [](Draw& d) {
         d.material({1, 1, 1, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 1}, {}, 8);
         for (std::uint32_t i = 0; i < kMaxLights; ++i) {
             const float angle = 2 * kPi * i / kMaxLights;
             // Bits of i choose the colour: bit 0 raises red from 0.2 to 0.3, bit 1 sets green to
             // 0.2, bit 2 sets blue to 0.2. Light 5 is thus (0.3, 0, 0.2), and it is directional,
             // since 5 % 3 is 2.
             d.light(i, i % 3 == 2 ? LightType::Directional : LightType::Point,
                     {3 * std::cos(angle), 3 * std::sin(angle), 2},
                     normalize({std::cos(angle), std::sin(angle), 1}),
                     {0.2f + 0.1f * (i & 1), 0.1f * (i & 2), 0.05f * (i & 4), 1}, 1, 0.05f);
         }
         d.device.setRenderState(RenderState::SpecularEnable, 1);
         d.sphere();
     }},
    {"a scaled world without normalized normals",
     [](Draw& d) {
         d.material({1, 0.7f, 0.2f, 1});
         d.light(0, LightType::Point, {1, 2, 1}, {}, {1, 1, 1, 1});
         // The scale leaves the transformed normals off unit length, and both devices must light
         // them alike. This is also the smallest object: on a 640 x 480 picture its radius is
         // about 76 pixels, close to 6 % of the area, just above the 5 % the test asks for.
         d.sphere(multiply(scaling(0.6f, 0.6f, 0.6f), translation(0, 0, 5)));
     }},
    {"lit sphere, texture modulated, blended over the clear colour",
     [](Draw& d) {
         d.material({1, 1, 1, 0.6f});
         d.light(0, LightType::Point, {0, 3, 0}, {}, {1, 1, 1, 1});
         // No stage call follows, so this case also compares the stage settings a new device
         // starts with.
         d.device.setTexture(0, d.texture(16, Format::A8R8G8B8, gradient));
         d.device.setRenderState(RenderState::AlphaBlendEnable, 1);
         d.device.setRenderState(RenderState::SrcBlend, toValue(Blend::SrcAlpha));
         d.device.setRenderState(RenderState::DestBlend, toValue(Blend::InvSrcAlpha));
         d.sphere();
     }},
    {"camera-space normal through the texture matrix",
     [](Draw& d) {
         // Maps a normal's x and y from -1..1 to 0..1, with v turned over: the normal (0, 1, 0)
         // lands on (0.5, 0). Generated coordinates have three components, so the translation sits
         // in row 3, unlike the row 2 used for stored pairs.
         Matrix m{};
         m.m[0][0] = 0.5f;
         m.m[1][1] = -0.5f;
         m.m[3][0] = 0.5f;
         m.m[3][1] = 0.5f;
         m.m[3][3] = 1;
         d.device.setTransform(TransformState::Texture0, m);
         d.device.setTextureStageState(0, TextureStageState::TextureTransformFlags,
                                       toValue(TextureTransform::Count2));
         d.device.setTextureStageState(0, TextureStageState::TexCoordIndex,
                                       kTexCoordCameraSpaceNormal);
         d.device.setTexture(0, d.texture(16, Format::X8R8G8B8, gradient));
         d.stage(0, TextureOp::SelectArg1, kTexture, kDiffuse, TextureOp::SelectArg1, kTexture,
                 kDiffuse);
         d.sphere();
     }},
    {"stored coordinates through a two-coordinate texture matrix",
     [](Draw& d) {
         // The result is u' = 3u + 0.25 and v' = v + 0.5, so (0.5, 0.5) becomes (1.75, 1).
         // Coordinates pass 1, which brings in the texture's addressing as well.
         Matrix m = identity();
         m.m[0][0] = 3;
         m.m[2][0] = 0.25f;  // the translation of (u, v, 1)
         m.m[2][1] = 0.5f;
         d.device.setTransform(TransformState::Texture0, m);
         d.device.setTextureStageState(0, TextureStageState::TextureTransformFlags,
                                       toValue(TextureTransform::Count2));
         d.device.setTexture(0, d.texture(16, Format::X8R8G8B8, gradient));
         d.material({1, 1, 1, 1}, {1, 1, 1, 1});
         d.light(0, LightType::Point, {0, 0, 0}, {}, {1, 1, 1, 1});
         d.sphere();
     }},
    {"lit per pixel: a point light with a range, a spot, a texture, specular and blending",
     [](Draw& d) {
         d.material({0.8f, 0.7f, 0.5f, 0.8f}, {0.2f, 0.2f, 0.3f, 1}, {0.02f, 0, 0.05f, 1},
                    {0.6f, 0.6f, 0.6f, 1}, 24);
         d.light(1, LightType::Spot, {0, 0, 0}, normalize({-0.1f, -0.1f, 1}), {9, 9, 12, 1});
         // Filled in by hand because light() fixes the range at 1000 and the specular colour at
         // white.
         Light point;
         point.type = LightType::Point;
         point.position = {1.5f, 1, 2.5f};
         point.diffuse = {6, 5, 4, 1};
         point.specular = {6, 6, 6, 1};
         point.range = 4;  // reaching part of the sphere only
         d.device.setLight(0, point);
         d.device.lightEnable(0, true);
         d.device.setRenderState(RenderState::Ambient, 0xFF203040);
         d.device.setRenderState(RenderState::SpecularEnable, 1);
         d.device.setRenderState(RenderState::PixelLighting, 1);
         d.device.setTexture(0, d.texture(16, Format::A8R8G8B8, gradient));
         d.device.setRenderState(RenderState::AlphaBlendEnable, 1);
         d.device.setRenderState(RenderState::SrcBlend, toValue(Blend::SrcAlpha));
         d.device.setRenderState(RenderState::DestBlend, toValue(Blend::InvSrcAlpha));
         d.sphere();
     }},
    {"unlit screen quad with its vertex specular",
     [](Draw& d) {
         d.device.setRenderState(RenderState::SpecularEnable, 1);
         // The specular colour is added on top: 0x30 to red, 0x20 to green, 0x10 to blue. Red is
         // already 0xFF at the first corner, so the sum has to saturate there.
         d.screenQuad(0xFF302010);
     }},
    {"Modulate", textureOp(TextureOp::Modulate)},
    {"Modulate2x", textureOp(TextureOp::Modulate2x)},
    {"Modulate4x", textureOp(TextureOp::Modulate4x)},
    {"Add", textureOp(TextureOp::Add)},
    {"AddSigned", textureOp(TextureOp::AddSigned)},
    {"AddSigned2x", textureOp(TextureOp::AddSigned2x)},
    {"Subtract", textureOp(TextureOp::Subtract)},
    {"SelectArg2", textureOp(TextureOp::SelectArg2)},
    {"BlendDiffuseAlpha", textureOp(TextureOp::BlendDiffuseAlpha)},
    {"BlendTextureAlpha", textureOp(TextureOp::BlendTextureAlpha)},
    {"complemented and alpha-replicated arguments",
     textureOp(TextureOp::Modulate, kTexture | kTextureArgComplement,
               kDiffuse | kTextureArgAlphaReplicate)},
    {"two stages: the second adds its texture to the current colour",
     [](Draw& d) {
         d.device.setTexture(0, d.texture(16, Format::A8R8G8B8, gradient));
         // A checkerboard: texels with an even x + y are dark blue, the others brown. The values
         // are small, so the addition stays visible over much of the picture.
         d.device.setTexture(1, d.texture(8, Format::X8R8G8B8, [](int x, int y) {
             return ((x ^ y) & 1) ? 0xFF402000u : 0xFF000040u;
         }));
         d.stage(0, TextureOp::Modulate, kTexture, kDiffuse, TextureOp::SelectArg1, kTexture,
                 kDiffuse);
         // Only colour is worked on here; the disabled alpha operation passes on the alpha of
         // stage 0.
         d.stage(1, TextureOp::Add, kTexture, kCurrent, TextureOp::Disable, kTexture, kCurrent);
         d.screenQuad();
     }},
    {"alpha test: greater than 0x60",
     [](Draw& d) {
         d.device.setTexture(0, d.texture(16, Format::A8R8G8B8, gradient));
         d.device.setRenderState(RenderState::AlphaTestEnable, 1);
         d.device.setRenderState(RenderState::AlphaFunc, toValue(Compare::Greater));
         // The texture's alpha falls in steps of 16, so the limit of 96 lies between the texels at
         // x = 9 (111) and x = 10 (95). Rejected pixels keep the clear colour and do not count as
         // drawn.
         d.device.setRenderState(RenderState::AlphaRef, 0x60);
         d.screenQuad();
     }},
    {"16-bit textures: A4R4G4B4 blended, then X1R5G5B5 and R5G6B5 over it",
     [](Draw& d) {
         // Alpha falls with x, red rises with x, green rises with y and blue stays 9: the texel at
         // (3, 5) is 0xC359.
         d.device.setTexture(0, d.texture(16, Format::A4R4G4B4, [](int x, int y) {
             return static_cast<std::uint32_t>((15 - x) << 12 | x << 8 | y << 4 | 9);
         }));
         d.device.setRenderState(RenderState::AlphaBlendEnable, 1);
         d.device.setRenderState(RenderState::SrcBlend, toValue(Blend::SrcAlpha));
         d.device.setRenderState(RenderState::DestBlend, toValue(Blend::InvSrcAlpha));
         d.screenQuad();
         // The next two quads replace what is below them instead of mixing with it.
         d.device.setRenderState(RenderState::AlphaBlendEnable, 0);
         // This rectangle starts at the quad's upper left corner and the later one ends at its
         // lower right corner, (600, 440). They do not overlap, so all three formats remain
         // visible.
         d.device.setViewport({40, 40, 200, 200, 0, 1});
         d.device.setTexture(0, d.texture(16, Format::X1R5G5B5, [](int x, int y) {
             return static_cast<std::uint32_t>(x << 10 | y << 5 | (x + y));
         }));
         d.screenQuad();
         d.device.setViewport({400, 240, 200, 200, 0, 1});
         // Every field stays within its bits: red at most 15 of 31, green at most 60 of 63, blue
         // from 31 down to 16. The texel at (3, 5) is 0x1A9C.
         d.device.setTexture(0, d.texture(16, Format::R5G6B5, [](int x, int y) {
             return static_cast<std::uint32_t>(x << 11 | (y * 4) << 5 | (31 - x));
         }));
         d.screenQuad();
     }},
};

// Returns an empty picture when no device can be made. If that happens on both backends the sizes
// still match, but the count of drawn pixels is then 0 and fails the test.
std::vector<std::uint32_t> pictureOn(Backend backend, const Case& c) {
    // The choice must come before createDevice, which takes no backend argument.
    selectBackend(backend);
    auto device = createDevice(nullptr, true);
    EXPECT_TRUE(device) << lastError();
    if (!device) {
        return {};
    }
    device->beginScene();
    // The test compares with this same colour to count the drawn pixels, so the two constants have
    // to change together.
    device->clear(kClearTarget | kClearZBuffer, 0xFF183050, 1.0f, 0);
    {
        // The inner scope keeps the case's buffers and textures alive through endScene and
        // present, then releases them while their device still exists.
        Draw draw{*device, {}, {}, {}};
        c.draw(draw);
        device->endScene();
        device->present();
    }
    std::vector<std::uint32_t> pixels;
    EXPECT_TRUE(device->readBackBuffer(pixels));
    return pixels;
}

TEST(DeviceParity, TheShaderDeviceDrawsWhatTheFixedFunctionDeviceDraws) {
    testing_support::startHeadlessPlatform();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto fixed = pictureOn(Backend::OpenGl, c);
        const auto shaded = pictureOn(Backend::OpenGlEs, c);
        // The loop below indexes both pictures by the size of the first, so a mismatch has to stop
        // the test here.
        ASSERT_EQ(fixed.size(), shaded.size());
        int worst = 0;
        std::size_t lit = 0;
        for (std::size_t i = 0; i < fixed.size(); ++i) {
            const picture::Rgb a = picture::rgbOf(fixed[i]), b = picture::rgbOf(shaded[i]);
            // One maximum over all pixels and all three channels: a single channel of a single
            // pixel that is 4 off fails the case. Alpha is not part of the comparison.
            worst =
                std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            // The whole pixel is compared, alpha included, so the background has to read back with
            // alpha 0xFF. Counting in one picture is enough, since the other is held within 3 of
            // it.
            lit += fixed[i] != 0xFF183050;
        }
        EXPECT_LE(worst, 3);
        // Each case draws something, so that equal pictures say something.
        EXPECT_GT(lit, fixed.size() / 20);
    }
    // The loop ends with the OpenGL ES backend selected, and that choice would carry over to later
    // tests in the same process.
    selectBackend(testing_support::glBackend());
}

}  // namespace
