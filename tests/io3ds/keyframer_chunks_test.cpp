// Keyframer chunks: nodes, ids and the hierarchy, pivots, the five track kinds.

#include <gtest/gtest.h>

#include "load_bytes.h"

namespace {

using make3ds::Chunk;
using make3ds::Key;
using make3ds::NodeDesc;
using namespace io3ds_test;

std::string sceneFile(const std::vector<Chunk>& editor, const std::vector<NodeDesc>& nodes,
                      std::int32_t endFrame = 100) {
    Chunk edit(make3ds::kEditor);
    for (const Chunk& chunk : editor) {
        edit.add(chunk);
    }
    Chunk keyframer(make3ds::kKeyframer);
    keyframer.add(make3ds::segment(0, endFrame));
    for (const NodeDesc& desc : nodes) {
        keyframer.add(make3ds::node(desc));
    }
    return make3ds::mainChunk({edit, keyframer}).bytes();
}

Chunk triangle(const std::string& name) {
    return make3ds::meshObject(
        {.name = name, .vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}, .faces = {{2, 1, 0}}});
}

TEST(KeyframerChunks, KeysOfEveryTrackKind) {
    NodeDesc camera{.tag = 0xB003, .id = 0, .name = "Cam"};
    camera.tracks = {
        make3ds::track(
            0xB020,
            {Key{.frame = 10, .values = {1, 2, 3}, .splineFlags = 0x0005, .spline = {0.5f, 0.25f}},
             Key{.frame = 20, .values = {4, 5, 6}, .splineFlags = 0x0020, .spline = {99}}}),
        make3ds::track(0xB021, {Key{.frame = 0, .values = {1.5f, 0, 0, 1}}}),
        make3ds::track(0xB022, {Key{.frame = 0, .values = {1, 2, 3}}}),
        make3ds::track(0xB023, {Key{.frame = 0, .values = {60}}}),
        make3ds::track(0xB024, {Key{.frame = 0, .values = {30}}}, 0xFFFF),
    };
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, sceneFile({make3ds::cameraObject({.name = "Cam"})}, {camera})));
    ASSERT_EQ(content.cameras.size(), 1u);
    const Camera& cam = *content.cameras[0];

    ASSERT_EQ(cam.positionTrack.keyCount, 2);
    const VectorKey& p = cam.positionTrack.keys[0];
    EXPECT_FLOAT_EQ(p.time, 10.0f);
    EXPECT_FLOAT_EQ(p.value.x, 0.1f);
    EXPECT_FLOAT_EQ(p.value.y, 0.3f);
    EXPECT_FLOAT_EQ(p.value.z, 0.2f);
    EXPECT_FLOAT_EQ(p.tension, 0.5f);
    EXPECT_FLOAT_EQ(p.bias, 0.25f);
    EXPECT_FLOAT_EQ(p.continuity, 0.0f);
    EXPECT_FLOAT_EQ(p.easeTo, 0.0f);
    EXPECT_FLOAT_EQ(p.easeFrom, 0.0f);
    const VectorKey& q = cam.positionTrack.keys[1];
    EXPECT_FLOAT_EQ(q.value.x, 0.4f) << "the dropped float comes before the value";
    EXPECT_FLOAT_EQ(q.tension, 0.0f);

    ASSERT_EQ(cam.rotationTrack.keyCount, 1);
    const RotationKey& r = cam.rotationTrack.keys[0];
    EXPECT_FLOAT_EQ(r.angle, 1.5f);
    EXPECT_FLOAT_EQ(r.axis.x, 1.0f) << "axis x is the third file value";
    EXPECT_FLOAT_EQ(r.axis.y, 0.0f);
    EXPECT_FLOAT_EQ(r.axis.z, 0.0f);

    const VectorKey& s = cam.scaleTrack.keys.at(0);
    EXPECT_FLOAT_EQ(s.value.x, 1.0f);
    EXPECT_FLOAT_EQ(s.value.y, 3.0f);
    EXPECT_FLOAT_EQ(s.value.z, 2.0f);

    EXPECT_FLOAT_EQ(cam.fovTrack.keys.at(0).value, 60.0f);
    EXPECT_FLOAT_EQ(cam.rollTrack.keys.at(0).value, -30.0f);
    EXPECT_EQ(cam.rollTrack.flags, 0xFFFFFFFFu) << "track flags are sign-extended";
}

TEST(KeyframerChunks, CameraTracksOnOtherNodesAndCutTracksAreIgnored) {
    NodeDesc object{.id = 0, .name = "Box"};
    object.tracks = {
        make3ds::track(0xB023, {Key{.frame = 0, .values = {60}}}),
        make3ds::track(0xB020, {Key{.frame = 0, .values = {1, 1, 1}}}, 0, 4000000000u)};
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, sceneFile({triangle("Box")}, {object})));
    const Mesh& box = *content.meshes[0];
    EXPECT_EQ(box.positionTrack.keyCount, 1) << "only the keys the chunk holds";
}

TEST(KeyframerChunks, NodeHeadersSelectObjectsOrCreateRenamedDummies) {
    SceneContent content;
    ASSERT_TRUE(loadBytes(
        content, sceneFile({triangle("Box"), make3ds::cameraObject({.name = "Cam"})},
                           {{.id = 0, .name = "Box", .pivot = make3ds::Xyz{1, 2, 3}},
                            {.id = 1, .name = "$$$DUMMY", .parent = 0, .instance = "Helper"},
                            {.tag = 0xB003, .id = 2, .name = "Cam"},
                            {.tag = 0xB004, .id = 3, .name = "Cam"},
                            {.tag = 0xB004, .id = 4, .name = "Cam"}})));
    const Mesh& box = *content.meshes[0];
    EXPECT_EQ(box.nodeId, 0);
    EXPECT_FLOAT_EQ(box.pivot.y, 0.3f);
    // The pivot is subtracted before the normals.
    EXPECT_FLOAT_EQ(box.vertices[1].position.x, 1.0f - 0.1f);
    EXPECT_FLOAT_EQ(box.vertices[1].position.y, -0.3f);
    ASSERT_EQ(content.dummies.size(), 1u);
    EXPECT_EQ(content.dummies[0]->name, "Helper");
    EXPECT_EQ(content.dummies[0]->parent, &box);
    ASSERT_EQ(content.cameraTargets.size(), 2u);
    EXPECT_EQ(content.cameras[0]->targetNode, content.cameraTargets[1].get()) << "the last wins";
    EXPECT_EQ(content.cameraTargets[1]->kind, NodeKind::kindCameraTarget);
}

TEST(KeyframerChunks, IdsFormTheHierarchy) {
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, sceneFile({triangle("A"), triangle("B"), triangle("C")},
                                             {{.id = 0, .name = "A"},
                                              {.id = 1, .name = "B", .parent = 0},
                                              {.id = 2, .name = "C", .parent = 1},
                                              {.id = 5, .name = "Self", .parent = -1},
                                              {.id = 6, .name = "Orphan", .parent = 42},
                                              {.id = 7, .name = "Loop", .parent = 7}})));
    const Mesh& a = *content.meshes[0];
    const Mesh& b = *content.meshes[1];
    const Mesh& c = *content.meshes[2];
    ASSERT_EQ(content.nodes.size(), 2u) << "the roots: A and the dummy Self";
    EXPECT_EQ(content.nodes[0], &a);
    EXPECT_EQ(content.nodes[1]->name, "Self");
    EXPECT_TRUE(content.nodes[1]->children.empty());
    ASSERT_EQ(a.children.size(), 1u);
    EXPECT_EQ(a.children[0], &b);
    ASSERT_EQ(b.children.size(), 1u);
    EXPECT_EQ(b.children[0], &c);
    EXPECT_EQ(c.parent, &b);
    const SceneNode& loop = *content.dummies.back();
    EXPECT_EQ(loop.name, "Loop");
    EXPECT_TRUE(loop.children.empty()) << "no node is its own child";
    EXPECT_EQ(content.findNode("C"), &c);
    EXPECT_EQ(content.findNode("Orphan"), nullptr) << "outside the hierarchy";
}

TEST(KeyframerChunks, ANodeWithoutIdIsARootWithoutChildren) {
    SceneContent content;
    Chunk keyframer(make3ds::kKeyframer);
    keyframer.add(Chunk(0xB002).add(Chunk(0xB010).str("Box").u16(0).u16(0).s16(-1)));
    keyframer.add(make3ds::node({.id = 0, .name = "Child", .parent = 0}));
    Chunk editor(make3ds::kEditor);
    editor.add(triangle("Box"));
    ASSERT_TRUE(loadBytes(content, make3ds::mainChunk({editor, keyframer}).bytes()));
    EXPECT_EQ(content.meshes[0]->nodeId, -1);
    EXPECT_TRUE(content.meshes[0]->children.empty());
}

TEST(KeyframerChunks, LongChainsAndSharedIdsStayLinear) {
    // 50000 dummies chained by their ids; then 40 levels of two nodes sharing each id, which would
    // double the tree at every level if a node were attached to every parent with its id.
    Chunk keyframer(make3ds::kKeyframer);
    const int chain = 30000;
    for (int i = 0; i < chain; ++i) {
        keyframer.add(make3ds::node({.id = static_cast<std::int16_t>(i),
                                     .name = "n" + std::to_string(i),
                                     .parent = static_cast<std::int16_t>(i - 1)}));
    }
    for (int level = 0; level < 40; ++level) {
        for (int twin = 0; twin < 2; ++twin) {
            keyframer.add(make3ds::node(
                {.id = static_cast<std::int16_t>(31000 + level),
                 .name = "t" + std::to_string(level * 2 + twin),
                 .parent = static_cast<std::int16_t>(level == 0 ? -1 : 31000 + level - 1)}));
        }
    }
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, make3ds::mainChunk({keyframer}).bytes()));
    ASSERT_EQ(content.nodes.size(), 3u);
    const SceneNode* deepest = content.nodes[0];
    int depth = 0;
    while (!deepest->children.empty()) {
        deepest = deepest->children[0];
        ++depth;
    }
    EXPECT_EQ(depth, chain - 1);
    size_t attached = 0;
    for (const auto& dummy : content.dummies) {
        attached += dummy->children.size();
    }
    EXPECT_EQ(attached, static_cast<size_t>(chain - 1 + 2 * 39)) << "each node has one parent";
}

}  // namespace
