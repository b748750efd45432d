// Every standard fixture, read back by tinygltf: it loads without errors or warnings, keeps the
// rules of glTF 2.0 on layout and references, and holds as many of each thing as fixtures.h
// says.

#include <gtest/gtest.h>

#include <algorithm>

#include "makegltf/fixtures.h"
#include "read_gltf.h"

namespace {

// The rows below fill this struct by position, so its fields and their columns have to stay in the
// same order. Primitives are summed over all meshes and channels over all animations; the other
// numbers are the sizes of the model's own lists.
struct Counts {
    const char* fileName;
    std::size_t nodes, meshes, primitives, accessors, animations, channels, cameras, lights, skins,
        images, materials;
};

// nodes meshes primitives accessors animations channels cameras lights skins images materials
constexpr Counts kDocumented[] = {
    {"hierarchy.gltf", 4, 1, 1, 10, 1, 4, 0, 0, 0, 0, 0},
    {"skinned_strip.gltf", 3, 1, 1, 8, 1, 1, 0, 0, 1, 0, 0},
    {"morph.gltf", 2, 1, 1, 7, 1, 1, 0, 0, 0, 0, 0},
    {"mirrored.gltf", 3, 1, 1, 4, 0, 0, 0, 0, 0, 0, 0},
    {"masked_quad.glb", 1, 1, 1, 4, 0, 0, 0, 0, 0, 1, 1},
    {"blended_quad.gltf", 1, 1, 1, 4, 0, 0, 0, 0, 0, 0, 1},
    {"lights.gltf", 4, 1, 1, 4, 0, 0, 0, 3, 0, 0, 1},
    {"cameras.gltf", 3, 1, 1, 4, 0, 0, 2, 0, 0, 0, 1},
    {"strip_fan.gltf", 1, 1, 5, 11, 0, 0, 0, 0, 0, 0, 0},
};

TEST(MakeGltfFixtures, EveryStandardFixtureHasItsDocumentedCounts) {
    // A fixture added to the standard ones without a row here, or a row without a fixture, fails
    // at once. The names themselves are tested by writing each one below.
    ASSERT_EQ(makegltf::standardFixtures().size(), std::size(kDocumented));
    gltf_test::TempDir dir;
    for (const Counts& expected : kDocumented) {
        SCOPED_TRACE(expected.fileName);
        const makegltf::WriteResult written = makegltf::writeFixture(expected.fileName, dir.path());
        // The assertions in this loop end the whole test, so the fixtures after a failed one are
        // not looked at. The expectations further down let the loop go on.
        ASSERT_TRUE(written) << written.error;
        tinygltf::Model model;
        std::string messages;
        ASSERT_TRUE(gltf_test::readModel(written.path, model, messages)) << messages;

        EXPECT_EQ(model.asset.version, "2.0");
        EXPECT_EQ(model.asset.generator, "nuppeliko-makegltf");
        EXPECT_EQ(model.nodes.size(), expected.nodes);
        EXPECT_EQ(model.meshes.size(), expected.meshes);
        // A mesh can hold several primitives: strip_fan.gltf has one mesh with five of them, so
        // the number of meshes would not do.
        std::size_t primitives = 0;
        for (const tinygltf::Mesh& mesh : model.meshes) {
            primitives += mesh.primitives.size();
        }
        EXPECT_EQ(primitives, expected.primitives);
        EXPECT_EQ(model.accessors.size(), expected.accessors);
        EXPECT_EQ(model.animations.size(), expected.animations);
        std::size_t channels = 0;
        for (const tinygltf::Animation& animation : model.animations) {
            channels += animation.channels.size();
        }
        EXPECT_EQ(channels, expected.channels);
        EXPECT_EQ(model.cameras.size(), expected.cameras);
        EXPECT_EQ(model.lights.size(), expected.lights);
        EXPECT_EQ(model.skins.size(), expected.skins);
        EXPECT_EQ(model.images.size(), expected.images);
        EXPECT_EQ(model.materials.size(), expected.materials);
        // A file with lights has to name the extension exactly once; naming it twice makes this
        // false and fails for lights.gltf.
        const bool declaresLights =
            std::count(model.extensionsUsed.begin(), model.extensionsUsed.end(),
                       "KHR_lights_punctual") == 1;
        EXPECT_EQ(declaresLights, expected.lights > 0);

        // Each problem becomes a failure of its own and none stops the test, so one run lists them
        // all.
        for (const std::string& problem : gltf_test::layoutProblems(model)) {
            ADD_FAILURE() << problem;
        }
    }
}

TEST(MakeGltfFixtures, AnUnknownNameIsRefusedWithItsName) {
    gltf_test::TempDir dir;
    const makegltf::WriteResult written = makegltf::writeFixture("teapot.gltf", dir.path());
    EXPECT_FALSE(written);
    EXPECT_NE(written.error.find("teapot.gltf"), std::string::npos) << written.error;
}

}  // namespace

namespace {

// The corners of each triangle a primitive draws, by glTF's rules for its mode.
std::vector<std::array<std::uint32_t, 3>> triangles(const tinygltf::Model& model,
                                                    const tinygltf::Primitive& primitive) {
    // The corners in drawing order, either the index accessor's values or simply 0, 1, 2 and so on
    // up to the number of positions. The loops below then need not know which of the two it was.
    std::vector<std::uint32_t> order;
    if (primitive.indices >= 0) {
        order = gltf_test::accessorIntegers(model, primitive.indices);
    } else {
        const std::size_t count = model.accessors.at(primitive.attributes.at("POSITION")).count;
        for (std::uint32_t i = 0; i < count; ++i) {
            order.push_back(i);
        }
    }
    std::vector<std::array<std::uint32_t, 3>> made;
    // The mode stands in the loop condition, so at most one of the three loops runs, and a mode
    // other than 4, 5 or 6 gives no triangles. The test adds to i instead of subtracting from the
    // size, which is unsigned and would wrap for fewer than three corners.
    for (std::size_t i = 0; primitive.mode == 4 && i + 3 <= order.size(); i += 3) {
        made.push_back({order[i], order[i + 1], order[i + 2]});
    }
    // Each corner after the second makes a triangle with the two before it. Every second triangle
    // has its first two corners swapped, or its winding would be reversed: corners 0 1 2 3 give
    // (0, 1, 2) and (2, 1, 3).
    for (std::size_t i = 0; primitive.mode == 5 && i + 3 <= order.size(); ++i) {
        made.push_back(i % 2 == 0 ? std::array{order[i], order[i + 1], order[i + 2]}
                                  : std::array{order[i + 1], order[i], order[i + 2]});
    }
    // Each triangle shares the first corner, named last here: corners 0 1 2 3 give (1, 2, 0) and
    // (2, 3, 0). Turning the three corners in a circle does not change the winding.
    for (std::size_t i = 1; primitive.mode == 6 && i + 2 <= order.size(); ++i) {
        made.push_back({order[i], order[i + 1], order[0]});
    }
    return made;
}

// Front faces wind counter-clockwise: every triangle's own normal agrees with its normals.
TEST(MakeGltfFixtures, TrianglesWindTowardsTheirNormals) {
    gltf_test::TempDir dir;
    for (const makegltf::Fixture& fixture : makegltf::standardFixtures()) {
        SCOPED_TRACE(fixture.fileName);
        const makegltf::WriteResult written = makegltf::writeFixture(fixture.fileName, dir.path());
        ASSERT_TRUE(written) << written.error;
        tinygltf::Model model;
        std::string messages;
        ASSERT_TRUE(gltf_test::readModel(written.path, model, messages)) << messages;
        // Counts the triangles compared, since a fixture without normals or triangles would
        // otherwise pass with nothing tested.
        std::size_t checked = 0;
        for (const tinygltf::Mesh& mesh : model.meshes) {
            for (const tinygltf::Primitive& primitive : mesh.primitives) {
                // Primitives without normals have nothing to compare with; the line primitive of
                // strip_fan.gltf is one.
                if (!primitive.attributes.count("NORMAL")) {
                    continue;
                }
                // Positions and normals are taken in the mesh's own space. Node transforms play no
                // part, so the negative scale in mirrored.gltf does not turn the sign.
                const auto p =
                    gltf_test::accessorFloats(model, primitive.attributes.at("POSITION"));
                const auto n = gltf_test::accessorFloats(model, primitive.attributes.at("NORMAL"));
                for (const auto& [a, b, c] : triangles(model, primitive)) {
                    // The z of the largest corner has the highest index read below: corner 3
                    // reaches float 11, so 12 floats are needed. The reads themselves are not
                    // bounds-checked, so this has to come first.
                    ASSERT_LT(std::max({a, b, c}) * 3 + 2, std::min(p.size(), n.size()));
                    const float e1[3] = {p[3 * b] - p[3 * a], p[3 * b + 1] - p[3 * a + 1],
                                         p[3 * b + 2] - p[3 * a + 2]};
                    const float e2[3] = {p[3 * c] - p[3 * a], p[3 * c + 1] - p[3 * a + 1],
                                         p[3 * c + 2] - p[3 * a + 2]};
                    // The cross product of the two edges from corner a. For (0, 0, 0), (1, 0, 0),
                    // (0, 1, 0), counter-clockwise seen from +Z, it is (0, 0, 1); the reverse
                    // order would give (0, 0, -1).
                    const float face[3] = {e1[1] * e2[2] - e1[2] * e2[1],
                                           e1[2] * e2[0] - e1[0] * e2[2],
                                           e1[0] * e2[1] - e1[1] * e2[0]};
                    for (std::uint32_t corner : {a, b, c}) {
                        // Only the sign of this dot product counts, so the face normal is not
                        // brought to unit length. A triangle with a repeated corner has a zero
                        // cross product, gives 0 and fails too.
                        const float along = face[0] * n[3 * corner] + face[1] * n[3 * corner + 1] +
                                            face[2] * n[3 * corner + 2];
                        EXPECT_GT(along, 0) << "triangle " << a << " " << b << " " << c;
                    }
                    ++checked;
                }
            }
        }
        EXPECT_GT(checked, 0u);
    }
}

}  // namespace
