// Evaluating a scene at a time: frames from seconds, node matrices through the hierarchy, camera
// field of view and roll.

#include <gtest/gtest.h>

#include "scene_files.h"

namespace {

using make3ds::Key;
using make3ds::NodeDesc;
using namespace scene_test;

// Builds small 3DS files in memory, loads them, sets a time and reads the resulting values from
// the scene's cameras, meshes and dummies. Positions and matrices are read after setTime, which
// evaluates the nodes for that time. Expected positions are in engine units: a tenth of the
// file's, with its z axis as the engine's y. The fov ramp made here serves as a probe, since the
// fov read back shows which frame was evaluated.
make3ds::Chunk linearFov(float from, float to, std::uint32_t lastFrame) {
    // Two keys: a scalar track is linear between them.
    return make3ds::track(
        0xB023, {Key{.frame = 0, .values = {from}}, Key{.frame = lastFrame, .values = {to}}});
}

TEST(SceneEvaluation, SecondsBecomeFramesWrappedAtTheEndFrame) {
    NodeDesc camera{.tag = 0xB003, .id = 0, .name = "Cam"};
    // The fov runs from 0 to 100 over frames 0 to 100, so its value is the frame number.
    camera.tracks = {linearFov(0, 100, 100)};
    Scene scene;
    ASSERT_TRUE(loadScene(scene, "frames.3ds",
                          sceneFile({make3ds::cameraObject({.name = "Cam"})}, {camera}, 100)));
    Camera& cam = *scene.content.cameras[0];
    // At the default 30 frames per second, 2 s is frame 60 and 0.5 s is frame 15. 4 s is frame
    // 120, which wraps at the end frame 100 to 20.
    const std::pair<float, float> cases[] = {{2.0f, 60.0f}, {4.0f, 20.0f}, {0.5f, 15.0f}};
    for (const auto& [seconds, frame] : cases) {
        scene.setTime(seconds);
        EXPECT_NEAR(cam.fov, frame, 1e-3f) << seconds << " s";
    }
    // The new rate shows at the next setTime: 2 s at 10 frames per second is frame 20, no longer
    // 60.
    scene.setFps(10.0f);
    scene.setTime(2.0f);
    EXPECT_NEAR(cam.fov, 20.0f, 1e-3f);

    // Without a segment the end frame is 0: frame 0, not a division by zero.
    NodeDesc still{.tag = 0xB003, .id = 0, .name = "Cam"};
    // The first key's 30 can only come from frame 0; any later frame would give more.
    still.tracks = {linearFov(30, 90, 10)};
    Scene frozen;
    ASSERT_TRUE(loadScene(frozen, "frozen.3ds",
                          sceneFile({make3ds::cameraObject({.name = "Cam"})}, {still}, 0)));
    frozen.setTime(3.0f);
    EXPECT_FLOAT_EQ(frozen.content.cameras[0]->fov, 30.0f);
}

TEST(SceneEvaluation, ChildrenMoveWithTheirParents) {
    // The file's (100, 0, 0) is the engine's (10, 0, 0); the file's (0, 0, 50) is (0, 5, 0).
    NodeDesc root{.id = 0, .name = "Root"};
    // The scale of 2 is there to show in the child's place: its offset of 5 along the engine's y
    // becomes 10.
    root.tracks = {make3ds::track(0xB020, {Key{.values = {100, 0, 0}}}),
                   make3ds::track(0xB022, {Key{.values = {2, 2, 2}}})};
    NodeDesc child{.id = 1, .name = "Child", .parent = 0};
    child.tracks = {make3ds::track(0xB020, {Key{.values = {0, 0, 50}}})};
    // A grandchild without tracks: it must take the child's world matrix unchanged, not the
    // root's.
    NodeDesc still{.id = 2, .name = "Still", .parent = 1};
    Scene scene;
    ASSERT_TRUE(loadScene(
        scene, "hierarchy.3ds",
        sceneFile({fanMesh("Root", 8, {}), fanMesh("Child", 8, {}), fanMesh("Still", 8, {})},
                  {root, child, still})));
    scene.setTime(0.0f);
    const Mesh& r = *scene.content.meshes[0];
    const Mesh& c = *scene.content.meshes[1];
    const Mesh& s = *scene.content.meshes[2];
    EXPECT_FLOAT_EQ(r.position.x, 10.0f);
    EXPECT_FLOAT_EQ(c.position.x, 10.0f);
    EXPECT_FLOAT_EQ(c.position.y, 10.0f) << "the parent's scale applies to the child's offset";
    EXPECT_FLOAT_EQ(c.position.z, 0.0f);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_FLOAT_EQ(s.transform.m[i][j], c.transform.m[i][j])
                << "no tracks: the parent's matrix";
        }
    }
    EXPECT_FLOAT_EQ(r.transform.m[0][0], 2.0f);
}

TEST(SceneEvaluation, RotationKeysTurnTheNode) {
    // A quarter turn about the file's z axis (the engine's y axis).
    NodeDesc turned{.id = 0, .name = "Turned"};
    // The key holds the angle in radians first, then the axis.
    turned.tracks = {make3ds::track(0xB021, {Key{.values = {1.5707964f, 0, 0, 1}}}),
                     make3ds::track(0xB020, {Key{.values = {0, 0, 0}}})};
    NodeDesc child{.id = 1, .name = "Arm", .parent = 0};
    // One engine unit along x, so that the arm's place shows directly where the parent's rotation
    // takes the x axis.
    child.tracks = {make3ds::track(0xB020, {Key{.values = {10, 0, 0}}})};
    Scene scene;
    ASSERT_TRUE(
        loadScene(scene, "rotation.3ds",
                  sceneFile({fanMesh("Turned", 8, {}), fanMesh("Arm", 8, {})}, {turned, child})));
    scene.setTime(0.0f);
    const Vector3 arm = scene.content.meshes[1]->position;
    // The key's quaternion with x and y exchanged, as a row-vector matrix: a rotation about y by
    // +90 degrees, which takes (1, 0, 0) to (0, 0, -1).
    EXPECT_NEAR(arm.x, 0.0f, 1e-4f);
    EXPECT_NEAR(arm.y, 0.0f, 1e-5f);
    EXPECT_NEAR(arm.z, -1.0f, 1e-4f);
}

TEST(SceneEvaluation, NodesThatHoldStillFollowAMovingParent) {
    // The parent slides along x over frames 0 to 10 turned a quarter about y; the child's tracks
    // have one key each, so its own matrix is worked out once and its world matrix every frame.
    NodeDesc mover{.id = 0, .name = "Mover"};
    mover.tracks = {make3ds::track(0xB020, {Key{.frame = 0, .values = {0, 0, 0}},
                                            Key{.frame = 10, .values = {100, 0, 0}}}),
                    make3ds::track(0xB021, {Key{.values = {1.5707964f, 0, 0, 1}}})};
    NodeDesc rider{.id = 1, .name = "Rider", .parent = 0};
    rider.tracks = {make3ds::track(0xB020, {Key{.values = {10, 0, 0}}}),
                    make3ds::track(0xB022, {Key{.values = {2, 2, 2}}})};
    Scene scene;
    ASSERT_TRUE(loadScene(
        scene, "rider.3ds",
        sceneFile({fanMesh("Mover", 8, {}), fanMesh("Rider", 8, {})}, {mover, rider}, 10)));
    const Mesh& parent = *scene.content.meshes[0];
    const Mesh& child = *scene.content.meshes[1];
    // Frames 0, 5 and 0 again: going back in time must bring the parent and the child back as
    // well.
    for (const float seconds : {0.0f, 5.0f / 30.0f, 0.0f}) {
        scene.setTime(seconds);
        // The quarter turn takes the rider's offset from x to -z, so its x is the parent's x and
        // its z stays at -1 while the parent slides.
        EXPECT_NEAR(child.position.x, parent.position.x, 1e-4f) << seconds << " s";
        EXPECT_NEAR(child.position.y, 0.0f, 1e-5f) << seconds << " s";
        EXPECT_NEAR(child.position.z, -1.0f, 1e-4f) << seconds << " s";
        // The first row is where the x axis goes: (1, 0, 0) turned to (0, 0, -1), times the scale
        // of 2.
        EXPECT_NEAR(child.transform.m[0][2], -2.0f, 1e-4f) << "its own scale, turned";
    }
    // The loop ended at 0 s, so the parent is back at its first key.
    EXPECT_NEAR(parent.position.x, 0.0f, 1e-5f);
    scene.setTime(5.0f / 30.0f);
    // Frame 5 is halfway between the keys at 0 and 10, and half of the engine's 10 units is 5.
    EXPECT_NEAR(parent.position.x, 5.0f, 1e-3f);
    EXPECT_NEAR(child.position.x, 5.0f, 1e-3f);
}

TEST(SceneEvaluation, CamerasWithoutTracksKeepTheirLens) {
    NodeDesc camera{.tag = 0xB003, .id = 0, .name = "Cam"};
    Scene scene;
    ASSERT_TRUE(loadScene(scene, "lens.3ds",
                          sceneFile({make3ds::cameraObject({.name = "Cam"})}, {camera})));
    scene.setTime(1.0f);
    // The camera's node has no fov or roll track, so setTime must leave the values it was loaded
    // with.
    EXPECT_FLOAT_EQ(scene.content.cameras[0]->fov, 45.0f);
    EXPECT_FLOAT_EQ(scene.content.cameras[0]->roll, 0.0f);
}

TEST(SceneEvaluation, DeepChainsEvaluateWithoutRecursion) {
    make3ds::Chunk keyframer(make3ds::kKeyframer);
    keyframer.add(make3ds::segment(0, 100));
    // More nodes than a signed 16-bit id can count: from 32768 on the ids wrap to negative
    // numbers. They stay distinct, and none becomes -1, the parent of the first node, as that
    // would take 65536 nodes. Each parent number wraps in the same way as the id it refers to.
    const int depth = 40000;
    for (int i = 0; i < depth; ++i) {
        NodeDesc desc{.id = static_cast<std::int16_t>(i),
                      .name = "n" + std::to_string(i),
                      .parent = static_cast<std::int16_t>(i - 1)};
        // Only nodes 0, 1000 and so on to 39000 move, 40 in all, by one engine unit each. The rest
        // pass their parent's matrix on.
        if (i % 1000 == 0) {
            desc.tracks = {make3ds::track(0xB020, {Key{.values = {10, 0, 0}}})};
        }
        keyframer.add(make3ds::node(desc));
    }
    Scene scene;
    ASSERT_TRUE(loadScene(scene, "chain.3ds", make3ds::mainChunk({keyframer}).bytes()));
    scene.setTime(0.0f);
    // The last node is at 40 only if all 40 offsets were carried down the whole chain. The file
    // has no mesh objects, and its nodes are found among the dummies.
    EXPECT_NEAR(scene.content.dummies.back()->position.x, 40.0f, 1e-3f);
}

}  // namespace
