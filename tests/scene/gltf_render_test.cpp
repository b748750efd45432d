// Drawing glTF content by hand through a Scene against the recording device: the buffers, per-pixel
// lighting set and put back, the batches' order by alpha mode, culling of double-sided and
// mirrored nodes, lights, the camera, and the camera's lookup.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gltf_fixtures.h"
#include "platform/gfx/recording_device.h"
#include "scene/scene.h"
#include "support/headless.h"

namespace {

using namespace gltf_test;

// The 4:3 size matters to the projection checks, where 480 / 640 gives the 0.75 applied to the
// horizontal scale.
gfx::DisplayMode mode() {
    gfx::DisplayMode m;
    m.width = 640;
    m.height = 480;
    return m;
}

// Spells a call the way the recording device logs it, with the value in decimal, so the result can
// be compared with an entry of its calls.
std::string renderState(gfx::RenderState state, std::uint32_t value) {
    return "setRenderState(" + std::string(gfx::nameOf(state)) + ", " + std::to_string(value) + ")";
}

// Keeps the calls that start with one of the prefixes, in the order they were made, so the
// expected lists check sequence as well as content. The break keeps a call that fits two prefixes
// from being listed twice.
std::vector<std::string> matching(const std::vector<std::string>& calls,
                                  const std::vector<std::string>& prefixes) {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
        for (const std::string& prefix : prefixes) {
            if (call.compare(0, prefix.size(), prefix) == 0) {
                found.push_back(call);
                break;
            }
        }
    }
    return found;
}

// Materials: 0 blended glass, 1 masked leaf (cutoff 0.25), 2 opaque and double-sided. Nodes in
// this order: the glass, the leaf, the solid, and the solid again mirrored in x; a camera and a
// spot light shining down.
void buildShowcase(Scene& scene) {
    GltfContent& c = scene.gltf.content;
    c.materials.resize(3);
    c.materials[0].alphaMode = GltfAlphaMode::Blend;
    c.materials[1].alphaMode = GltfAlphaMode::Mask;
    c.materials[1].alphaCutoff = 0.25f;
    c.materials[2].doubleSided = true;
    // Mesh m gets material m, so a mesh number below also tells the material.
    for (std::int32_t m = 0; m < 3; ++m) {
        addMesh(c, {triangle(m)});
    }
    const char* names[] = {"glass", "leaf", "solid", "mirror"};
    // The last two nodes share mesh 2, which makes the mirrored draw differ from the plain one by
    // its node's transform alone.
    const std::int32_t meshes[] = {0, 1, 2, 2};
    for (int i = 0; i < 4; ++i) {
        const std::int32_t node = addNode(c, names[i]);
        c.nodes[static_cast<size_t>(node)].mesh = meshes[i];
    }
    // A negative scale on one axis reverses the triangle's winding on screen, so culling has to be
    // swapped for this node.
    c.nodes[3].scale = {-1, 1, 1};
    // Becomes node 4, after the four mesh nodes; later tests use that number directly. Node and
    // camera get different names so that lookup by either can be told apart.
    addCamera(c, "CameraNode", "Lens");
    GltfLight spot;
    spot.type = GltfLightType::Spot;
    spot.color = {1.0f, 0.5f, 0.25f};
    spot.intensity = 2.0f;
    spot.range = 10.0f;
    spot.innerConeAngle = 0.2f;
    spot.outerConeAngle = 0.4f;
    c.lights.push_back(spot);
    const std::int32_t lamp = addNode(c, "Lamp", -1, {0, 2, 0});
    // sin and cos of 45 degrees, the half angle of a quarter turn about x.
    const float h = std::sqrt(0.5f);
    c.nodes[static_cast<size_t>(lamp)].rotation = {h, 0, 0, h};  // +z turned to -y
    c.nodes[static_cast<size_t>(lamp)].light = 0;
    scene.useGltf(nullptr);
}

TEST(GltfRender, BatchesDrawOpaqueThenMaskedThenBlendedWithTheirCulling) {
    testing_support::startHeadlessPlatform();
    Scene scene;
    buildShowcase(scene);
    ASSERT_TRUE(scene.findCamera("CameraNode"));
    gfx::RecordingDevice device(mode());
    // Both buffers are expected from prepare: 12 vertices in 384 bytes is 32 bytes each, and 9
    // indices in 36 bytes is 4 bytes each, hence 32-bit indices.
    scene.prepare(device);
    // Three primitives of three vertices, the double-sided one twice; three indices each.
    EXPECT_EQ(device.callsStartingWith("create"),
              (std::vector<std::string>{"createVertexBuffer(384, 8, 274, 0) -> vb1",
                                        "createIndexBuffer(36, 8, 102, 0) -> ib1"}));
    scene.setTime(0.0f);
    // Drops the calls made by prepare, so that the first and last entries checked below belong to
    // render.
    device.calls.clear();
    scene.render(device);

    using gfx::RenderState;
    // front() and back() are undefined on an empty vector, so the test has to stop here if nothing
    // was recorded.
    ASSERT_FALSE(device.calls.empty());
    EXPECT_EQ(device.calls.front(), renderState(RenderState::PixelLighting, 1));
    EXPECT_EQ(device.calls.back(), renderState(RenderState::PixelLighting, 0));
    // The second argument of setIndices is the base vertex: glass starts at 0, leaf at 3, solid at
    // 6 and its reversed-normal copy at 9. Both copies of the solid draw from index 6, since
    // shifting the base vertex is enough to reuse the same three indices. The nodes were added
    // glass first, so this order comes from the alpha modes and not from the node list.
    EXPECT_EQ(matching(device.calls, {"setIndices", "setRenderState(CullMode", "draw"}),
              (std::vector<std::string>{
                  // The solid: back faces from the reversed-normal copy, then the front.
                  "setIndices(ib1, 9)", "setRenderState(CullMode, 2)",
                  "drawIndexedPrimitive(TriangleList, 0, 3, 6, 1)", "setIndices(ib1, 6)",
                  "setRenderState(CullMode, 3)", "drawIndexedPrimitive(TriangleList, 0, 3, 6, 1)",
                  // Mirrored: the same copies, each pass culling the other way.
                  "setIndices(ib1, 9)", "setRenderState(CullMode, 3)",
                  "drawIndexedPrimitive(TriangleList, 0, 3, 6, 1)", "setIndices(ib1, 6)",
                  "setRenderState(CullMode, 2)", "drawIndexedPrimitive(TriangleList, 0, 3, 6, 1)",
                  // The leaf, then the glass.
                  "setIndices(ib1, 3)", "setRenderState(CullMode, 3)",
                  "drawIndexedPrimitive(TriangleList, 0, 3, 3, 1)", "setIndices(ib1, 0)",
                  "setRenderState(CullMode, 3)", "drawIndexedPrimitive(TriangleList, 0, 3, 0, 1)",
                  // Put back for whatever is drawn next.
                  "setRenderState(CullMode, 3)"}));
    // The solid and its mirror set their alpha states once each, not once per culling pass, which
    // gives two opaque groups for four draws. The last prefix lets only the leaf's draw through,
    // as a marker that its states are set before it. Its cutoff of 0.25 is 63.75 on a 0 to 255
    // scale and is expected as 64.
    EXPECT_EQ(
        matching(device.calls,
                 {"setRenderState(Alpha", "setRenderState(ZWrite", "setRenderState(SrcBlend",
                  "setRenderState(DestBlend", "drawIndexedPrimitive(TriangleList, 0, 3, 3"}),
        (std::vector<std::string>{
            "setRenderState(AlphaBlendEnable, 0)", "setRenderState(AlphaTestEnable, 0)",
            "setRenderState(ZWriteEnable, 1)", "setRenderState(AlphaBlendEnable, 0)",
            "setRenderState(AlphaTestEnable, 0)", "setRenderState(ZWriteEnable, 1)",
            // The leaf: alpha test against its cutoff.
            "setRenderState(AlphaBlendEnable, 0)", "setRenderState(AlphaTestEnable, 1)",
            "setRenderState(AlphaRef, 64)", "setRenderState(AlphaFunc, 7)",
            "setRenderState(ZWriteEnable, 1)", "drawIndexedPrimitive(TriangleList, 0, 3, 3, 1)",
            // The glass: blended, without depth writes.
            "setRenderState(AlphaTestEnable, 0)", "setRenderState(SrcBlend, 5)",
            "setRenderState(DestBlend, 6)", "setRenderState(AlphaBlendEnable, 1)",
            "setRenderState(ZWriteEnable, 0)",
            // The closing defaults.
            "setRenderState(AlphaBlendEnable, 0)", "setRenderState(AlphaTestEnable, 0)",
            "setRenderState(AlphaFunc, 8)", "setRenderState(AlphaRef, 0)",
            "setRenderState(ZWriteEnable, 1)"}));
    // Reads the state left on the device, not the call log, because later drawing depends on what
    // remains set.
    EXPECT_EQ(device.renderState(RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(device.textureStageState(0, gfx::TextureStageState::AddressU),
              gfx::toValue(gfx::TextureAddress::Wrap));
}

TEST(GltfRender, PunctualLightsAndTheCameraComeFromTheirNodes) {
    testing_support::startHeadlessPlatform();
    Scene scene;
    buildShowcase(scene);
    ASSERT_TRUE(scene.findCamera("Lens"));
    gfx::RecordingDevice device(mode());
    scene.prepare(device);
    scene.setTime(0.0f);
    scene.render(device);
    // A reference, so the checks after each later render see the device's new state without
    // fetching it again.
    const gfx::DeviceState& state = device.currentState();
    EXPECT_TRUE(state.lightEnabled[0]);
    EXPECT_FALSE(state.lightEnabled[1]);
    const gfx::Light& light = state.lights[0];
    EXPECT_EQ(light.type, gfx::LightType::Spot);
    // Candela shown as Blender shows them: 1 / (683 lm/W x pi).
    const float shown = 1.0f / (683.0f * 3.14159265f);
    // Intensity multiplies the colour first: 2 x (1, 0.5, 0.25) gives 2, 1 and 0.5 before the
    // display factor.
    EXPECT_FLOAT_EQ(light.diffuse.r, 2.0f * shown);
    EXPECT_FLOAT_EQ(light.diffuse.g, 1.0f * shown);
    EXPECT_FLOAT_EQ(light.specular.b, 0.5f * shown);
    EXPECT_NEAR(light.position.y, 2.0f, 1e-6f);
    EXPECT_NEAR(light.direction.x, 0.0f, 1e-6f);
    EXPECT_NEAR(light.direction.y, -1.0f, 1e-6f);
    EXPECT_NEAR(light.direction.z, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(light.range, 10.0f);
    // glTF cone angles run from the axis to the edge, so 0.2 and 0.4 double to 0.4 and 0.8.
    EXPECT_FLOAT_EQ(light.theta, 0.4f);  // full cone angles
    EXPECT_FLOAT_EQ(light.phi, 0.8f);

    // The camera at (0, 0, -5) looking along +z: the view moves the world by +5 in z. Its
    // node's scale does not stretch the picture.
    EXPECT_NEAR(state.view.m[3][2], 5.0f, 1e-5f);
    EXPECT_NEAR(state.view.m[2][2], 1.0f, 1e-6f);
    // Node 4 is the camera's. The uneven scale would show up in the view's diagonal if it were not
    // removed.
    scene.gltf.content.nodes[4].scale = {2, 3, 4};
    scene.setTime(0.0f);
    scene.render(device);
    EXPECT_NEAR(state.view.m[3][2], 5.0f, 1e-5f);
    EXPECT_NEAR(state.view.m[0][0], 1.0f, 1e-6f);
    EXPECT_NEAR(state.view.m[1][1], 1.0f, 1e-6f);
    GltfCamera& camera = scene.gltf.content.cameras[0];
    struct Case {
        const char* name;
        bool orthographic;
        float zfar;
        float m00, m11, m22, m32;
    };
    // Cotangent of half the vertical field of view, about 2.365; the fixture leaves the angle at
    // the camera's default.
    const float f = 1.0f / std::tan(0.4f);
    // With a near plane of 0.1, depth scale is far / (far - near) and the offset is -near times
    // that; as far grows without limit they approach 1 and -0.1. The orthographic row is 1/2, 1/4
    // and 1 / (10.1 - 0.1) = 0.1, with offset -0.1 x 0.1 = -0.01, and takes no aspect from the
    // viewport.
    const Case cases[] = {
        {"perspective: the viewport's aspect", false, 100.0f, f * 0.75f, f, 100.0f / 99.9f,
         -0.1f * 100.0f / 99.9f},
        {"perspective without zfar: infinite", false, 0.0f, f * 0.75f, f, 1.0f, -0.1f},
        {"orthographic: xmag and ymag", true, 10.1f, 0.5f, 0.25f, 0.1f, -0.01f},
    };
    // Set before the perspective cases too, which must come out unaffected by them.
    camera.xmag = 2.0f;
    camera.ymag = 4.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera.orthographic = c.orthographic;
        camera.zfar = c.zfar;
        // There is no setTime between cases, so changed camera fields have to take effect in
        // render itself.
        scene.render(device);
        const gfx::Matrix& p = state.projection;
        EXPECT_NEAR(p.m[0][0], c.m00, 1e-5f);
        EXPECT_NEAR(p.m[1][1], c.m11, 1e-5f);
        EXPECT_NEAR(p.m[2][2], c.m22, 1e-5f);
        EXPECT_NEAR(p.m[3][2], c.m32, 1e-5f);
    }
}

TEST(GltfRender, TheAmbientKeyIsTheGlobalAmbientWhileTheLayerDraws) {
    testing_support::startHeadlessPlatform();
    Scene scene;
    buildShowcase(scene);
    ASSERT_TRUE(scene.findCamera("Lens"));
    gfx::RecordingDevice device(mode());
    scene.prepare(device);
    // The negative blue checks clamping: 255, 128, -4 becomes FF, 80, 00 under full alpha. The
    // second expected call puts the ambient back to 0 after the layer.
    scene.setAmbient(std::array<int, 3>{255, 128, -4});
    scene.render(device);
    EXPECT_EQ(device.callsStartingWith("setRenderState(Ambient"),
              (std::vector<std::string>{"setRenderState(Ambient, 4294934528)",  // 0xFFFF8000
                                        "setRenderState(Ambient, 0)"}));
}

TEST(GltfRender, CamerasAreFoundByNodeOrCameraName) {
    testing_support::startHeadlessPlatform();
    // Has to exist before the lookups, because each failed one reports through a message box and
    // its text is compared at the end.
    testing_support::MessageBoxCapture boxes;
    Scene scene;
    buildShowcase(scene);
    EXPECT_TRUE(scene.findCamera("Lens"));
    EXPECT_TRUE(scene.findCamera("CameraNode"));
    EXPECT_FALSE(scene.findCamera("glass")) << "a node without a camera";
    // Differs from "Lens" only in case, so the lookup must be case-sensitive.
    EXPECT_FALSE(scene.findCamera("lens"));
    // Two failed lookups came after the last success, and neither may reset the node.
    EXPECT_EQ(scene.gltf.cameraNode, 4) << "the last camera found stays";
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Could not found the camera named: glass",
                                                       "Could not found the camera named: lens"}));
}

TEST(GltfRender, TheFormatComesFromTheNamesEnding) {
    // Case is ignored, but the ending must be the whole last extension: "gltf" has no dot,
    // "ship.gltfx" runs on, and "ship.glb.3ds" has it in the middle.
    const std::pair<const char*, bool> cases[] = {
        {"ship.gltf", true},     {"SHIP.GLB", true}, {"a.GlTf", true},      {"ship.3ds", false},
        {"ship.glb.3ds", false}, {"gltf", false},    {"ship.gltfx", false}, {"", false},
    };
    for (const auto& [name, gltf] : cases) {
        EXPECT_EQ(isGltfName(name), gltf) << name;
    }
}

}  // namespace
