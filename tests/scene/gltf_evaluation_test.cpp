// Evaluating glTF content by hand: the hierarchy's world matrices, animation time and looping,
// morph weights and a skinned vertex.

#include <gtest/gtest.h>

#include <cmath>

#include "gltf_fixtures.h"
#include "platform/gfx/null_device.h"
#include "scene/gltf_scene.h"

namespace {

using namespace gltf_test;

gfx::Vector3 originOf(const gfx::Matrix& m) {
    return gfx::transformCoord({0, 0, 0}, m);
}

void expectNear(const gfx::Vector3& a, const gfx::Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

gfx::DisplayMode mode() {
    gfx::DisplayMode m;
    m.width = 64;
    m.height = 48;
    return m;
}

// The vertex of the vertex buffer at `index`, carried to the world by the node's matrix.
gfx::Vector3 worldVertex(GltfScene& scene, const GltfBatch& batch, std::uint32_t index) {
    void* data = nullptr;
    EXPECT_TRUE(scene.vertexBuffer->lock(0, 0, &data));
    const GltfVertex vertex = static_cast<const GltfVertex*>(data)[batch.baseVertex + index];
    scene.vertexBuffer->unlock();
    const gfx::Vector3 p{vertex.position.x, vertex.position.y, vertex.position.z};
    return gfx::transformCoord(p, scene.world[static_cast<size_t>(batch.node)]);
}

// Parent: turned 90° about y and moved by (1, 0, 0); child: (0, 0, 2) in the parent, scaled by 3;
// grandchild: a matrix moving it by (1, 0, 0) in the child. The child comes before its parent in
// the node list and is still evaluated after it.
TEST(GltfEvaluation, WorldMatricesComposeLocalUnderParent) {
    GltfScene scene;
    GltfContent& c = scene.content;
    const std::int32_t child = addNode(c, "child", -1, {0, 0, 2});
    const std::int32_t parent = addNode(c, "parent", -1, {1, 0, 0});
    const std::int32_t grandchild = addNode(c, "grandchild", child);
    c.roots = {parent};
    c.nodes[static_cast<size_t>(child)].parent = parent;
    c.nodes[static_cast<size_t>(parent)].children = {child};
    const float h = std::sqrt(0.5f);
    c.nodes[static_cast<size_t>(parent)].rotation = {0, h, 0, h};
    c.nodes[static_cast<size_t>(child)].scale = {3, 3, 3};
    GltfNode& g = c.nodes[static_cast<size_t>(grandchild)];
    g.hasMatrix = true;
    g.matrix = gfx::translation(1, 0, 0);
    g.translation = {50, 50, 50};  // a matrix wins over TRS
    scene.build(nullptr);
    scene.setTime(0.0f);

    // (0, 0, 2) turned 90° about y (row vectors, left-handed: +z goes to +x) is (2, 0, 0).
    expectNear(originOf(scene.world[static_cast<size_t>(child)]), {3, 0, 0});
    // The grandchild's (1, 0, 0), scaled by 3 and turned: +x goes to -z.
    expectNear(originOf(scene.world[static_cast<size_t>(grandchild)]), {3, 0, -3});
    const gfx::Matrix expected = gfx::multiply(
        gfx::multiply(gfx::translation(1, 0, 0),
                      gfx::multiply(gfx::scaling(3, 3, 3), gfx::translation(0, 0, 2))),
        gfx::multiply(gfx::rotationQuaternion({0, h, 0, h}), gfx::translation(1, 0, 0)));
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(scene.world[static_cast<size_t>(grandchild)].m[i / 4][i % 4],
                    expected.m[i / 4][i % 4], 1e-5f)
            << i;
    }
}

TEST(GltfEvaluation, AnimationsLoopAtTheLongestAndHoldTheirLastValue) {
    GltfScene scene;
    GltfContent& c = scene.content;
    const std::int32_t a = addNode(c, "a");
    const std::int32_t b = addNode(c, "b");
    c.nodes[static_cast<size_t>(b)].translation = {7, 7, 7};
    animate(c, a, GltfPath::Translation,
            sampler(GltfInterpolation::Linear, {0, 4}, {0, 0, 0, 4, 0, 0}, 3));
    animate(c, b, GltfPath::Translation,
            sampler(GltfInterpolation::Linear, {0, 2}, {0, 0, 0, 0, 2, 0}, 3));
    scene.build(nullptr);
    struct Case {
        float seconds;
        float ax, by;
    };
    // Both loop at 4 s, the longer one's end; the shorter holds its last value from 2 s on.
    const Case cases[] = {{1, 1, 1}, {3, 3, 2}, {5, 1, 1}, {-1, 3, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.seconds);
        scene.setTime(k.seconds);
        EXPECT_NEAR(originOf(scene.world[static_cast<size_t>(a)]).x, k.ax, 1e-5f);
        EXPECT_NEAR(originOf(scene.world[static_cast<size_t>(b)]).y, k.by, 1e-5f);
    }
    // Without a duration the rest pose shows, whatever the keys say.
    c.duration = 0.0f;
    scene.setTime(1.0f);
    expectNear(originOf(scene.world[static_cast<size_t>(b)]), {7, 7, 7});
}

// Two targets move the first vertex along x and y. The mesh's weights are (0.5, 0); a node's own
// weights win over them; a weights channel wins over both.
TEST(GltfEvaluation, MorphTargetsMoveTheVerticesByTheirWeights) {
    GltfScene scene;
    GltfContent& c = scene.content;
    GltfPrimitive p = triangle();
    p.targets.resize(2);
    p.targets[0].positions = {{2, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    p.targets[1].positions = {{0, 4, 0}, {0, 0, 0}, {0, 0, 0}};
    p.targets[1].normals = {{0, 0, 2}, {0, 0, 0}, {0, 0, 0}};
    const std::int32_t mesh = addMesh(c, {p});
    c.meshes[0].weights = {0.5f, 0.0f};
    const std::int32_t plain = addNode(c, "plain");
    const std::int32_t own = addNode(c, "own", -1, {10, 0, 0});
    const std::int32_t animated = addNode(c, "animated");
    for (std::int32_t n : {plain, own, animated}) {
        c.nodes[static_cast<size_t>(n)].mesh = mesh;
    }
    c.nodes[static_cast<size_t>(own)].weights = {0.0f, 0.25f};
    animate(c, animated, GltfPath::Weights,
            sampler(GltfInterpolation::Linear, {0, 2}, {0, 0, 1, 1}, 2));
    scene.build(nullptr);
    gfx::NullDevice device(mode());
    scene.prepare(device);
    scene.setTime(1.0f);
    ASSERT_EQ(scene.batches.size(), 3u);
    EXPECT_NE(scene.batches[0].baseVertex, scene.batches[1].baseVertex) << "each node its own copy";
    expectNear(worldVertex(scene, scene.batches[0], 0), {1, 0, 0});
    expectNear(worldVertex(scene, scene.batches[1], 0), {10, 1, 0});
    expectNear(worldVertex(scene, scene.batches[2], 0), {1, 2, 0});
    expectNear(worldVertex(scene, scene.batches[2], 1), {0, 1, 0});

    void* data = nullptr;
    ASSERT_TRUE(scene.vertexBuffer->lock(0, 0, &data));
    const GltfVertex& moved = static_cast<const GltfVertex*>(data)[scene.batches[2].baseVertex];
    EXPECT_NEAR(moved.normal.z, -1.0f + 0.5f * 2.0f, 1e-6f);
    scene.vertexBuffer->unlock();
}

// A mesh node at (5, 0, 0) skinned to two joints: joint 0 at the origin, joint 1 bound at
// (0, 1, 0) and animated to (0, 3, 0). A vertex held half by each lands halfway between where
// each joint takes it, wherever the mesh node stands.
TEST(GltfEvaluation, ASkinnedVertexFollowsItsJoints) {
    GltfScene scene;
    GltfContent& c = scene.content;
    GltfPrimitive p = triangle();
    p.vertices[2].normal = {1, 0, 0};
    p.joints = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}};
    p.weights = {{1, 0, 0, 0}, {0, 0, 0, 0}, {0.5f, 0.5f, 0, 0}};
    const std::int32_t mesh = addMesh(c, {p});
    const std::int32_t body = addNode(c, "body", -1, {5, 0, 0});
    const std::int32_t root = addNode(c, "root");
    const std::int32_t arm = addNode(c, "arm", root, {0, 1, 0});
    c.nodes[static_cast<size_t>(body)].mesh = mesh;
    c.nodes[static_cast<size_t>(body)].skin = 0;
    GltfSkin skin;
    skin.joints = {root, arm};
    skin.inverseBindMatrices = {gfx::identity(), gfx::translation(0, -1, 0)};
    c.skins.push_back(skin);
    const float h = std::sqrt(0.5f);
    animate(c, arm, GltfPath::Translation,
            sampler(GltfInterpolation::Step, {0, 1}, {0, 3, 0, 0, 3, 0}, 3));
    animate(c, root, GltfPath::Rotation, sampler(GltfInterpolation::Step, {0}, {0, 0, 0, 1}, 4));
    scene.build(nullptr);
    gfx::NullDevice device(mode());
    scene.prepare(device);
    scene.setTime(0.5f);
    ASSERT_EQ(scene.batches.size(), 1u);
    const GltfBatch& batch = scene.batches[0];
    EXPECT_TRUE(batch.deformed);
    // Held by joint 0 alone: where it was bound, in the world.
    expectNear(worldVertex(scene, batch, 0), {0, 0, 0});
    // Held by no joint: as it was, under the mesh node.
    expectNear(worldVertex(scene, batch, 1), {5, 1, 0});
    // Half (1, 0, 0) from joint 0 and half (1, 2, 0) from joint 1.
    expectNear(worldVertex(scene, batch, 2), {1, 1, 0});

    // Turning the root by 90° about z turns both joints, and the normal with them.
    c.animations[1].samplers[0].values = {0, 0, h, h};
    scene.setTime(0.5f);
    expectNear(worldVertex(scene, batch, 2), {-1, 1, 0});
    void* data = nullptr;
    ASSERT_TRUE(scene.vertexBuffer->lock(0, 0, &data));
    const GltfVertex& v = static_cast<const GltfVertex*>(data)[batch.baseVertex + 2];
    EXPECT_NEAR(v.normal.x, 0.0f, 1e-5f);
    EXPECT_NEAR(v.normal.y, 1.0f, 1e-5f);
    scene.vertexBuffer->unlock();
}

}  // namespace
