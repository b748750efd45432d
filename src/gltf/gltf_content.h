#pragma once
// What a glTF 2.0 file holds once read: nodes with their transforms and hierarchy, meshes as
// triangle lists, materials, images, skins, morph targets, animations, cameras and punctual lights.
// Plain data: the reader (gltf/load_gltf.h) fills it, the Scene above this folder evaluates and
// draws it.
//
//   GltfContent content;
//   if (!loadGltf(content, "tavara//ship.glb", textures)) ...;   // the error was shown
//   for (int root : content.roots) ... content.nodes[root] ...
//
// Axes: the reader turns glTF's right-handed axes into the engine's left-handed ones by negating
// z, as the 3DS reader turns z-up into y-up: positions, normals and translations have z negated,
// rotations (x, y, z, w) become (-x, -y, z, w), matrices M become S M S with S = diag(1, 1, -1),
// and every triangle's winding is reversed so that front faces wind as the engine's 3DS meshes do.
// Units stay the file's (metres). Indices into the lists below are checked by the reader: every
// index held here is valid, or -1 where the field says so.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "anim/quaternion.h"
#include "anim/vector3.h"
#include "platform/gfx/math.h"

class Texture;

// 32 bytes, the device vertex layout: position, normal, one texture coordinate.
struct GltfVertex {
    Vector3 position{};
    Vector3 normal{};
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(GltfVertex) == 32);

// One morph target of a primitive: offsets added to the base vertices, weighted. A list is empty
// when the target does not move that attribute.
struct GltfMorphTarget {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
};

enum class GltfAlphaMode : std::int32_t { Opaque = 0, Mask = 1, Blend = 2 };

// A material's use of an image, with its sampler.
struct GltfTextureRef {
    std::int32_t image = -1;      // into GltfContent::images; -1: none
    std::int32_t texCoord = 0;    // TEXCOORD_n set the texture reads
    std::uint32_t wrapS = 10497;  // glTF's codes: 10497 repeat, 33071 clamp, 33648 mirrored
    std::uint32_t wrapT = 10497;
    std::uint32_t magFilter = 0;  // 0: not given; 9728 nearest, 9729 linear
    std::uint32_t minFilter = 0;  // 0: not given; 9728..9987 as glTF
};

struct GltfMaterial {
    std::string name;
    std::array<float, 4> baseColorFactor{1.0f, 1.0f, 1.0f, 1.0f};  // linear RGBA
    GltfTextureRef baseColorTexture;
    // Linear RGB, already times KHR_materials_emissive_strength (so it may pass 1).
    std::array<float, 3> emissiveFactor{0.0f, 0.0f, 0.0f};
    GltfTextureRef emissiveTexture;
    float metallicFactor = 1.0f;
    float roughnessFactor = 1.0f;
    GltfAlphaMode alphaMode = GltfAlphaMode::Opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;

    // The emissive texture is drawn when it reads the set the vertices carry (the base colour
    // texture's) and its factor is not black.
    bool drawsEmissiveTexture() const {
        return emissiveTexture.image >= 0 &&
               emissiveTexture.texCoord == baseColorTexture.texCoord &&
               (emissiveFactor[0] > 0.0f || emissiveFactor[1] > 0.0f || emissiveFactor[2] > 0.0f);
    }
};

// An image of the file (every one is loaded, used or not): a file beside the glTF (relative URI
// resolved against the glTF's folder, percent-decoding done) or bytes embedded in a data: URI or
// a buffer view, cached under the glTF's path, '#' and the image's index.
struct GltfImage {
    std::string name;
    std::string path;  // the file's path as the texture cache takes it; empty when embedded
    std::string mimeType;
    const Texture* texture = nullptr;  // owned by the resource cache; null only without a device
};

// One primitive as a triangle list: strips and fans unrolled, points and lines dropped.
struct GltfPrimitive {
    std::vector<GltfVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle, each below vertices.size()
    std::int32_t material = -1;          // -1: glTF's default material
    bool hasNormals = true;              // false: the reader made flat normals
    // Skinning (empty when the primitive has no JOINTS_0 / WEIGHTS_0): per vertex four joint
    // slots of the node's skin and their weights.
    std::vector<std::array<std::uint16_t, 4>> joints;
    std::vector<std::array<float, 4>> weights;
    std::vector<GltfMorphTarget> targets;
};

struct GltfMesh {
    std::string name;
    std::vector<GltfPrimitive> primitives;
    std::vector<float> weights;  // default morph weights, one per target (0 when not given)
};

struct GltfSkin {
    std::string name;
    std::vector<std::int32_t> joints;              // node indices
    std::vector<gfx::Matrix> inverseBindMatrices;  // one per joint (identity when not given)
};

struct GltfCamera {
    std::string name;
    bool orthographic = false;
    float yfov = 0.8f;         // radians, vertical (perspective)
    float aspectRatio = 0.0f;  // 0: the viewport's
    float xmag = 1.0f;         // orthographic half sizes
    float ymag = 1.0f;
    float znear = 0.1f;
    float zfar = 0.0f;  // 0: infinite (perspective only)
};

// A light of a type the extension does not know is kept as a Point of intensity 0, with a warning.
enum class GltfLightType : std::int32_t { Directional = 0, Point = 1, Spot = 2 };

// KHR_lights_punctual. The light shines along the node's -z in glTF, which is +z in the engine's
// axes.
struct GltfLight {
    std::string name;
    GltfLightType type = GltfLightType::Point;
    std::array<float, 3> color{1.0f, 1.0f, 1.0f};  // linear
    float intensity = 1.0f;                        // candela (point, spot) or lux (directional)
    float range = 0.0f;                            // 0: unlimited
    float innerConeAngle = 0.0f;                   // radians, half angles (spot)
    float outerConeAngle = 0.7853982f;
};

struct GltfNode {
    std::string name;
    std::int32_t parent = -1;  // -1: a root or outside the scene
    std::vector<std::int32_t> children;
    // The rest transform: TRS, or a matrix (which animation does not target).
    Vector3 translation{};
    Quaternion rotation{};
    Vector3 scale{1.0f, 1.0f, 1.0f};
    bool hasMatrix = false;  // true: the matrix is the transform and TRS is not used
    // The row-vector form the engine multiplies with (glTF's column-major array read row by
    // row), already S M S.
    gfx::Matrix matrix = gfx::identity();
    std::int32_t mesh = -1;
    std::int32_t skin = -1;
    std::int32_t camera = -1;
    std::int32_t light = -1;
    std::vector<float> weights;  // the node's morph weights (empty: the mesh's)
};

enum class GltfInterpolation : std::int32_t { Linear = 0, Step = 1, CubicSpline = 2 };
enum class GltfPath : std::int32_t { Translation = 0, Rotation = 1, Scale = 2, Weights = 3 };

// Key times in seconds, increasing; values `components` floats per key (3 translation and scale,
// 4 rotation, the target count for weights), or three such groups per key for CUBICSPLINE:
// in-tangent, value, out-tangent. Already in the engine's axes.
struct GltfSampler {
    GltfInterpolation interpolation = GltfInterpolation::Linear;
    std::vector<float> times;
    std::vector<float> values;
    std::int32_t components = 0;  // 0 and no values: no channel uses the sampler
};

// Channels without a target node, or of a path other than these four, are left out (the latter
// with a warning).
struct GltfChannel {
    std::int32_t sampler = 0;  // into its animation's samplers
    std::int32_t node = 0;
    GltfPath path = GltfPath::Translation;
};

struct GltfAnimation {
    std::string name;
    std::vector<GltfSampler> samplers;
    std::vector<GltfChannel> channels;
    float duration = 0.0f;  // seconds: the last key time of its samplers
};

class GltfContent {
  public:
    GltfContent() = default;
    GltfContent(const GltfContent&) = delete;
    GltfContent& operator=(const GltfContent&) = delete;

    // The node of that name, or the node that holds the camera of that name; -1 when none.
    // Names match exactly (letter case counts), the node's name first.
    std::int32_t findCameraNode(std::string_view name) const;

    std::vector<GltfNode> nodes;
    // The default scene's (or the first scene's) root nodes; a file without scenes shows every
    // node without a parent.
    std::vector<std::int32_t> roots;
    std::vector<GltfMesh> meshes;
    std::vector<GltfMaterial> materials;
    std::vector<GltfImage> images;
    std::vector<GltfSkin> skins;
    std::vector<GltfAnimation> animations;
    std::vector<GltfCamera> cameras;
    std::vector<GltfLight> lights;
    float duration = 0.0f;  // seconds: the longest animation's
    // What was read but is not drawn (points and lines, a primitive without POSITION, a light
    // type or animation path of a later extension...), one line each, for the engine's standard
    // error and the inspector. The reader prints none of them.
    std::vector<std::string> warnings;
    // The files read beside the glTF itself (buffers and images), as opened: the folder prefix
    // and the name. A change to any of them changes the scene.
    std::vector<std::string> files;
    // Tools set this to load a scene whose images are absent: each missing image is then listed
    // in missingTextures and a 1 x 1 white texture stands in for it.
    bool ignoreMissingTextures = false;
    std::vector<std::string> missingTextures;
};
