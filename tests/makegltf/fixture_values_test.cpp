// The values fixtures.h documents, as tinygltf reads them from the written files: key values bit
// for bit, the evaluations the header promises, skins, morph targets, materials and the
// texture's pixels, lights, cameras and primitive modes.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "makegltf/fixtures.h"
#include "platform/gfx/image_file.h"
#include "read_gltf.h"

namespace {

using Vec3 = std::array<double, 3>;

// Uses expectations because the fatal assertions of GoogleTest work only in functions returning
// void. After a failure the model can come back empty, so the tests reach into it with at(), which
// throws instead of reading out of bounds, or assert a size first.
tinygltf::Model readFixture(const gltf_test::TempDir& dir, const char* fileName) {
    tinygltf::Model model;
    const makegltf::WriteResult written = makegltf::writeFixture(fileName, dir.path());
    std::string messages;
    EXPECT_TRUE(written) << written.error;
    EXPECT_TRUE(gltf_test::readModel(written.path, model, messages)) << messages;
    return model;
}

// Taking the array by reference keeps its length, so sizeof covers all N floats and not just a
// pointer. The size assertion keeps memcmp inside the vector, but it leaves only this helper and
// the calling test goes on. Comparing bytes also tells -0 from 0, which == would not.
template <std::size_t N>
void expectSameBits(const std::vector<float>& read, const float (&written)[N]) {
    ASSERT_EQ(read.size(), N);
    EXPECT_EQ(std::memcmp(read.data(), written, sizeof written), 0);
}

// Searches the first animation only. The result refers into the model, which has to outlive it. A
// missing animation or channel throws, which GoogleTest by default reports as a failure of the
// test.
const tinygltf::AnimationSampler& samplerOf(const tinygltf::Model& model, int node,
                                            const std::string& path) {
    for (const tinygltf::AnimationChannel& channel : model.animations.at(0).channels) {
        if (channel.target_node == node && channel.target_path == path) {
            return model.animations[0].samplers.at(channel.sampler);
        }
    }
    throw std::runtime_error("no channel");
}

// JSON numbers read as doubles, narrowed to the floats the writer was given.
std::vector<float> floats(const std::vector<double>& values) {
    // An iterator is not a float, so the braces choose the constructor from a range, which
    // converts each element. A 0.9f written as a decimal and read as a double thus compares equal
    // to 0.9f again.
    return {values.begin(), values.end()};
}

TEST(MakeGltfFixtureValues, HierarchyKeysAreTheDocumentedOnesBitForBit) {
    using namespace makegltf::hierarchy_keys;
    gltf_test::TempDir dir;
    const tinygltf::Model model = readFixture(dir, "hierarchy.gltf");
    // Asserted because the unchecked accesses to the nodes below rely on it.
    ASSERT_EQ(model.nodes.size(), 4u);
    EXPECT_EQ(model.nodes[0].name, "Parent");
    EXPECT_EQ(model.nodes[0].children, (std::vector<int>{1, 2}));
    // Only nodes 0 and 3 are roots. Nodes 1 and 2 are reached as children of node 0 and would have
    // two parents in the scene if listed here as well.
    EXPECT_EQ(model.scenes.at(0).nodes, (std::vector<int>{0, 3}));
    EXPECT_EQ(model.nodes[1].translation, (std::vector<double>{2, 0, 0}));
    EXPECT_EQ(model.nodes[2].translation, (std::vector<double>{-2, 0, 0}));

    struct Channel {
        int node;
        const char* path;
        const char* interpolation;
    };
    // The order of the rows is the order of times and values below. Nodes 0 and 3 both animate
    // their translation, so a sampler is found by node and path together.
    const Channel channels[] = {{0, "translation", "LINEAR"},
                                {1, "rotation", "LINEAR"},
                                {2, "scale", "STEP"},
                                {3, "translation", "CUBICSPLINE"}};
    std::vector<std::vector<float>> times, values;
    for (const Channel& channel : channels) {
        SCOPED_TRACE(channel.path);
        const tinygltf::AnimationSampler& sampler = samplerOf(model, channel.node, channel.path);
        EXPECT_EQ(sampler.interpolation, channel.interpolation);
        times.push_back(gltf_test::accessorFloats(model, sampler.input));
        values.push_back(gltf_test::accessorFloats(model, sampler.output));
    }
    // The four channels use two sets of times: rows 0 and 2 share the parent's, rows 1 and 3 the
    // spinner's.
    expectSameBits(times[0], kParentTimes);
    expectSameBits(values[0], kParentTranslations);
    expectSameBits(times[1], kSpinnerTimes);
    expectSameBits(values[1], kSpinnerRotations);
    expectSameBits(times[2], kParentTimes);
    expectSameBits(values[2], kPulserScales);
    expectSameBits(times[3], kSpinnerTimes);
    expectSameBits(values[3], kCurveKeys);

    // The cube's attributes share one view with a stride.
    const auto& attributes = model.meshes.at(0).primitives.at(0).attributes;
    const int view = model.accessors.at(attributes.at("POSITION")).bufferView;
    // 32 bytes are 12 + 12 + 8, for float vectors of three, three and two components. All three
    // accessors name the same view, so the vertices are interleaved.
    EXPECT_EQ(model.bufferViews.at(view).byteStride, 32u);
    EXPECT_EQ(model.accessors.at(attributes.at("NORMAL")).bufferView, view);
    EXPECT_EQ(model.accessors.at(attributes.at("TEXCOORD_0")).bufferView, view);
    EXPECT_EQ(model.accessors[attributes.at("POSITION")].minValues,
              (std::vector<double>{-0.5, -0.5, -0.5}));
}

// The evaluations the header states follow from the keys by glTF's rules.
TEST(MakeGltfFixtureValues, HierarchyKeysGiveTheDocumentedEvaluations) {
    using namespace makegltf::hierarchy_keys;
    // Spinner: slerp a quarter of the way (t = 0.5 of 0..2) from the identity.
    const double angle = 2 * std::acos(static_cast<double>(kSpinnerRotations[7]));
    // The w of a unit quaternion is the cosine of half its angle, hence the doubled acos above.
    // 150 degrees give 37.5 for a quarter, and the quaternion holds the sine and cosine of half of
    // that, 18.75 degrees.
    const double quarter = angle / 4;
    EXPECT_NEAR(angle * 180 / M_PI, 150, 1e-5);
    EXPECT_NEAR(std::sin(quarter / 2), 0.3214395, 1e-6);
    EXPECT_NEAR(std::cos(quarter / 2), 0.9469301, 1e-6);
    // A normalised lerp stays about 4.5 degrees short.
    const double y = 0.25 * kSpinnerRotations[5], w = 0.75 + 0.25 * kSpinnerRotations[7];
    EXPECT_NEAR(2 * std::atan2(y, w) * 180 / M_PI, 33.0, 0.1);

    // Curve at t = 1: the Hermite curve halfway, tangents scaled by the 2 s between keys.
    const double s = 0.5, span = kSpinnerTimes[1] - kSpinnerTimes[0];
    // The Hermite basis: h00 and h01 weight the two values, h10 and h11 the tangents. At s = 0.5
    // they are 0.5, 0.5, 0.125 and -0.125.
    const double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
    const double h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
    Vec3 at{};
    for (int k = 0; k < 3; ++k) {
        // A cubic spline key holds its in-tangent, value and out-tangent, three floats each. Key 0
        // thus has its value at 3 and its out-tangent at 6, key 1 its in-tangent at 9 and its
        // value at 12. The first in-tangent and the last out-tangent are not used between the
        // keys.
        at[k] = h00 * kCurveKeys[3 + k] + h10 * span * kCurveKeys[6 + k] +
                h01 * kCurveKeys[12 + k] + h11 * span * kCurveKeys[9 + k];
    }
    EXPECT_EQ(at, (Vec3{1, 2.5, 0}));
    // Parent, linear: at t = 0.5 and 1.5.
    for (int k = 0; k < 3; ++k) {
        // Both times lie halfway between two keys, so each key weighs one half. The keys start at
        // elements 0, 3 and 6.
        EXPECT_EQ(0.5 * kParentTranslations[k] + 0.5 * kParentTranslations[3 + k],
                  (Vec3{1, 0, 0})[k]);
        EXPECT_EQ(0.5 * kParentTranslations[3 + k] + 0.5 * kParentTranslations[6 + k],
                  (Vec3{2, 1, 0})[k]);
    }
}

TEST(MakeGltfFixtureValues, SkinnedStripHasTwoJointsWeightedByRow) {
    gltf_test::TempDir dir;
    const tinygltf::Model model = readFixture(dir, "skinned_strip.gltf");
    ASSERT_EQ(model.skins.size(), 1u);
    // Joints are node indices, while JOINTS_0 holds positions in this list: a joint value of 1
    // means node 2.
    EXPECT_EQ(model.skins[0].joints, (std::vector<int>{1, 2}));
    EXPECT_EQ(model.nodes.at(0).skin, 0);
    EXPECT_EQ(model.nodes.at(1).children, (std::vector<int>{2}));
    EXPECT_EQ(model.nodes.at(2).translation, (std::vector<double>{0, 1, 0}));
    const std::vector<float> inverseBind =
        gltf_test::accessorFloats(model, model.skins[0].inverseBindMatrices);
    // Two matrices of 16 floats, one per joint and column by column, so element 13 of each is its
    // translation along y.
    ASSERT_EQ(inverseBind.size(), 32u);
    EXPECT_EQ(inverseBind[13], 0.0f);
    // It undoes the second joint's place one unit up, so that the strip keeps its shape while the
    // joint is at rest.
    EXPECT_EQ(inverseBind[16 + 13], -1.0f);  // the second joint's translation y

    const auto& attributes = model.meshes.at(0).primitives.at(0).attributes;
    const tinygltf::Accessor& joints = model.accessors.at(attributes.at("JOINTS_0"));
    // The format allows unsigned shorts here as well; the fixture is meant to hold bytes.
    EXPECT_EQ(joints.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
    const std::vector<std::uint32_t> jointValues =
        gltf_test::accessorIntegers(model, attributes.at("JOINTS_0"));
    const std::vector<float> weights = gltf_test::accessorFloats(model, attributes.at("WEIGHTS_0"));
    const std::vector<float> positions =
        gltf_test::accessorFloats(model, attributes.at("POSITION"));
    // Ten vertices with four joint slots each; the same goes for the weights.
    ASSERT_EQ(jointValues.size(), 40u);
    ASSERT_EQ(weights.size(), 40u);
    for (std::size_t v = 0; v < 10; ++v) {
        SCOPED_TRACE(v);
        // Each vertex names both joints, even where one has no weight.
        EXPECT_EQ(jointValues[4 * v], 0u);
        EXPECT_EQ(jointValues[4 * v + 1], 1u);
        EXPECT_EQ(weights[4 * v] + weights[4 * v + 1], 1.0f);
        // The second joint's share grows with height: at y = 0 it is 0, at y = 1 both joints have
        // 0.5, and at y = 2 it is 1. Halving is exact in floats, so the comparison needs no
        // tolerance.
        EXPECT_EQ(weights[4 * v + 1], positions[3 * v + 1] / 2);  // y from 0 to 2
    }
    const tinygltf::AnimationSampler& bend = samplerOf(model, 2, "rotation");
    const std::vector<float> rotations = gltf_test::accessorFloats(model, bend.output);
    // Three keys of four components; element 6 is the z of the second key, the sine of half its
    // angle.
    ASSERT_EQ(rotations.size(), 12u);
    EXPECT_FLOAT_EQ(rotations[6], std::sin(M_PI / 4));  // 90 degrees about +Z at t = 1
}

TEST(MakeGltfFixtureValues, MorphTargetsOneSparseAndTheWeights) {
    gltf_test::TempDir dir;
    const tinygltf::Model model = readFixture(dir, "morph.gltf");
    const tinygltf::Mesh& mesh = model.meshes.at(0);
    // The mesh's weights are defaults, which a node's own weights replace. Node 1 therefore shows
    // the second target fully and the first not at all.
    EXPECT_EQ(mesh.weights, (std::vector<double>{0.5, 0}));
    EXPECT_EQ(model.nodes.at(1).weights, (std::vector<double>{0, 1}));
    ASSERT_EQ(mesh.primitives.at(0).targets.size(), 2u);

    const tinygltf::Accessor& raise =
        model.accessors.at(mesh.primitives[0].targets[0].at("POSITION"));
    // Without a buffer view the accessor starts as zeros, and the sparse part then replaces single
    // elements. Here vertices 2 and 3 become (0, 0.5, 0) and vertices 0 and 1 stay at zero.
    EXPECT_EQ(raise.bufferView, -1);
    ASSERT_TRUE(raise.sparse.isSparse);
    EXPECT_EQ(raise.count, 4u);
    EXPECT_EQ(raise.sparse.count, 2);
    EXPECT_EQ(raise.sparse.indices.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
    // The bounds describe the values after the replacement, so y reaches 0.5 although the base is
    // all zeros.
    EXPECT_EQ(raise.maxValues, (std::vector<double>{0, 0.5, 0}));
    const auto& indicesView = model.bufferViews.at(raise.sparse.indices.bufferView);
    const auto& valuesView = model.bufferViews.at(raise.sparse.values.bufferView);
    const auto& data = model.buffers.at(0).data;
    // The sparse parts are not accessors of their own, so their bytes are copied straight from the
    // buffer. Only the offsets of the views are added, so the data have to begin where their views
    // begin. The values are little-endian in the file, and the copy takes the host to be the same.
    std::uint16_t indices[2];
    float values[6];
    // Two indices take 4 bytes and two vectors 24; the copies below must not read beyond the
    // views.
    ASSERT_GE(indicesView.byteLength, sizeof indices);
    ASSERT_GE(valuesView.byteLength, sizeof values);
    std::memcpy(indices, data.data() + indicesView.byteOffset, sizeof indices);
    std::memcpy(values, data.data() + valuesView.byteOffset, sizeof values);
    EXPECT_EQ(indices[0], 2);
    EXPECT_EQ(indices[1], 3);
    EXPECT_EQ(std::vector<float>(std::begin(values), std::end(values)),
              (std::vector<float>{0, 0.5f, 0, 0, 0.5f, 0}));

    // The second target is read like any accessor and moves vertices 0 and 1 by one along +Z.
    EXPECT_EQ(gltf_test::accessorFloats(model, mesh.primitives[0].targets[1].at("POSITION")),
              (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    // Each key holds one weight per target, so the six numbers are three keys: (0, 0), (1, 0) and
    // (0, 1).
    const tinygltf::AnimationSampler& weights = samplerOf(model, 0, "weights");
    EXPECT_EQ(gltf_test::accessorFloats(model, weights.output),
              (std::vector<float>{0, 0, 1, 0, 0, 1}));
}

TEST(MakeGltfFixtureValues, MirroredCubeSitsUnderANegativeScale) {
    gltf_test::TempDir dir;
    const tinygltf::Model model = readFixture(dir, "mirrored.gltf");
    // A single negative factor makes the determinant negative, which reverses the winding of
    // whatever is drawn below this node.
    EXPECT_EQ(model.nodes.at(0).scale, (std::vector<double>{-1, 1, 1}));
    EXPECT_EQ(model.nodes[0].children, (std::vector<int>{1}));
    EXPECT_EQ(model.nodes.at(1).mesh, 0);
    // Node 2 draws the same mesh as the mirrored node 1 but is a root of its own, so the file
    // shows one cube with each winding.
    EXPECT_EQ(model.nodes.at(2).mesh, 0);
    // Empty means that the node states no scale, which glTF takes as 1, 1, 1.
    EXPECT_TRUE(model.nodes[2].scale.empty());
    EXPECT_EQ(model.scenes.at(0).nodes, (std::vector<int>{0, 2}));
}

TEST(MakeGltfFixtureValues, MaskedQuadTextureIsHalfOpaqueRed) {
    gltf_test::TempDir dir;
    const tinygltf::Model model = readFixture(dir, "masked_quad.glb");
    const tinygltf::Material& material = model.materials.at(0);
    EXPECT_EQ(material.alphaMode, "MASK");
    // Alpha 255 reads as 1 and passes the cutoff, alpha 0 does not, so only the left half of the
    // texture is drawn.
    EXPECT_EQ(material.alphaCutoff, 0.5);
    EXPECT_TRUE(material.doubleSided);
    EXPECT_EQ(material.pbrMetallicRoughness.baseColorTexture.index, 0);
    // The format's default is 1, so a 0 has to be written to the file.
    EXPECT_EQ(material.pbrMetallicRoughness.metallicFactor, 0.0);
    // With the nearest texel no colour or alpha is mixed across the border between the two halves.
    EXPECT_EQ(model.samplers.at(0).magFilter, TINYGLTF_TEXTURE_FILTER_NEAREST);
    EXPECT_EQ(model.samplers[0].wrapS, TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE);
    EXPECT_TRUE(model.buffers.at(0).uri.empty());  // the GLB's own chunk

    const tinygltf::Image& image = model.images.at(0);
    EXPECT_EQ(image.mimeType, "image/png");
    // The image lies in the buffer and not behind a URI; the view's index is needed for the second
    // decoding below.
    ASSERT_GE(image.bufferView, 0);
    // The loop reads 8 × 8 pixels of four bytes through raw pointers, so the size is asserted
    // before it.
    ASSERT_EQ(image.width, 8);
    ASSERT_EQ(image.height, 8);
    ASSERT_EQ(image.component, 4);
    // The engine's own decoder (libpng, which checks every checksum) reads the same pixels.
    const tinygltf::BufferView& view = model.bufferViews.at(image.bufferView);
    gfx::DecodedImage decoded;
    std::string reason;
    ASSERT_TRUE(gfx::decodeImage(model.buffers[0].data.data() + view.byteOffset, view.byteLength,
                                 decoded, reason))
        << reason;
    ASSERT_EQ(decoded.texels.size(), 8u * 8u * 4u);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            // The right half is blue under an alpha of 0. A decoder that multiplied colour by
            // alpha would give 0 instead of 255 there and fail.
            const std::array<int, 4> rgba =
                x < 4 ? std::array{255, 0, 0, 255} : std::array{0, 0, 255, 0};
            const unsigned char* read = &image.image[(y * 8 + x) * 4];
            // The bytes are widened to int so that a failure prints numbers and not characters.
            // The extra parentheses keep the commas of the type from splitting the macro's
            // arguments.
            EXPECT_EQ((std::array<int, 4>{read[0], read[1], read[2], read[3]}), rgba);
            const std::uint8_t* texel = &decoded.texels[(y * 8 + x) * 4];  // B, G, R, A
            EXPECT_EQ((std::array<int, 4>{texel[2], texel[1], texel[0], texel[3]}), rgba);
        }
    }
    // Texture v = 0 is the top: the left half of the quad (x < 0) has u < 0.5.
    const auto& attributes = model.meshes.at(0).primitives.at(0).attributes;
    const std::vector<float> positions =
        gltf_test::accessorFloats(model, attributes.at("POSITION"));
    const std::vector<float> uvs = gltf_test::accessorFloats(model, attributes.at("TEXCOORD_0"));
    ASSERT_EQ(uvs.size(), 8u);
    for (std::size_t v = 0; v < 4; ++v) {
        // Each line compares two truth values, so a corner on either side has to agree. The second
        // line has the opposite sense, as v grows downwards while y grows upwards.
        EXPECT_EQ(positions[3 * v] < 0, uvs[2 * v] < 0.5f);
        EXPECT_EQ(positions[3 * v + 1] > 0, uvs[2 * v + 1] < 0.5f);
    }
}

TEST(MakeGltfFixtureValues, BlendedQuadIsHalfTransparentGreenInADataUri) {
    gltf_test::TempDir dir;
    const tinygltf::Model model = readFixture(dir, "blended_quad.gltf");
    const tinygltf::Material& material = model.materials.at(0);
    EXPECT_EQ(material.alphaMode, "BLEND");
    EXPECT_EQ(material.pbrMetallicRoughness.baseColorFactor, (std::vector<double>{0, 1, 0, 0.5}));
    // An index of -1 means no texture, so the colour comes from the factor alone.
    EXPECT_EQ(material.pbrMetallicRoughness.baseColorTexture.index, -1);
    // A search backwards from position 0 can match only at the start, so this tests the prefix
    // without looking through the long base64 text.
    EXPECT_EQ(model.buffers.at(0).uri.rfind("data:application/octet-stream;base64,", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/blended_quad.bin"));
}

TEST(MakeGltfFixtureValues, LightsOfEachKindOnTheirOwnNodesFacingDown) {
    gltf_test::TempDir dir;
    const tinygltf::Model model = readFixture(dir, "lights.gltf");
    ASSERT_EQ(model.lights.size(), 3u);
    struct Expected {
        const char* type;
        std::vector<float> color;
        double intensity, range;
    };
    // The rows follow the order of the lights in the file. A range of 0 is what tinygltf gives for
    // a light that states none.
    const Expected expected[] = {{"point", {1, 1, 1}, 10, 5},
                                 {"spot", {1, 0.9f, 0.8f}, 20, 10},
                                 {"directional", {1, 1, 1}, 2, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(model.lights[i].type, expected[i].type);
        EXPECT_EQ(floats(model.lights[i].color), expected[i].color);
        EXPECT_EQ(model.lights[i].intensity, expected[i].intensity);
        EXPECT_EQ(model.lights[i].range, expected[i].range);
        // Node 0 holds the mesh, so light i sits on node i + 1.
        const tinygltf::Node& node = model.nodes.at(i + 1);
        ASSERT_TRUE(node.extensions.count("KHR_lights_punctual"));
        EXPECT_EQ(node.extensions.at("KHR_lights_punctual").Get("light").GetNumberAsInt(), i);
        // -Z turned by the rotation: q = (x, 0, 0, w) maps (0, 0, -1) to (0, 2xw, -(w² - x²)).
        ASSERT_EQ(node.rotation.size(), 4u);
        // A quarter turn about -X has x = -0.7071 and w = 0.7071. That gives 2xw = -1 and w² - x²
        // = 0, so the light shines along (0, -1, 0).
        const double x = node.rotation[0], w = node.rotation[3];
        EXPECT_NEAR(2 * x * w, -1, 1e-6);
        EXPECT_NEAR(w * w - x * x, 0, 1e-6);
    }
    // 0.3 and 0.6 have no exact binary form, so the double that was read is narrowed before it is
    // compared with the float. Values such as 1.5 or 100 need no cast.
    EXPECT_EQ(static_cast<float>(model.lights[1].spot.innerConeAngle), 0.3f);
    EXPECT_EQ(static_cast<float>(model.lights[1].spot.outerConeAngle), 0.6f);
    EXPECT_EQ(model.nodes[0].mesh, 0);
}

TEST(MakeGltfFixtureValues, CamerasPerspectiveWithoutAspectAndOrthographicByMatrix) {
    gltf_test::TempDir dir;
    const tinygltf::Model model = readFixture(dir, "cameras.gltf");
    ASSERT_EQ(model.cameras.size(), 2u);
    EXPECT_EQ(model.nodes.at(1).name, "Camera");
    EXPECT_EQ(model.nodes[1].camera, 0);
    EXPECT_EQ(model.nodes[1].translation, (std::vector<double>{0, 0, 5}));
    EXPECT_EQ(model.cameras[0].type, "perspective");
    EXPECT_EQ(static_cast<float>(model.cameras[0].perspective.yfov), 0.8f);
    EXPECT_EQ(model.cameras[0].perspective.aspectRatio, 0.0);  // absent
    EXPECT_EQ(static_cast<float>(model.cameras[0].perspective.znear), 0.1f);
    EXPECT_EQ(model.cameras[0].perspective.zfar, 100.0);

    EXPECT_EQ(model.nodes.at(2).name, "Ortho");
    EXPECT_EQ(model.nodes[2].camera, 1);
    EXPECT_EQ(model.cameras[1].type, "orthographic");
    EXPECT_EQ(model.cameras[1].orthographic.xmag, 1.5);
    EXPECT_EQ(model.cameras[1].orthographic.zfar, 50.0);
    // Column-major: the third column is the node's +Z, so it looks along -X from (5, 0, 0).
    const std::vector<double>& m = model.nodes[2].matrix;
    // The vector is empty for a node placed by translation, rotation and scale, so the size is
    // asserted before the elements are read.
    ASSERT_EQ(m.size(), 16u);
    EXPECT_EQ((std::vector<double>{m[8], m[9], m[10]}), (std::vector<double>{1, 0, 0}));
    EXPECT_EQ((std::vector<double>{m[12], m[13], m[14]}), (std::vector<double>{5, 0, 0}));

    const tinygltf::Material& glow = model.materials.at(0);
    EXPECT_EQ(glow.emissiveFactor, (std::vector<double>{1, 0.5, 0}));
    EXPECT_EQ(glow.pbrMetallicRoughness.baseColorFactor, (std::vector<double>{0, 0, 0, 1}));
}

TEST(MakeGltfFixtureValues, StripFanPrimitivesHaveTheDocumentedModesAndCounts) {
    gltf_test::TempDir dir;
    const tinygltf::Model model = readFixture(dir, "strip_fan.gltf");
    struct Expected {
        int mode;
        int indexType;  // 0: no indices
        std::size_t vertices, triangles;
    };
    // One row per primitive, in file order: a strip, an indexed fan, an indexed list whose two
    // triangles share four vertices, a plain triangle and lines.
    const Expected expected[] = {{5, 0, 6, 4},
                                 {6, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 6, 4},
                                 {4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, 4, 2},
                                 {4, 0, 3, 1},
                                 {1, 0, 4, 0}};
    const auto& primitives = model.meshes.at(0).primitives;
    ASSERT_EQ(primitives.size(), std::size(expected));
    std::size_t triangles = 0;
    for (std::size_t p = 0; p < primitives.size(); ++p) {
        SCOPED_TRACE(p);
        const tinygltf::Primitive& primitive = primitives[p];
        EXPECT_EQ(primitive.mode, expected[p].mode);
        EXPECT_EQ(primitive.material, -1);
        const tinygltf::Accessor& positions =
            model.accessors.at(primitive.attributes.at("POSITION"));
        EXPECT_EQ(positions.count, expected[p].vertices);
        // The number of corners drawn: the vertices, or the indices where the primitive has them.
        std::size_t drawn = positions.count;
        if (expected[p].indexType == 0) {
            EXPECT_EQ(primitive.indices, -1);
        } else {
            ASSERT_GE(primitive.indices, 0);
            EXPECT_EQ(model.accessors.at(primitive.indices).componentType, expected[p].indexType);
            drawn = model.accessors[primitive.indices].count;
            // An index has to stay below the number of positions, or it would name a vertex that
            // does not exist.
            for (std::uint32_t index : gltf_test::accessorIntegers(model, primitive.indices)) {
                EXPECT_LT(index, positions.count);
            }
        }
        // A list uses three corners per triangle. A strip or fan makes one for each corner after
        // the second, so 6 corners give 4. Lines give none.
        const std::size_t made = primitive.mode == 4   ? drawn / 3
                                 : primitive.mode == 1 ? 0
                                                       : drawn - 2;
        EXPECT_EQ(made, expected[p].triangles);
        // The line primitive alone goes without normals.
        EXPECT_EQ(primitive.attributes.count("NORMAL") == 1, primitive.mode != 1);
        triangles += made;
    }
    // 4 + 4 + 2 + 1 + 0 triangles.
    EXPECT_EQ(triangles, 11u);
}

}  // namespace
