// Keyframer chunks: nodes, ids and the hierarchy, pivots, the five track kinds.

#include <gtest/gtest.h>

#include "load_bytes.h"

namespace {

using make3ds::Chunk;
using make3ds::Key;
using make3ds::NodeDesc;
using namespace io3ds_test;

// Checks how keyframer nodes find or create scene objects, form a tree through their ids and fill
// the objects' animation tracks. A test describes nodes as NodeDesc values with tracks of Key
// lists, sceneFile packs them behind the editor chunks they refer to by name, and loadBytes turns
// the bytes into a SceneContent. sceneFile puts a segment from frame 0 to endFrame before the
// nodes. Tests about files without a segment, or with nothing but a keyframer, assemble the main
// chunk themselves. Positions are expected scaled by 0.1 with y and z swapped.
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

// Gives node headers a mesh to select by name. Its stored vertices are (0, 0, 0), (1, 0, 0) and
// (0, 1, 0), which the pivot checks rely on.
Chunk triangle(const std::string& name) {
    return make3ds::meshObject(
        {.name = name, .vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}, .faces = {{2, 1, 0}}});
}

TEST(KeyframerChunks, KeysOfEveryTrackKind) {
    NodeDesc camera{.tag = 0xB003, .id = 0, .name = "Cam"};
    // Each set bit in splineFlags means one float stored between the flags and the key's value.
    // 0x0005 sets bits 0 and 2, so 0.5 is the tension and 0.25 the bias. 0x0020 sets a bit above
    // the five spline values: its float, 99, has to be read and thrown away.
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
    // The bit between tension and bias is clear, so no float is read for continuity and it keeps
    // 0. Taking the floats by position instead of by bit would put 0.25 here.
    EXPECT_FLOAT_EQ(p.continuity, 0.0f);
    EXPECT_FLOAT_EQ(p.easeTo, 0.0f);
    EXPECT_FLOAT_EQ(p.easeFrom, 0.0f);
    const VectorKey& q = cam.positionTrack.keys[1];
    // If the float 99 were not consumed, it would be taken for x and give 9.9 instead of 0.4.
    EXPECT_FLOAT_EQ(q.value.x, 0.4f) << "the dropped float comes before the value";
    EXPECT_FLOAT_EQ(q.tension, 0.0f);

    ASSERT_EQ(cam.rotationTrack.keyCount, 1);
    // The file values are the angle 1.5 and then the axis (0, 0, 1). The axis is not reordered
    // like a position, which would give (0, 1, 0): its last component ends up in x.
    const RotationKey& r = cam.rotationTrack.keys[0];
    EXPECT_FLOAT_EQ(r.angle, 1.5f);
    EXPECT_FLOAT_EQ(r.axis.x, 1.0f) << "axis x is the third file value";
    EXPECT_FLOAT_EQ(r.axis.y, 0.0f);
    EXPECT_FLOAT_EQ(r.axis.z, 0.0f);

    // Scale factors swap y and z like positions but are not lengths, so they are not multiplied by
    // 0.1.
    const VectorKey& s = cam.scaleTrack.keys.at(0);
    EXPECT_FLOAT_EQ(s.value.x, 1.0f);
    EXPECT_FLOAT_EQ(s.value.y, 3.0f);
    EXPECT_FLOAT_EQ(s.value.z, 2.0f);

    EXPECT_FLOAT_EQ(cam.fovTrack.keys.at(0).value, 60.0f);
    // The roll changes sign on loading, 30 to -30, while the field of view before it is kept as it
    // is.
    EXPECT_FLOAT_EQ(cam.rollTrack.keys.at(0).value, -30.0f);
    // The file stores 16 bits of flags, here 0xFFFF. Widened as a signed number that is -1, which
    // fills all 32 bits.
    EXPECT_EQ(cam.rollTrack.flags, 0xFFFFFFFFu) << "track flags are sign-extended";
}

TEST(KeyframerChunks, CameraTracksOnOtherNodesAndCutTracksAreIgnored) {
    NodeDesc object{.id = 0, .name = "Box"};
    // The first track is a field of view on a mesh node, which has no use for it. The second
    // claims 4000000000 keys and holds one, so the claimed count must not be used to reserve
    // memory or to set keyCount.
    object.tracks = {
        make3ds::track(0xB023, {Key{.frame = 0, .values = {60}}}),
        make3ds::track(0xB020, {Key{.frame = 0, .values = {1, 1, 1}}}, 0, 4000000000u)};
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, sceneFile({triangle("Box")}, {object})));
    const Mesh& box = *content.meshes[0];
    EXPECT_EQ(box.positionTrack.keyCount, 1) << "only the keys the chunk holds";
}

TEST(KeyframerChunks, AKeyCutByItsChunksEndIsDroppedAndTheNextChunkIsReadWhole) {
    // Three keys: one whole, one whose spline floats run past the chunk's end, one never reached.
    Chunk cut(0xB020);
    // The track header is 16 bits of flags, two 32-bit values and the key count, here 3.
    cut.u16(0).u32(0).u32(0).u32(3);
    cut.u32(5).u16(0x0001).f32(0.5f).f32(10).f32(20).f32(30);
    // The flags 0x001F announce five spline floats, but only two follow before the chunk ends.
    // Reading the rest from the next chunk would produce a false key and leave the reader in the
    // middle of that chunk.
    cut.u32(9).u16(0x001F).f32(1).f32(2);
    NodeDesc object{.id = 0, .name = "Box"};
    // The scale track behind the cut one shows where reading resumes: its frame 7 and its values
    // are right only if the loader continues at the end of the cut chunk.
    object.tracks = {cut, make3ds::track(0xB022, {Key{.frame = 7, .values = {4, 5, 6}}})};
    Chunk keyframer(make3ds::kKeyframer);
    keyframer.add(make3ds::node(object));
    Chunk editor(make3ds::kEditor);
    editor.add(triangle("Box"));
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, make3ds::mainChunk({editor, keyframer}).bytes()));
    const Mesh& box = *content.meshes[0];
    ASSERT_EQ(box.positionTrack.keyCount, 1);
    EXPECT_FLOAT_EQ(box.positionTrack.keys[0].tension, 0.5f);
    EXPECT_FLOAT_EQ(box.positionTrack.keys[0].value.y, 3.0f);
    ASSERT_EQ(box.scaleTrack.keyCount, 1);
    EXPECT_FLOAT_EQ(box.scaleTrack.keys[0].time, 7.0f);
    // The file's (4, 5, 6) is stored as (4, 6, 5), so z is 5.
    EXPECT_FLOAT_EQ(box.scaleTrack.keys[0].value.z, 5.0f);
    // The dropped key was at frame 9. It must not lengthen the animation, which ends with the key
    // at frame 7.
    EXPECT_FLOAT_EQ(content.endFrame, 7.0f) << "without a segment: the last key kept";
}

TEST(KeyframerChunks, NodeHeadersSelectObjectsOrCreateRenamedDummies) {
    SceneContent content;
    // The box and the first Cam header select existing objects. The $$$DUMMY header creates a node
    // named after its instance name. The two 0xB004 headers both name the one camera and each make
    // a target for it.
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
    // The pivot (1, 2, 3) is stored as (0.1, 0.3, 0.2) and taken from every vertex: vertex 1 goes
    // from (1, 0, 0) to (0.9, -0.3, -0.2).
    EXPECT_FLOAT_EQ(box.vertices[1].position.y, -0.3f);
    ASSERT_EQ(content.dummies.size(), 1u);
    EXPECT_EQ(content.dummies[0]->name, "Helper");
    EXPECT_EQ(content.dummies[0]->parent, &box);
    // Both targets stay in the list, but the camera can point to only one of them.
    ASSERT_EQ(content.cameraTargets.size(), 2u);
    EXPECT_EQ(content.cameras[0]->targetNode, content.cameraTargets[1].get()) << "the last wins";
    EXPECT_EQ(content.cameraTargets[1]->kind, NodeKind::kindCameraTarget);
}

TEST(KeyframerChunks, IdsFormTheHierarchy) {
    SceneContent content;
    // Self, Orphan and Loop match no editor object and become dummies. A parent of -1 makes Self a
    // root. Orphan names an id that no node has and Loop names its own, so both are left out of
    // the tree, neither root nor child.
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
    // Loop is still held in the list of dummies, in creation order, although the hierarchy does
    // not reach it.
    const SceneNode& loop = *content.dummies.back();
    EXPECT_EQ(loop.name, "Loop");
    // A node attached to itself would send every walk down the tree into an endless loop.
    EXPECT_TRUE(loop.children.empty()) << "no node is its own child";
    // findNode searches from the roots down, so it finds C two levels below A.
    EXPECT_EQ(content.findNode("C"), &c);
    EXPECT_EQ(content.findNode("Orphan"), nullptr) << "outside the hierarchy";
}

TEST(KeyframerChunks, NodesWithoutIdsTakeTheirPositionInTheKeyframer) {
    // A plane, its wing and the wing's flap, as files written before node ids name them: by the
    // position of the parent's node chunk, counted from 0. A dummy between them counts too.
    Chunk keyframer(make3ds::kKeyframer);
    // Without ids the positions are Body 0, the dummy 1, Wing 2 and Flap 3. The flap's parent 2 is
    // the wing only because the dummy is counted. If it were not, position 2 would be the flap
    // itself.
    keyframer.add(make3ds::node({.name = "Body"}));
    keyframer.add(make3ds::node({.name = "$$$DUMMY", .instance = "Helper"}));
    keyframer.add(make3ds::node({.name = "Wing", .parent = 0}));
    keyframer.add(make3ds::node({.name = "Flap", .parent = 2}));
    Chunk editor(make3ds::kEditor);
    editor.add(triangle("Body")).add(triangle("Wing")).add(triangle("Flap"));
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, make3ds::mainChunk({editor, keyframer}).bytes()));
    const Mesh& body = *content.meshes[0];
    const Mesh& wing = *content.meshes[1];
    const Mesh& flap = *content.meshes[2];
    EXPECT_EQ(body.nodeId, 0);
    EXPECT_EQ(flap.nodeId, 3);
    ASSERT_EQ(content.nodes.size(), 2u) << "the body and the dummy";
    EXPECT_EQ(content.nodes[0], &body);
    EXPECT_EQ(wing.parent, &body);
    EXPECT_EQ(flap.parent, &wing);

    // With node ids the ids decide, as ever.
    SceneContent withIds;
    Chunk mixed(make3ds::kKeyframer);
    // The ids 7 and 8 differ from the positions 0 and 1, so the wing's parent 7 can only be found
    // by id.
    mixed.add(make3ds::node({.id = 7, .name = "Body"}));
    mixed.add(make3ds::node({.id = 8, .name = "Wing", .parent = 7}));
    ASSERT_TRUE(loadBytes(withIds, make3ds::mainChunk({editor, mixed}).bytes()));
    EXPECT_EQ(withIds.meshes[1]->parent, withIds.meshes[0].get());
}

TEST(KeyframerChunks, EveryObjectNodeOfAMeshIsANodeOfItsOwn) {
    // Three cars of one mesh, each with its own keys, pivot and parent; the later two are told
    // apart by their instance names.
    auto car = [](std::int16_t id, std::optional<std::string> instance, float x) {
        NodeDesc desc{.id = id, .name = "Car", .parent = 0, .instance = std::move(instance)};
        // The x values 10, 20 and 30 become 1, 2 and 3 after scaling, which is the 1.0f + i
        // expected for pivots and first keys below.
        desc.pivot = make3ds::Xyz{x, 0, 0};
        desc.tracks = {make3ds::track(0xB020, {Key{.frame = 0, .values = {x, 0, 0}},
                                               Key{.frame = 50, .values = {x, 100, 0}}})};
        return desc;
    };
    SceneContent content;
    // The first Car header selects the mesh itself. The next two find it taken and each make an
    // instance node named after its instance name.
    ASSERT_TRUE(loadBytes(
        content, sceneFile({triangle("Car")}, {{.id = 0, .name = "$$$DUMMY", .instance = "Road"},
                                               car(1, std::nullopt, 10),
                                               car(2, "Car01", 20),
                                               car(3, "Car02", 30)})));
    ASSERT_EQ(content.meshes.size(), 1u);
    const Mesh& mesh = *content.meshes[0];
    ASSERT_EQ(content.instances.size(), 2u);
    ASSERT_EQ(mesh.copies.size(), 2u);
    const SceneNode* nodes[3] = {&mesh, content.instances[0].get(), content.instances[1].get()};
    const char* names[3] = {"Car", "Car01", "Car02"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(nodes[i]->name, names[i]);
        // If all three headers wrote to the mesh, its track would hold six keys instead of two.
        ASSERT_EQ(nodes[i]->positionTrack.keyCount, 2) << "its own keys, in time order";
        EXPECT_FLOAT_EQ(nodes[i]->positionTrack.keys[0].value.x, 1.0f + i);
        EXPECT_FLOAT_EQ(nodes[i]->pivot.x, 1.0f + i);
        EXPECT_EQ(nodes[i]->parent, content.nodes.at(0)) << "each below the road";
    }
    EXPECT_EQ(content.instances[0]->kind, NodeKind::kindInstance);
    // The link goes both ways: an instance points to its mesh, and the mesh lists its instances in
    // the order of the file.
    EXPECT_EQ(content.instances[0]->mesh, &mesh);
    EXPECT_EQ(mesh.copies[1], content.instances[1].get());
    EXPECT_EQ(content.nodes[0]->name, "Road") << "the instance name of a dummy stays its name";
}

TEST(KeyframerChunks, ASpotlightsNodeAndItsTargetsNodeAsTheFilesLayThemOut) {
    // The spotlight's own node is 0xB007, its target's 0xB006.
    NodeDesc light{.tag = 0xB007, .id = 0, .name = "Spot"};
    light.tracks = {make3ds::track(0xB020, {Key{.values = {0, 0, 50}}})};
    NodeDesc target{.tag = 0xB006, .id = 1, .name = "Spot"};
    target.tracks = {make3ds::track(0xB020, {Key{.values = {0, 0, 0}}})};
    // Both nodes carry the name Spot, so only their tags tell the light from its target.
    SceneContent content;
    ASSERT_TRUE(
        loadBytes(content, sceneFile({make3ds::lightObject({.name = "Spot",
                                                            .position = {0, 0, 50},
                                                            .spotTarget = make3ds::Xyz{0, 0, 0},
                                                            .hotspot = 20,
                                                            .falloff = 30})},
                                     {light, target})));
    ASSERT_EQ(content.lights.size(), 1u);
    const Light& spot = *content.lights[0];
    // The light's key (0, 0, 50) becomes height 5 and the target's stays at 0. With the two tags
    // exchanged, the light would show 0 here.
    EXPECT_FLOAT_EQ(spot.positionTrack.keys.at(0).value.y, 5.0f) << "the light's own keys";
    ASSERT_EQ(content.spotTargets.size(), 1u);
    EXPECT_EQ(spot.spotTargetNode, content.spotTargets[0].get());
    EXPECT_FLOAT_EQ(content.spotTargets[0]->positionTrack.keys.at(0).value.y, 0.0f);
}

TEST(KeyframerChunks, WithoutASegmentTheAnimationLastsUntilItsLastKey) {
    NodeDesc box{.id = 0, .name = "Box"};
    // The position track ends at frame 40 and the rotation track at 75, so the end has to be the
    // latest key over all tracks and not that of the first or last one read.
    box.tracks = {make3ds::track(0xB020, {Key{.frame = 0, .values = {0, 0, 0}},
                                          Key{.frame = 40, .values = {1, 0, 0}}}),
                  make3ds::track(0xB021, {Key{.frame = 0, .values = {0, 0, 0, 1}},
                                          Key{.frame = 75, .values = {1, 0, 0, 1}}})};
    Chunk keyframer(make3ds::kKeyframer);
    keyframer.add(make3ds::node(box));
    Chunk editor(make3ds::kEditor);
    editor.add(triangle("Box"));
    SceneContent content;
    ASSERT_TRUE(loadBytes(content, make3ds::mainChunk({editor, keyframer}).bytes()));
    EXPECT_FLOAT_EQ(content.endFrame, 75.0f);
    EXPECT_FLOAT_EQ(content.startFrame, 0.0f);

    // A segment, even a shorter one, still decides.
    SceneContent segmented;
    // The segment ends at frame 30, before the keys at 40 and 75, and those keys do not extend it.
    ASSERT_TRUE(loadBytes(segmented, sceneFile({triangle("Box")}, {box}, 30)));
    EXPECT_FLOAT_EQ(segmented.endFrame, 30.0f);
}

TEST(KeyframerChunks, LongChainsAndSharedIdsStayLinear) {
    // 50000 dummies chained by their ids; then 40 levels of two nodes sharing each id, which would
    // double the tree at every level if a node were attached to every parent with its id.
    Chunk keyframer(make3ds::kKeyframer);
    const int chain = 30000;
    // Node i names node i - 1 as its parent, so the first one gets -1 and is a root. The ids, like
    // those of the twins from 31000 up, stay below 32768 and fit a signed 16-bit number.
    for (int i = 0; i < chain; ++i) {
        keyframer.add(make3ds::node({.id = static_cast<std::int16_t>(i),
                                     .name = "n" + std::to_string(i),
                                     .parent = static_cast<std::int16_t>(i - 1)}));
    }
    // Both twins of a level share one id, so the parent id of the next level matches two nodes.
    // Each twin must be attached to just one of them.
    for (int level = 0; level < 40; ++level) {
        for (int twin = 0; twin < 2; ++twin) {
            keyframer.add(make3ds::node(
                {.id = static_cast<std::int16_t>(31000 + level),
                 .name = "t" + std::to_string(level * 2 + twin),
                 .parent = static_cast<std::int16_t>(level == 0 ? -1 : 31000 + level - 1)}));
        }
    }
    SceneContent content;
    // There is no editor chunk, so no name finds an object and every node becomes a dummy.
    ASSERT_TRUE(loadBytes(content, make3ds::mainChunk({keyframer}).bytes()));
    // The roots are the head of the chain and the two twins of level 0.
    ASSERT_EQ(content.nodes.size(), 3u);
    const SceneNode* deepest = content.nodes[0];
    int depth = 0;
    // The walk is a loop because recursion through 30000 levels could exhaust the stack.
    while (!deepest->children.empty()) {
        deepest = deepest->children[0];
        ++depth;
    }
    EXPECT_EQ(depth, chain - 1);
    size_t attached = 0;
    for (const auto& dummy : content.dummies) {
        attached += dummy->children.size();
    }
    // The chain has 29999 links and the 39 lower twin levels add 2 each, 30077 in all. Attaching
    // each twin to both possible parents would count 4 for each of those levels.
    EXPECT_EQ(attached, static_cast<size_t>(chain - 1 + 2 * 39)) << "each node has one parent";
}

}  // namespace
