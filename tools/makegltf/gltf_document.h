#pragma once
// A glTF 2.0 document as plain values, one struct per kind of glTF object, with the same
// fields and defaults as the JSON (indices into the document's lists, -1 where absent; optional
// fields left empty are not written). The add* helpers put binary data into the buffers and
// make the views and accessors over it; everything else is filled in directly:
//
//   makegltf::Document doc;
//   const int positions = doc.addFloats(AccessorType::Vec3, {...}, kArrayBuffer, MinMax::Yes);
//   const int indices = doc.addIndices(ComponentType::UnsignedShort, {0, 1, 2});
//   doc.meshes.push_back({.primitives = {{.attributes = {{"POSITION", positions}},
//                                         .indices = indices}}});
//   doc.nodes.push_back({.name = "Triangle", .mesh = 0});
//   doc.scenes.push_back({.nodes = {0}});
//   doc.scene = 0;
//
// Nothing here checks that the indices and sizes agree: a test may build a broken file on
// purpose. gltf_writer.h writes the document out.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace makegltf {

enum class ComponentType : int {
    Byte = 5120,
    UnsignedByte = 5121,
    Short = 5122,
    UnsignedShort = 5123,
    UnsignedInt = 5125,
    Float = 5126,
};
enum class AccessorType { Scalar, Vec2, Vec3, Vec4, Mat2, Mat3, Mat4 };

constexpr int kArrayBuffer = 34962;         // buffer view target of vertex attributes
constexpr int kElementArrayBuffer = 34963;  // buffer view target of indices

// Bytes of one component, components of one element.
int componentSize(ComponentType type);
int componentCount(AccessorType type);
// "SCALAR", "VEC3", ...
const char* accessorTypeName(AccessorType type);

struct Buffer {
    std::string name{};
    std::string bytes{};
};

struct BufferView {
    int buffer = 0;
    std::size_t byteOffset = 0;
    std::size_t byteLength = 0;
    int byteStride = 0;  // 0: not written (tightly packed)
    int target = 0;      // 0: not written; kArrayBuffer or kElementArrayBuffer
    std::string name{};
};

// The sparse part of an accessor: `count` indices, and the replacing values, each in a view.
struct Sparse {
    int count = 0;
    int indicesView = -1;
    std::size_t indicesOffset = 0;
    ComponentType indicesType = ComponentType::UnsignedShort;
    int valuesView = -1;
    std::size_t valuesOffset = 0;
};

struct Accessor {
    int bufferView = -1;  // -1: no view (zeros, before the sparse values)
    std::size_t byteOffset = 0;
    ComponentType componentType = ComponentType::Float;
    bool normalized = false;
    int count = 0;
    AccessorType type = AccessorType::Scalar;
    std::vector<double> min{}, max{};  // per component; empty: not written
    std::optional<Sparse> sparse{};
    std::string name{};
};

struct Primitive {
    std::map<std::string, int> attributes{};  // "POSITION" -> accessor, ...
    int indices = -1;
    int material = -1;
    int mode = 4;  // 0 points, 1 lines, 2 line loop, 3 line strip, 4 triangles, 5 strip, 6 fan
    std::vector<std::map<std::string, int>> targets{};  // morph targets: attribute -> accessor
};

struct Mesh {
    std::string name{};
    std::vector<Primitive> primitives{};
    std::vector<float> weights{};  // default morph weights; empty: not written
};

struct TextureRef {
    int index = -1;  // into textures; -1: no texture
    int texCoord = 0;
};

enum class AlphaMode { Opaque, Mask, Blend };

struct Material {
    std::string name{};
    std::optional<std::array<float, 4>> baseColorFactor{};  // linear RGBA
    TextureRef baseColorTexture{};
    std::optional<float> metallicFactor{}, roughnessFactor{};
    std::optional<std::array<float, 3>> emissiveFactor{};
    AlphaMode alphaMode = AlphaMode::Opaque;
    std::optional<float> alphaCutoff{};  // MASK only
    bool doubleSided = false;
};

struct Sampler {
    int magFilter = 0, minFilter = 0;  // 0: not written; 9728 nearest, 9729 linear, ...
    int wrapS = 0, wrapT = 0;          // 0: not written; 10497 repeat, 33071 clamp, 33648 mirror
};

struct Texture {
    int sampler = -1;
    int source = -1;  // into images
};

// An image in a file beside the document (uri, with the bytes the writer puts there) or in a
// buffer view (with its MIME type).
struct Image {
    std::string name{};
    std::string uri{};
    std::string fileBytes{};  // written to uri beside the document when not empty
    int bufferView = -1;
    std::string mimeType{};
};

struct Node {
    std::string name{};
    std::optional<std::array<float, 3>> translation{};
    std::optional<std::array<float, 4>> rotation{};  // unit quaternion x, y, z, w
    std::optional<std::array<float, 3>> scale{};
    std::optional<std::array<float, 16>> matrix{};  // column-major, instead of the three above
    std::vector<int> children{};
    int mesh = -1, skin = -1, camera = -1;
    int light = -1;                // KHR_lights_punctual light
    std::vector<float> weights{};  // morph weights overriding the mesh's
};

struct Skin {
    std::string name{};
    int inverseBindMatrices = -1;  // accessor of MAT4 floats, one per joint
    int skeleton = -1;
    std::vector<int> joints{};
};

enum class Interpolation { Linear, Step, CubicSpline };

struct AnimationSampler {
    int input = -1;   // accessor of key times in seconds
    int output = -1;  // accessor of values (for CUBICSPLINE: in-tangent, value, out-tangent)
    Interpolation interpolation = Interpolation::Linear;
};

struct Channel {
    int sampler = -1;
    int node = -1;
    std::string path{};  // "translation", "rotation", "scale" or "weights"
};

struct Animation {
    std::string name{};
    std::vector<Channel> channels{};
    std::vector<AnimationSampler> samplers{};
};

struct Perspective {
    float yfov = 0.8f;  // radians
    std::optional<float> aspectRatio{};
    float znear = 0.1f;
    std::optional<float> zfar{};  // absent: infinite
};

struct Orthographic {
    float xmag = 1, ymag = 1;
    float znear = 0.1f, zfar = 100;
};

struct Camera {
    std::string name{};
    std::optional<Perspective> perspective{};
    std::optional<Orthographic> orthographic{};  // one of the two
};

enum class LightType { Directional, Point, Spot };

// KHR_lights_punctual; a light shines along its node's -Z.
struct Light {
    std::string name{};
    LightType type = LightType::Point;
    std::optional<std::array<float, 3>> color{};
    std::optional<float> intensity{};
    std::optional<float> range{};                             // point and spot only
    std::optional<float> innerConeAngle{}, outerConeAngle{};  // spot only, radians
};

struct Scene {
    std::string name{};
    std::vector<int> nodes{};
};

enum class MinMax { No, Yes };

struct Document {
    std::vector<Buffer> buffers;
    std::vector<BufferView> bufferViews;
    std::vector<Accessor> accessors;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::vector<Texture> textures;
    std::vector<Sampler> samplers;
    std::vector<Image> images;
    std::vector<Node> nodes;
    std::vector<Skin> skins;
    std::vector<Animation> animations;
    std::vector<Camera> cameras;
    std::vector<Light> lights;
    std::vector<Scene> scenes;
    int scene = -1;  // the default scene; -1: not written

    // Appends the bytes to the buffer (made when missing) at a multiple of 4 and makes a view
    // over them; returns the view's index.
    int addView(std::string_view bytes, int target = 0, int byteStride = 0, int buffer = 0);
    // A tightly packed accessor of floats in a view of its own; with MinMax::Yes also their
    // least and greatest per component. Returns the accessor's index.
    int addFloats(AccessorType type, const std::vector<float>& values, int target = 0,
                  MinMax minMax = MinMax::No);
    // Integers as unsigned byte, short or int components (joints, normalized colours, ...).
    int addIntegers(AccessorType type, ComponentType componentType,
                    const std::vector<std::uint32_t>& values, bool normalized = false,
                    int target = kArrayBuffer);
    // Vertex indices as unsigned byte, short or int, in an element array view.
    int addIndices(ComponentType componentType, const std::vector<std::uint32_t>& indices);
    // Float attributes of the same count interleaved in one view with byteStride; returns one
    // accessor per attribute, in order, the first with its min and max (POSITION).
    std::vector<int> addInterleaved(
        const std::vector<std::pair<AccessorType, std::vector<float>>>& attributes);
    // A float accessor of `count` elements that are zero except at `indices` (unsigned short),
    // where they take `values`; no view of its own. Its min and max are over all elements.
    int addSparseFloats(AccessorType type, int count, const std::vector<std::uint32_t>& indices,
                        const std::vector<float>& values);
};

// The little-endian bytes of the values (what a buffer holds).
std::string floatBytes(const std::vector<float>& values);
std::string integerBytes(ComponentType componentType, const std::vector<std::uint32_t>& values);

}  // namespace makegltf
