#pragma once
// Values and records of the fixed-function graphics device. The numbers are the ones the engine
// stores and compares (render states, blend factors, texture operations, formats), so an enum's
// value may be written into a render state as it is: setRenderState(RenderState::SrcBlend,
// toValue(Blend::SrcAlpha)).

#include <cstdint>

namespace gfx {

template <typename E>
constexpr std::uint32_t toValue(E e) {
    return static_cast<std::uint32_t>(e);
}

// Pixel and buffer formats (the old numeric codes).
enum class Format : std::uint32_t {
    Unknown = 0,
    R8G8B8 = 20,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    R3G3B2 = 27,
    A8 = 28,
    A8R3G3B2 = 29,
    X4R4G4B4 = 30,
    A8P8 = 40,
    P8 = 41,
    L8 = 50,
    A8L8 = 51,
    D16 = 80,
    Index16 = 101,
    Index32 = 102,
};

// Bytes per pixel of a texture format the device creates; 0 for the others.
constexpr int bytesPerPixel(Format format) {
    switch (format) {
        case Format::A8R8G8B8:
        case Format::X8R8G8B8:
            return 4;
        case Format::R5G6B5:
        case Format::X1R5G5B5:
        case Format::A1R5G5B5:
        case Format::A4R4G4B4:
        case Format::X4R4G4B4:
            return 2;
        default:
            return 0;
    }
}

// The largest texture side any device creates.
constexpr std::uint32_t kMaxTextureSize = 8192;

enum class ResourceType : std::uint32_t { Surface = 1, Volume = 2, Texture = 3 };

// Usage flags.
constexpr std::uint32_t kUsageRenderTarget = 0x1;
constexpr std::uint32_t kUsageDepthStencil = 0x2;
constexpr std::uint32_t kUsageWriteOnly = 0x8;
constexpr std::uint32_t kUsageDynamic = 0x200;

enum class Pool : std::uint32_t { Default = 0, Managed = 1, SystemMem = 2 };

// Lock flags (accepted; the memory is always readable and writable).
constexpr std::uint32_t kLockReadOnly = 0x10;
constexpr std::uint32_t kLockNoOverwrite = 0x1000;
constexpr std::uint32_t kLockDiscard = 0x2000;

// Clear flags.
constexpr std::uint32_t kClearTarget = 0x1;
constexpr std::uint32_t kClearZBuffer = 0x2;
constexpr std::uint32_t kClearStencil = 0x4;

// Flexible vertex format bits and the two formats the engine draws with.
constexpr std::uint32_t kFvfXyz = 0x002;
constexpr std::uint32_t kFvfXyzRhw = 0x004;
constexpr std::uint32_t kFvfNormal = 0x010;
constexpr std::uint32_t kFvfDiffuse = 0x040;
constexpr std::uint32_t kFvfSpecular = 0x080;
constexpr std::uint32_t kFvfTex1 = 0x100;
// Position, normal, one texture coordinate: 32 bytes (274).
constexpr std::uint32_t kFvfMesh = kFvfXyz | kFvfNormal | kFvfTex1;
// Pre-transformed position with rhw in back-buffer pixels, diffuse, specular, one texture
// coordinate: 32 bytes (0x1C4).
constexpr std::uint32_t kFvfScreen = kFvfXyzRhw | kFvfDiffuse | kFvfSpecular | kFvfTex1;
static_assert(kFvfMesh == 274 && kFvfScreen == 0x1C4);

struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(MeshVertex) == 32);

struct ScreenVertex {
    float x, y, z, rhw;      // back-buffer pixels, depth 0..1
    std::uint32_t diffuse;   // packed ARGB
    std::uint32_t specular;  // packed ARGB
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 32);

enum class PrimitiveType : std::uint32_t {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

enum class TransformState : std::uint32_t {
    View = 2,
    Projection = 3,
    Texture0 = 16,
    Texture1 = 17,
    World = 256,
};

enum class RenderState : std::uint32_t {
    ZEnable = 7,
    ZWriteEnable = 14,
    AlphaTestEnable = 15,
    SrcBlend = 19,
    DestBlend = 20,
    CullMode = 22,
    ZFunc = 23,
    AlphaRef = 24,
    AlphaFunc = 25,
    AlphaBlendEnable = 27,
    FogEnable = 28,
    SpecularEnable = 29,
    Lighting = 137,
    Ambient = 139,  // packed ARGB
    LocalViewer = 142,
    NormalizeNormals = 143,
    // Ours, not the old device's: 1 lights lit draws per pixel by glTF's rules (below); 0, the
    // default, keeps the fixed-function per-vertex lighting the 3DS scenes are drawn with.
    PixelLighting = 1000,
};

// PixelLighting 1, for draws with Lighting on (unlit and pre-transformed draws are as ever):
// - Linear light: a bound stage-0 texture's colour is decoded from sRGB, material, light and
//   Ambient colours are taken as linear, and the result is encoded to sRGB (alpha is not) and
//   only then clamped.
// - Normals, positions and light vectors are interpolated per pixel, normals renormalised; the
//   viewer is local (LocalViewer and NormalizeNormals are not read), there is no two-sided
//   lighting and no fog.
// - Each enabled light has attenuation a = 1 for a directional light, else 1 / d² (d at least
//   1e-4) × clamp(1 − (d / range)⁴, 0, 1), the window left out when range is 0, infinite or
//   FLT_MAX; attenuation0..2, falloff and the light ambient are not read. A spot multiplies by
//   clamp((c − cos(phi / 2)) / (cos(theta / 2) − cos(phi / 2)), 0, 1)², c the cosine between its
//   direction and the direction from the light (a step at the cone when theta == phi).
// - colour = (emissive + material ambient × Ambient + Σ a · spot · max(N·L, 0) · light diffuse ·
//   material diffuse) × texture + (SpecularEnable) Σ a · spot · max(N·H, 0)^power · light
//   specular · material specular where N·L > 0, H = normalize(L + V); alpha = material diffuse
//   alpha × texture alpha. Stage 0 always modulates (ColorOp Disable or no texture: white) and
//   reads the vertex's own texture coordinate (no generation, no texture matrix). Stage 1 is
//   drawn only as ColorOp Add of Texture and Current: its texture's colour, decoded from sRGB
//   and read at the same coordinate, is added to the colour (before the specular; alpha as
//   stage 0 left it); any other stage 1 is not drawn. Alpha test and blending work as in the
//   other modes.

enum class Blend : std::uint32_t {
    Zero = 1,
    One = 2,
    SrcColor = 3,
    InvSrcColor = 4,
    SrcAlpha = 5,
    InvSrcAlpha = 6,
    DestAlpha = 7,
    InvDestAlpha = 8,
    DestColor = 9,
    InvDestColor = 10,
    SrcAlphaSat = 11,
};

enum class Compare : std::uint32_t {
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8,
};

// Which screen winding is dropped: CounterClockwise (the default) drops triangles that wind
// counter-clockwise on screen.
enum class Cull : std::uint32_t { None = 1, Clockwise = 2, CounterClockwise = 3 };

enum class TextureStageState : std::uint32_t {
    ColorOp = 1,
    ColorArg1 = 2,
    ColorArg2 = 3,
    AlphaOp = 4,
    AlphaArg1 = 5,
    AlphaArg2 = 6,
    TexCoordIndex = 11,
    AddressU = 13,
    AddressV = 14,
    MagFilter = 16,
    MinFilter = 17,
    MipFilter = 18,
    TextureTransformFlags = 24,
};

enum class TextureOp : std::uint32_t {
    Disable = 1,
    SelectArg1 = 2,
    SelectArg2 = 3,
    Modulate = 4,
    Modulate2x = 5,
    Modulate4x = 6,
    Add = 7,
    AddSigned = 8,
    AddSigned2x = 9,
    Subtract = 10,
    AddSmooth = 11,
    BlendDiffuseAlpha = 12,
    BlendTextureAlpha = 13,
};

// Texture stage arguments; kTextureArgComplement and kTextureArgAlphaReplicate may be or-ed in.
enum class TextureArg : std::uint32_t {
    Diffuse = 0,
    Current = 1,
    Texture = 2,
    TFactor = 3,
    Specular = 4,
};
constexpr std::uint32_t kTextureArgSelectMask = 0x0F;
constexpr std::uint32_t kTextureArgComplement = 0x10;
constexpr std::uint32_t kTextureArgAlphaReplicate = 0x20;

enum class TextureFilter : std::uint32_t { None = 0, Point = 1, Linear = 2, Anisotropic = 3 };

enum class TextureAddress : std::uint32_t { Wrap = 1, Mirror = 2, Clamp = 3, Border = 4 };

// TexCoordIndex: the low 16 bits pick the vertex's coordinate set; these generate one instead.
constexpr std::uint32_t kTexCoordPassThru = 0x00000;
constexpr std::uint32_t kTexCoordCameraSpaceNormal = 0x10000;
constexpr std::uint32_t kTexCoordCameraSpacePosition = 0x20000;
constexpr std::uint32_t kTexCoordCameraSpaceReflectionVector = 0x30000;

enum class TextureTransform : std::uint32_t {
    Disable = 0,
    Count1 = 1,
    Count2 = 2,  // the first two results of (x, y, z, 1) × texture matrix are u and v
    Count3 = 3,
    Count4 = 4,
};

struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
};

struct Material {
    ColorValue diffuse;
    ColorValue ambient;
    ColorValue specular;
    ColorValue emissive;
    float power = 0;  // specular exponent
};

enum class LightType : std::uint32_t { Point = 1, Spot = 2, Directional = 3 };

// Positions and directions in world space; angles in radians.
struct Light {
    LightType type = LightType::Point;
    ColorValue diffuse;
    ColorValue specular;
    ColorValue ambient;
    Vector3 position;
    Vector3 direction;  // where the light shines to (spot, directional)
    float range = 0;    // nothing is lit beyond it (point, spot)
    float falloff = 0;  // spot: exponent of the fall between theta and phi
    float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
    float theta = 0;  // spot: full angle of the inner cone
    float phi = 0;    // spot: full angle of the outer cone
};

constexpr int kMaxLights = 8;
constexpr int kStageCount = 2;

// In back-buffer pixels; (x, y) is the top-left corner.
struct Viewport {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
};

struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct SurfaceDesc {
    Format format = Format::Unknown;
    ResourceType type = ResourceType::Surface;
    std::uint32_t usage = 0;
    Pool pool = Pool::Default;
    std::uint32_t size = 0;  // bytes
    std::uint32_t width = 0, height = 0;
};

struct LockedRect {
    int pitch = 0;  // bytes from one row to the next
    void* bits = nullptr;
};

// The adapter's current mode: the desktop, or the full-screen mode while one is set.
struct DisplayMode {
    std::uint32_t width = 0, height = 0;
    std::uint32_t refreshRate = 0;
    Format format = Format::X8R8G8B8;  // X8R8G8B8 at 32 bits, R8G8B8 at 24, R5G6B5 at 16
};

}  // namespace gfx
