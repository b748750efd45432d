// Drawing a scene against the recording device: buffers, the order of states, lights, camera,
// materials and their passes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/gfx/recording_device.h"
#include "scene_files.h"

namespace {

using make3ds::Key;
using make3ds::NodeDesc;
using namespace scene_test;

// Builds the mode the recording devices here are created with; members other than the size keep
// their defaults. The default size has an aspect of 640 / 480 = 1.333, so a test that needs
// another shape sets its own viewport, as the camera test does with 640 by 400.
gfx::DisplayMode mode(std::uint32_t width = 640, std::uint32_t height = 480) {
    gfx::DisplayMode m;
    m.width = width;
    m.height = height;
    return m;
}

// The calls after the first one equal to `from`, up to and excluding the first one equal to
// `until` (or the end).
std::vector<std::string> between(const std::vector<std::string>& calls, const std::string& from,
                                 const std::string& until = "") {
    auto begin = std::find(calls.begin(), calls.end(), from);
    // ASSERT macros need a function returning void, so a missing `from` is recorded as a non-fatal
    // failure here. The empty result then lets the caller's own size or equality checks go on
    // without touching an end iterator.
    EXPECT_NE(begin, calls.end()) << from;
    if (begin == calls.end()) {
        return {};
    }
    ++begin;
    // The search for `until` starts behind `from`, so the two may be the same text. When `until`
    // is not found, std::find gives end() and the result is the whole remainder, just as with an
    // empty `until`.
    auto end = until.empty() ? calls.end() : std::find(begin, calls.end(), until);
    return {begin, end};
}

// A call shorter than the prefix compares unequal and is not counted. Leaving the value out of the
// prefix, as in "setRenderState(Ambient", counts the calls for that state whatever they set.
size_t countOf(const std::vector<std::string>& calls, const std::string& prefix) {
    return std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call.compare(0, prefix.size(), prefix) == 0;
    });
}

// Wraps the caller's chunks and nodes into a scene file with a camera object and two nodes, all
// named "Cam". The additions go behind the caller's, so the order of materials and meshes stays as
// passed. Tests that use it call findCamera("Cam") after loading.
std::string cameraScene(const std::vector<make3ds::Chunk>& extra,
                        const std::vector<NodeDesc>& nodes = {}) {
    std::vector<make3ds::Chunk> editor = extra;
    editor.push_back(make3ds::cameraObject({.name = "Cam", .position = {0, -50, 0}}));
    std::vector<NodeDesc> all = nodes;
    // The ids 100 and 101 leave the low numbers to nodes a caller passes in. The position track
    // repeats the object's (0, -50, 0), so object and node agree on where the camera stands.
    NodeDesc camera{.tag = 0xB003, .id = 100, .name = "Cam"};
    camera.tracks = {make3ds::track(0xB020, {Key{.values = {0, -50, 0}}})};
    all.push_back(camera);
    all.push_back({.tag = 0xB004, .id = 101, .name = "Cam"});
    return sceneFile(editor, all);
}

TEST(SceneRender, PrepareFillsTheThreeBuffersMeshAfterMesh) {
    Scene scene;
    ASSERT_TRUE(loadScene(
        scene, "buffers.3ds",
        sceneFile({make3ds::meshObject({.name = "Three",
                                        .vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}},
                                        .faces = {{0, 1, 2}},
                                        .groups = {{"X", {0}}}}),
                   make3ds::meshObject(
                       {.name = "Five",
                        .vertices = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {5, 0, 5}, {1, 0, 1}},
                        .faces = {{4, 3, 2}, {0, 1, 2}},
                        .groups = {{"X", {0, 1}}}})})));
    // The sizes follow from both meshes together: 3 + 5 = 8 vertices of 32 bytes make 256, and 1 +
    // 2 = 3 faces of three 16-bit indices make 18. One pair of vertex buffers and one index buffer
    // thus serve the whole scene.
    gfx::RecordingDevice device(mode());
    scene.prepare(device);
    const auto created = device.callsStartingWith("create");
    ASSERT_EQ(created.size(), 3u);
    EXPECT_EQ(created[0], "createVertexBuffer(256, 8, 274, 0) -> vb1");
    EXPECT_EQ(created[1], "createVertexBuffer(256, 8, 274, 0) -> vb2");
    EXPECT_EQ(created[2], "createIndexBuffer(18, 8, 101, 0) -> ib1");

    void* data = nullptr;
    ASSERT_TRUE(scene.vertexBuffer->lock(0, 0, &data));
    const auto* front = static_cast<const Vertex*>(data);
    scene.vertexBuffer->unlock();
    ASSERT_TRUE(scene.backVertexBuffer->lock(0, 0, &data));
    const auto* back = static_cast<const Vertex*>(data);
    scene.backVertexBuffer->unlock();
    ASSERT_TRUE(scene.indexBuffer->lock(0, 0, &data));
    const auto* indices = static_cast<const std::uint16_t*>(data);
    scene.indexBuffer->unlock();
    const Mesh& five = *scene.content.meshes[1];
    // "Three" takes slots 0 to 2, so vertex n of "Five" lies at slot 3 + n in both vertex buffers.
    // The back buffer has the same positions with the normals turned round.
    EXPECT_FLOAT_EQ(front[3].position.x, five.vertices[0].position.x);
    EXPECT_FLOAT_EQ(front[4].position.x, five.vertices[1].position.x);
    EXPECT_FLOAT_EQ(back[4].position.x, five.vertices[1].position.x);
    EXPECT_FLOAT_EQ(back[4].normal.z, -five.vertices[1].normal.z);
    // Guards the check before it: with a normal of zero, the negated value would compare equal and
    // prove nothing.
    EXPECT_NE(five.vertices[1].normal.z, 0.0f);
    // The corners of each face are stored in reverse: the file's (4, 3, 2) becomes 2, 3, 4. "Five"
    // does not add its vertex offset of 3 here; that comes from the base vertex given to
    // setIndices when drawing.
    const std::uint16_t expected[9] = {2, 1, 0, 2, 3, 4, 2, 1, 0};  // local to each mesh
    EXPECT_TRUE(std::equal(expected, expected + 9, indices));

    // Drops the creation calls, so that what follows is checked against render alone.
    device.calls.clear();
    scene.render(device);
    EXPECT_EQ(device.callsStartingWith("setIndices"),
              (std::vector<std::string>{"setIndices(ib1, 0)", "setIndices(ib1, 3)"}));
    // The numbers are lowest vertex, vertex count, first index and triangle count. "Five" starts
    // at index 3, behind the three indices of "Three", and its vertex count is its own 5, because
    // the base vertex of 3 is already set.
    EXPECT_EQ(device.callsStartingWith("drawIndexedPrimitive"),
              (std::vector<std::string>{"drawIndexedPrimitive(TriangleList, 0, 3, 0, 1)",
                                        "drawIndexedPrimitive(TriangleList, 0, 5, 3, 2)"}));
}

TEST(SceneRender, StatesComeInTheirOrder) {
    Scene scene;
    ASSERT_TRUE(loadScene(
        scene, "states.3ds",
        cameraScene({make3ds::material({.name = "Plain"}), fanMesh("M", 8, {{"Plain", 1}})})));
    // findCamera does more than look up: it picks the camera that later render calls use. The
    // camera test relies on this when it changes to "Free" and renders again.
    ASSERT_TRUE(scene.findCamera("Cam"));
    gfx::RecordingDevice device(mode());
    scene.prepare(device);
    scene.setTime(0.0f);
    device.calls.clear();
    scene.render(device);
    // The 23 calls are twenty state, shader and texture settings followed by the first three of
    // the eight light switch-offs. The count has to change together with the list below, since the
    // vectors are compared whole, order included.
    const std::vector<std::string> start(device.calls.begin(), device.calls.begin() + 23);
    EXPECT_EQ(start, (std::vector<std::string>{
                         "setRenderState(Lighting, 1)",
                         "setRenderState(SpecularEnable, 1)",
                         "setVertexShader(274)",
                         "setRenderState(ZEnable, 1)",
                         "setRenderState(ZWriteEnable, 1)",
                         "setRenderState(NormalizeNormals, 1)",
                         "setRenderState(AlphaBlendEnable, 0)",
                         "setTextureStageState(0, MipFilter, 2)",
                         "setTextureStageState(0, MinFilter, 2)",
                         "setTextureStageState(0, MagFilter, 2)",
                         "setTextureStageState(0, TexCoordIndex, 0)",
                         "setTextureStageState(0, ColorOp, 4)",
                         "setTextureStageState(0, ColorArg1, 2)",
                         "setTextureStageState(0, ColorArg2, 0)",
                         "setTextureStageState(0, AlphaOp, 4)",
                         "setTextureStageState(0, AlphaArg1, 2)",
                         "setTextureStageState(0, AlphaArg2, 0)",
                         "setTextureStageState(1, ColorOp, 1)",
                         "setTextureStageState(1, AlphaOp, 1)",
                         "setTexture(0, null)",
                         "lightEnable(0, 0)",
                         "lightEnable(1, 0)",
                         "lightEnable(2, 0)",
                     }));
    // Camera, then the material and its one batch, then the closing states.
    const auto rest = between(device.calls, "lightEnable(7, 0)");
    // The scene has no lights, so no setLight comes between the last switch-off and the camera's
    // two transforms. Stopping here on a short list keeps the indexing below within bounds.
    ASSERT_GE(rest.size(), 2u);
    // rfind with position 0 can match only at the very start, which makes this a prefix test. The
    // matrix values are left to the camera test.
    EXPECT_EQ(rest[0].rfind("setTransform(Projection, ", 0), 0u);
    EXPECT_EQ(rest[1].rfind("setTransform(View, ", 0), 0u);
    const std::vector<std::string> tail(rest.end() - 3, rest.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"setRenderState(NormalizeNormals, 0)",
                                              "setRenderState(AlphaTestEnable, 0)",
                                              "setRenderState(FogEnable, 0)"}));
    // One mesh with one material group must give one draw under one world matrix.
    EXPECT_EQ(countOf(rest, "drawIndexedPrimitive"), 1u);
    EXPECT_EQ(countOf(rest, "setTransform(World, "), 1u);
}

// With an ambient light the sequence is the same but for the global ambient set after the lights
// and put back to 0 at the end; the material keeps the file's ambient colour.
TEST(SceneRender, AnAmbientLightAddsOnlyTheGlobalAmbient) {
    Scene scene;
    ASSERT_TRUE(loadScene(
        scene, "ambient.3ds",
        cameraScene({make3ds::material({.name = "Plain"}), fanMesh("M", 8, {{"Plain", 1}})})));
    ASSERT_TRUE(scene.findCamera("Cam"));
    gfx::RecordingDevice device(mode());
    scene.prepare(device);
    scene.setTime(0.0f);
    device.calls.clear();
    scene.render(device);
    // The plain render serves as the model: the ambient calls are added to it by hand, and the
    // second render must equal the result call for call. A change elsewhere in the sequence
    // therefore does not need a second list here.
    std::vector<std::string> expected = device.calls;
    const auto afterLights = std::find(expected.begin(), expected.end(), "lightEnable(7, 0)");
    ASSERT_NE(afterLights, expected.end());
    // Inserting directly behind the last light switch-off puts the ambient ahead of the camera
    // transforms. The colour packs as alpha 0xFF, then 10, 20, 10 as 0A, 14, 0A. The insertion may
    // invalidate afterLights, so it must not be used again below.
    expected.insert(afterLights + 1, "setRenderState(Ambient, 4278850570)");  // 0xFF0A140A
    expected.push_back("setRenderState(Ambient, 0)");

    scene.setAmbient(std::array<int, 3>{10, 20, 10});
    device.calls.clear();
    scene.render(device);
    EXPECT_EQ(device.calls, expected);
    // Taking the ambient away must remove both calls, the setting and the reset to 0. The prefix
    // without a value catches either one.
    scene.setAmbient(std::nullopt);
    device.calls.clear();
    scene.render(device);
    EXPECT_EQ(countOf(device.calls, "setRenderState(Ambient"), 0u);
}

TEST(SceneRender, EveryMaterialSetsItsOwnBlendStates) {
    Scene scene;
    ASSERT_TRUE(loadScene(scene, "blend.3ds",
                          cameraScene({make3ds::material({.name = "Glass", .transparency = 50}),
                                       make3ds::material({.name = "Solid"}),
                                       fanMesh("M", 8, {{"Glass", 1}, {"Solid", 1}})})));
    ASSERT_TRUE(scene.findCamera("Cam"));
    gfx::RecordingDevice device(mode());
    scene.prepare(device);
    scene.setTime(0.0f);
    device.calls.clear();
    scene.render(device);
    // The full text of the two calls is kept because it is used below to find their places in the
    // whole list.
    auto materials = device.callsStartingWith("setMaterial");
    ASSERT_EQ(materials.size(), 2u);
    // The first material: blended with alpha; the second sets everything back.
    const std::vector<std::string> expectedGlass = {
        "setRenderState(AlphaBlendEnable, 0)", "setRenderState(ZWriteEnable, 1)",
        "setRenderState(AlphaTestEnable, 1)",  "setRenderState(AlphaFunc, 8)",
        "setRenderState(SrcBlend, 5)",         "setRenderState(DestBlend, 6)",
        "setRenderState(AlphaBlendEnable, 1)", "setTextureStageState(0, ColorOp, 4)"};
    // SrcBlend, DestBlend and AlphaFunc are not put back: with blending and the alpha test
    // switched off they have no effect. The states that do matter are set again, so "Solid" does
    // not depend on "Glass" having come before it.
    const std::vector<std::string> expectedSolid = {
        "setRenderState(AlphaBlendEnable, 0)", "setRenderState(ZWriteEnable, 1)",
        "setRenderState(AlphaTestEnable, 0)", "setTextureStageState(0, ColorOp, 4)"};
    auto firstMaterial = std::find(device.calls.begin(), device.calls.end(), materials[0]);
    // Starting one past the first material finds the second call even if both had the same text.
    auto secondMaterial = std::find(firstMaterial + 1, device.calls.end(), materials[1]);
    // The states come directly before setMaterial, so the windows of 8 and 4 calls end at it. A
    // state added, dropped or moved within a window breaks the comparison.
    EXPECT_EQ(std::vector<std::string>(firstMaterial - 8, firstMaterial), expectedGlass);
    EXPECT_EQ(std::vector<std::string>(secondMaterial - 4, secondMaterial), expectedSolid);
}

TEST(SceneRender, AtMostEightLightsAndTheEarlierOnesSwitchedOff) {
    std::vector<make3ds::Chunk> editor;
    // Nine lights are one more than the render uses. The first has range 0 and the others 200, so
    // one scene covers light with and without attenuation.
    for (int i = 0; i < 9; ++i) {
        editor.push_back(make3ds::lightObject({.name = "L" + std::to_string(i),
                                               .color = make3ds::Rgb{1, 0.5f, 0.25f},
                                               .innerRange = i == 0 ? 0.0f : 200.0f}));
    }
    Scene scene;
    ASSERT_TRUE(loadScene(scene, "lights.3ds", sceneFile(editor)));
    gfx::RecordingDevice device(mode());
    scene.prepare(device);
    scene.setTime(0.0f);
    device.calls.clear();
    scene.render(device);
    const auto lights = device.callsStartingWith("setLight(");
    ASSERT_EQ(lights.size(), 8u);
    // Eight calls with the last one at index 7 show that the slots run from 0 to 7 and that the
    // ninth light gets none.
    EXPECT_EQ(lights[7].rfind("setLight(7, ", 0), 0u);
    // Range 0: not attenuated. Range 200, scaled to 20: 1/20 * 0.05.
    EXPECT_EQ(
        lights[0],
        "setLight(0, type 1 (1 0.5 0.25 1) (1 1 1 1) (0.2 0.2 0.2 0.2) pos (0 0 0) dir (0 0 0) "
        "range 3.40282e+38 falloff 0 att (1 0 0) theta 0 phi 0)");
    EXPECT_NE(lights[1].find("att (0 0.0025 0)"), std::string::npos) << lights[1];
    const auto enables = device.callsStartingWith("lightEnable(");
    // Eight switch-offs come first, then eight switch-ons. With every slot cleared beforehand, a
    // light left on by an earlier render cannot shine into a scene that has fewer lights.
    ASSERT_EQ(enables.size(), 16u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(enables[i], "lightEnable(" + std::to_string(i) + ", 0)");
        EXPECT_EQ(enables[8 + i], "lightEnable(" + std::to_string(i) + ", 1)");
    }
}

TEST(SceneRender, SpotlightsShineAtTheirTarget) {
    Scene scene;
    ASSERT_TRUE(loadScene(scene, "spot.3ds",
                          sceneFile({make3ds::lightObject({.name = "Spot",
                                                           .innerRange = 100,
                                                           .spotTarget = make3ds::Xyz{0, 0, -10},
                                                           .hotspot = 30,
                                                           .falloff = 60})})));
    gfx::RecordingDevice device(mode());
    // The scene holds a light and no mesh, and it is rendered without prepare: setting lights does
    // not depend on the buffers.
    scene.setTime(0.0f);
    scene.render(device);
    const auto lights = device.callsStartingWith("setLight(");
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_NE(lights[0].find("type 2 "), std::string::npos) << lights[0];
    // The file's z axis becomes y and lengths shrink to a tenth, so the target (0, 0, -10) seen
    // from the origin gives (0, -1, 0).
    EXPECT_NE(lights[0].find("dir (0 -1 0)"), std::string::npos) << lights[0];
    // The cone angles go from degrees to radians at their full width: 30 gives 0.523599 and 60
    // gives 1.0472.
    EXPECT_NE(lights[0].find("theta 0.523599 phi 1.0472"), std::string::npos) << lights[0];
}

TEST(SceneRender, TwoSidedMaterialsDrawBackFacesFirst) {
    Scene scene;
    ASSERT_TRUE(loadScene(scene, "twosided.3ds",
                          sceneFile({make3ds::material({.name = "Both", .twoSided = true}),
                                     fanMesh("M", 8, {{"Both", 2}})})));
    gfx::RecordingDevice device(mode());
    scene.prepare(device);
    device.calls.clear();
    scene.render(device);
    // The cut runs from the batch's setIndices to the first closing state, so any further call
    // between the passes would show up. Both passes use the same index range; what differs is the
    // cull mode and the vertex buffer. vb2 is the one created second, with the turned normals, and
    // vb1 is the front one.
    const auto pass =
        between(device.calls, "setIndices(ib1, 0)", "setRenderState(NormalizeNormals, 0)");
    EXPECT_EQ(pass, (std::vector<std::string>{
                        "setRenderState(CullMode, 2)",
                        "setStreamSource(0, vb2, 32)",
                        "drawIndexedPrimitive(TriangleList, 0, 8, 0, 2)",
                        "setRenderState(CullMode, 3)",
                        "setStreamSource(0, vb1, 32)",
                        "drawIndexedPrimitive(TriangleList, 0, 8, 0, 2)",
                    }));
}

TEST(SceneRender, TheCameraLooksAtItsTargetWithItsRoll) {
    NodeDesc camera{.tag = 0xB003, .id = 0, .name = "Cam"};
    // The three tracks drive position, roll and field of view, in that order; the expected
    // matrices below are built from -100, -90 and 60.
    camera.tracks = {make3ds::track(0xB020, {Key{.values = {0, -100, 0}}}),
                     make3ds::track(0xB024, {Key{.values = {-90}}}),
                     make3ds::track(0xB023, {Key{.values = {60}}})};
    NodeDesc target{.tag = 0xB004, .id = 1, .name = "Cam"};
    target.tracks = {make3ds::track(0xB020, {Key{.values = {0, 0, 0}}})};
    Scene scene;
    ASSERT_TRUE(loadScene(
        scene, "camera.3ds",
        sceneFile(
            {make3ds::cameraObject({.name = "Cam", .target = {50, 50, 50}}),
             make3ds::cameraObject({.name = "Free", .position = {0, 0, 0}, .target = {100, 0, 0}})},
            {camera, target})));
    gfx::RecordingDevice device(mode());
    // The aspect comes from this viewport, 640 / 400 = 1.6, and not from the mode's 640 by 480. It
    // has to be set before render, which computes the projection.
    device.setViewport({0, 40, 640, 400, 0, 1});
    ASSERT_TRUE(scene.findCamera("Cam"));
    scene.setTime(0.0f);
    scene.render(device);
    const float fov = 60 * 0.017453292f;
    const gfx::Matrix projection = gfx::perspectiveFovLH(fov, 1.6f, 1.0f, 1000.0f);
    // The file's (0, -100, 0) becomes the eye (0, 0, -10): y goes to z at a tenth of the length.
    // The roll of -90 degrees tips the up vector from (0, 1, 0) to (-1, 0, 0).
    const gfx::Matrix view = gfx::lookAtLH({0, 0, -10}, {0, 0, 0}, {-1, 0, 0});
    const gfx::Matrix gotProjection = device.transform(gfx::TransformState::Projection);
    const gfx::Matrix gotView = device.transform(gfx::TransformState::View);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(gotProjection.m[i][j], projection.m[i][j], 1e-5f);
            EXPECT_NEAR(gotView.m[i][j], view.m[i][j], 1e-5f) << i << j;
        }
    }

    // A camera without a target node looks at its own target point.
    Camera& free = *scene.content.cameras[1];
    free.position = {0, 0, 0};
    ASSERT_TRUE(scene.findCamera("Free"));
    scene.render(device);
    const gfx::Matrix freeView = device.transform(gfx::TransformState::View);
    const gfx::Matrix expectedFree = gfx::lookAtLH({0, 0, 0}, {10, 0, 0}, {0, 1, 0});
    // Element [0][2] of a left-handed view matrix is the x part of the viewing direction. The
    // file's target (100, 0, 0) becomes (10, 0, 0), so it must be 1 here; the next check makes
    // sure the expectation itself is not a zero that would match by accident.
    EXPECT_NEAR(freeView.m[0][2], expectedFree.m[0][2], 1e-5f);
    EXPECT_NEAR(std::abs(freeView.m[0][2]), 1.0f, 1e-5f);
}

}  // namespace

TEST(SceneRender, AMeshPlacedThreeTimesIsDrawnUnderEachNode) {
    // Three object nodes of one mesh at x = 10, 20 and 30 (file units); the copies' pivots lie
    // 5 beyond the mesh's on x.
    auto car = [](std::int16_t id, std::optional<std::string> instance, float x, float pivot) {
        // The nodes share the mesh name "Car" and are told apart by id and instance name; the
        // first one, without an instance name, stands for the mesh itself.
        NodeDesc desc{.id = id, .name = "Car", .instance = std::move(instance)};
        desc.pivot = make3ds::Xyz{pivot, 0, 0};
        desc.tracks = {make3ds::track(0xB020, {Key{.values = {x, 0, 0}}})};
        return desc;
    };
    Scene scene;
    ASSERT_TRUE(loadScene(
        scene, "cars.3ds",
        sceneFile({make3ds::material({.name = "Paint"}), fanMesh("Car", 8, {{"Paint", 2}})},
                  {car(0, std::nullopt, 10, 0), car(1, "Car01", 20, 5), car(2, "Car02", 30, 5)})));
    gfx::RecordingDevice device(mode());
    scene.prepare(device);
    scene.setTime(0.0f);
    device.calls.clear();
    scene.render(device);
    const auto worlds = device.callsStartingWith("setTransform(World, ");
    // The mesh lies in the buffers once, so three placements differ only in their world matrix.
    // The translation is the last row, in scaled units: 10 gives 1, 20 - 5 = 15 gives 1.5, and 30
    // - 5 = 25 gives 2.5.
    ASSERT_EQ(worlds.size(), 3u);
    EXPECT_EQ(device.callsStartingWith("drawIndexedPrimitive(TriangleList, 0, 8, 0, 2)").size(), 3u)
        << "the same batch from the same buffers";
    // World x of each draw: the node's position less the copy's pivot beyond the mesh's.
    EXPECT_EQ(worlds, (std::vector<std::string>{
                          "setTransform(World, [1 0 0 0 0 1 0 0 0 0 1 0 1 0 0 1])",
                          "setTransform(World, [1 0 0 0 0 1 0 0 0 0 1 0 1.5 0 0 1])",
                          "setTransform(World, [1 0 0 0 0 1 0 0 0 0 1 0 2.5 0 0 1])",
                      }));
}

TEST(SceneRender, A40000FaceMeshIsDrawnWhole) {
    make3ds::MeshDesc strip{.name = "Strip"};
    std::vector<std::uint16_t> all;
    // The bound is inclusive: 20000 quads need 20001 pairs of points, 40002 vertices in all. The
    // highest index, 40001, fits an unsigned 16-bit number but not a signed one.
    for (int i = 0; i <= 20000; ++i) {
        strip.vertices.push_back({static_cast<float>(i), 0, 0});
        strip.vertices.push_back({static_cast<float>(i), 0, 1});
    }
    for (std::uint16_t i = 0; i < 20000; ++i) {
        // Vertices a and a + 1 are one edge of the quad, a + 2 and a + 3 the next. The casts are
        // needed because the sums are int and braces do not allow narrowing.
        const auto a = static_cast<std::uint16_t>(2 * i);
        strip.faces.push_back(
            {a, static_cast<std::uint16_t>(a + 2), static_cast<std::uint16_t>(a + 1)});
        strip.faces.push_back({static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 2),
                               static_cast<std::uint16_t>(a + 3)});
        // These are face numbers, not vertices: quad i adds faces 2i and 2i + 1, which happen to
        // equal a and a + 1.
        all.push_back(a);
        all.push_back(static_cast<std::uint16_t>(a + 1));
    }
    strip.groups = {{"Grey", all}};
    Scene scene;
    ASSERT_TRUE(
        loadScene(scene, "strip.3ds",
                  sceneFile({make3ds::material({.name = "Grey"}), make3ds::meshObject(strip)})));
    gfx::RecordingDevice device(mode());
    scene.prepare(device);
    device.calls.clear();
    scene.render(device);
    EXPECT_EQ(device.callsStartingWith("drawIndexedPrimitive(").at(0),
              "drawIndexedPrimitive(TriangleList, 0, 40002, 0, 40000)");
    // The length is in bytes: three 16-bit indices make 6 per face, 240000 in total. The 120000
    // indices are more than a 16-bit count could hold.
    EXPECT_EQ(scene.indexBuffer->length(), 40000u * 6);
}
