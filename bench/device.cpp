// The device's cost per frame: an image quad's states and draw, on the null device (the engine's
// own work) and on the GL device headless with and without state caching (what reaches GL); and
// meshes lit per pixel on both GL devices, whose "allocations" counter must stay 0.
//
//   cmake -B build -DNUPPELIKO_BENCH=ON && cmake --build build && build/bench/bench_device

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/gfx/backend.h"
#include "platform/gfx/null_device.h"
#include "support/allocations.h"
#include "support/platform.h"

namespace {

using namespace gfx;

// One image quad as the image layer draws it: fill the shared buffer, set its states, draw.
void drawQuad(Device& device, VertexBuffer& buffer, Texture& texture, float x) {
    void* data = nullptr;
    // 128 bytes is four vertices of 32 bytes, the whole of the buffer that frame() creates. If the
    // lock fails the vertices stay as they were, but the states and the draw below still run.
    if (buffer.lock(0, 128, &data)) {
        auto* v = static_cast<ScreenVertex*>(data);
        // The corners go top left, top right, bottom left, bottom right, the order a triangle
        // strip needs to cover the rectangle with two triangles. The diffuse alpha 0x80 is 128 of
        // 255, about half, so the blend set up below really mixes the quad with what lies under
        // it.
        v[0] = {x, 0, 0.5f, 0.5f, 0x80FFFFFF, 0, 0, 0};
        v[1] = {x + 64, 0, 0.5f, 0.5f, 0x80FFFFFF, 0, 1, 0};
        v[2] = {x, 64, 0.5f, 0.5f, 0x80FFFFFF, 0, 0, 1};
        v[3] = {x + 64, 64, 0.5f, 0.5f, 0x80FFFFFF, 0, 1, 1};
        buffer.unlock();
    }
    device.setStreamSource(0, &buffer, 32);
    device.setRenderState(RenderState::Lighting, 0);
    device.setRenderState(RenderState::SpecularEnable, 0);
    device.setVertexShader(kFvfScreen);
    device.setRenderState(RenderState::ZEnable, 0);
    device.setTextureStageState(0, TextureStageState::TexCoordIndex, 0);
    // Blending goes off here and on again just before the draw, so within a quad this state takes
    // two different values. Nearly all the other states get the same value for every quad, which
    // is the repetition that state caching can spare GL.
    device.setRenderState(RenderState::AlphaBlendEnable, 0);
    device.setTextureStageState(1, TextureStageState::ColorOp, toValue(TextureOp::Disable));
    device.setTextureStageState(1, TextureStageState::AlphaOp, toValue(TextureOp::Disable));
    device.setRenderState(RenderState::AlphaTestEnable, 0);
    device.setTextureStageState(0, TextureStageState::MipFilter, toValue(TextureFilter::None));
    device.setTextureStageState(0, TextureStageState::MinFilter, toValue(TextureFilter::Point));
    device.setTextureStageState(0, TextureStageState::MagFilter, toValue(TextureFilter::Point));
    // Stage 0 multiplies texture by vertex colour, for colour here and for alpha below. With stage
    // 1 disabled above, that product is the final result, and its alpha is what the SrcAlpha and
    // InvSrcAlpha factors use.
    device.setTextureStageState(0, TextureStageState::ColorOp, toValue(TextureOp::Modulate));
    device.setTextureStageState(0, TextureStageState::ColorArg1, toValue(TextureArg::Texture));
    device.setTextureStageState(0, TextureStageState::ColorArg2, toValue(TextureArg::Diffuse));
    device.setTextureStageState(0, TextureStageState::AlphaOp, toValue(TextureOp::Modulate));
    device.setTextureStageState(0, TextureStageState::AlphaArg1, toValue(TextureArg::Texture));
    device.setTextureStageState(0, TextureStageState::AlphaArg2, toValue(TextureArg::Diffuse));
    device.setTexture(0, &texture);
    device.setTexture(1, nullptr);
    device.setRenderState(RenderState::DestBlend, toValue(Blend::InvSrcAlpha));
    device.setRenderState(RenderState::SrcBlend, toValue(Blend::SrcAlpha));
    device.setRenderState(RenderState::AlphaBlendEnable, 1);
    device.drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
}

// Shared by the null and the GL benchmarks, so both time the same calls. The buffer and the
// texture are made once, before the first counter reading, so their creation is neither timed nor
// counted as state changes.
void frame(benchmark::State& state, Device& device, int quads) {
    auto buffer = device.createVertexBuffer(128, kUsageWriteOnly, kFvfScreen, Pool::Managed);
    auto texture = device.createTexture(64, 64, 1, Format::A8R8G8B8);
    const DeviceCounters before = device.counters();
    for (auto _ : state) {
        device.beginScene();
        device.clear(kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
        for (int i = 0; i < quads; ++i) {
            // Nine columns of 64 pixels, then back to the left edge: quad 8 starts at x = 512 and
            // ends at 576, inside the 640 wide screen, and quad 9 is at 0 again. Quads in the same
            // column overlap, as y does not change.
            drawQuad(device, *buffer, *texture, static_cast<float>(i % 9) * 64);
        }
        device.endScene();
        device.present();
    }
    const DeviceCounters after = device.counters();
    // The difference covers the whole run, and kAvgIterations divides it by the number of
    // iterations: 3000 changes over 100 frames are reported as 30.
    state.counters["glStateChanges/frame"] =
        benchmark::Counter(static_cast<double>(after.stateChanges - before.stateChanges),
                           benchmark::Counter::kAvgIterations);
}

void NullDeviceImageQuads(benchmark::State& state) {
    DisplayMode mode;
    mode.width = 640;
    mode.height = 480;
    NullDevice device(mode);
    frame(state, device, static_cast<int>(state.range(0)));
}
BENCHMARK(NullDeviceImageQuads)->Arg(1)->Arg(32);

void GlDeviceImageQuads(benchmark::State& state) {
    if (!bench::startHeadlessPlatform()) {
        state.SkipWithError("cannot start the platform");
        return;
    }
    // The backend is chosen before createDevice, which takes no backend argument of its own.
    selectBackend(Backend::OpenGl);
    setStateCaching(state.range(1) != 0);
    auto device = createDevice(nullptr, true);
    if (!device) {
        state.SkipWithError(lastError().c_str());
        return;
    }
    frame(state, *device, static_cast<int>(state.range(0)));
    // The caching switch takes no device, so it would outlive this one. Turning it back on keeps
    // the uncached run from affecting the benchmarks that follow in the same process.
    setStateCaching(true);
}
// Args follow the order of the names: range(0) is the number of quads, range(1) whether caching is
// on. Both runs draw 32 quads, so their state changes can be compared directly.
BENCHMARK(GlDeviceImageQuads)->ArgNames({"quads", "caching"})->Args({32, 1})->Args({32, 0});

// Meshes lit per pixel as a glTF scene draws them: one light, then per mesh its own world
// matrix and material (what changes between draws) over one shared buffer.
void GlDevicePixelLitMeshes(benchmark::State& state) {
    if (!bench::startHeadlessPlatform()) {
        state.SkipWithError("cannot start the platform");
        return;
    }
    selectBackend(state.range(0) ? Backend::OpenGlEs : Backend::OpenGl);
    auto device = createDevice(nullptr, true);
    if (!device) {
        state.SkipWithError(lastError().c_str());
        return;
    }
    // A 2 × 2 square in strip order, each vertex with position, normal and texture coordinates.
    // The normals point to -z, towards both the light at z = -2 and the camera at z = -10; turned
    // the other way, the squares would get no diffuse light.
    const MeshVertex corners[4] = {{-1, 1, 0, 0, 0, -1, 0, 0},
                                   {1, 1, 0, 0, 0, -1, 1, 0},
                                   {-1, -1, 0, 0, 0, -1, 0, 1},
                                   {1, -1, 0, 0, 0, -1, 1, 1}};
    auto buffer =
        device->createVertexBuffer(sizeof corners, kUsageWriteOnly, kFvfMesh, Pool::Default);
    void* data = nullptr;
    // A size of 0 stands for the whole buffer, as in Direct3D, and the copy below relies on that
    // because it writes all four vertices.
    if (!buffer || !buffer->lock(0, 0, &data)) {
        state.SkipWithError("cannot make the vertex buffer");
        return;
    }
    std::memcpy(data, corners, sizeof corners);
    buffer->unlock();
    Light light;
    light.type = LightType::Point;
    light.diffuse = light.specular = {4, 4, 4, 1};
    light.position = {0, 0, -2};
    light.range = 20;
    const int meshes = static_cast<int>(state.range(1));
    // Everything a frame depends on is set inside the lambda, camera and light included, so the
    // warm-up call and the timed calls do exactly the same work. It captures by reference and must
    // not outlive this function.
    auto frame = [&] {
        device->beginScene();
        device->clear(kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
        device->setTransform(TransformState::View, lookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0}));
        device->setTransform(TransformState::Projection,
                             perspectiveFovLH(1.0f, 640.0f / 480.0f, 1, 100));
        device->setLight(0, light);
        device->lightEnable(0, true);
        device->setRenderState(RenderState::PixelLighting, 1);
        device->setRenderState(RenderState::SpecularEnable, 1);
        device->setVertexShader(kFvfMesh);
        device->setStreamSource(0, buffer.get(), 32);
        for (int i = 0; i < meshes; ++i) {
            // A grid of 8 columns and 6 rows: x runs from -4 to 3 and y from -3 to 2. Mesh 47
            // lands at (3, 2), so 48 meshes fill the grid exactly, and a mesh 48 would fall on top
            // of mesh 0.
            device->setTransform(
                TransformState::World,
                translation(static_cast<float>(i % 8) - 4, static_cast<float>(i / 8 % 6) - 3, 0));
            Material material;
            // Red runs from 0.2 in the first column to 0.9 in the last, so two meshes drawn one
            // after the other never share a material and each setMaterial brings a new value.
            material.diffuse = {0.2f + 0.1f * (i % 8), 0.5f, 0.8f, 1};
            material.specular = {1, 1, 1, 1};
            material.power = 16;
            device->setMaterial(material);
            device->drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
        }
        device->endScene();
        device->present();
    };
    // The driver compiles the program's machine code at the first draw, with allocations of
    // its own.
    frame();
    const DeviceCounters before = device->counters();
    // Read last before the loop, and read first after it, so that whatever the two counters()
    // calls do stays out of the count.
    const long allocations = bench::allocationCount();
    for (auto _ : state) {
        frame();
    }
    const long allocated = bench::allocationCount() - allocations;
    const DeviceCounters after = device->counters();
    state.counters["glStateChanges/frame"] =
        benchmark::Counter(static_cast<double>(after.stateChanges - before.stateChanges),
                           benchmark::Counter::kAvgIterations);
    // A plain total over all iterations, not an average, so one allocation in a single frame still
    // shows up instead of being divided away.
    state.counters["allocations"] = static_cast<double>(allocated);
}
BENCHMARK(GlDevicePixelLitMeshes)->ArgNames({"es", "meshes"})->Args({0, 48})->Args({1, 48});

}  // namespace
