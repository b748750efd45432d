// The device's cost per frame: an image quad's states and draw, on the null device (the engine's
// own work) and on the GL device headless with and without state caching (what reaches GL).
//
//   cmake -B build -DNUPPELIKO_BENCH=ON && cmake --build build && build/bench/bench_device

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/gfx/backend.h"
#include "platform/gfx/null_device.h"
#include "support/platform.h"

namespace {

using namespace gfx;

// One image quad as the image layer draws it: fill the shared buffer, set its states, draw.
void drawQuad(Device& device, VertexBuffer& buffer, Texture& texture, float x) {
    // The 128 bytes are four vertices of 32 bytes, the same stride that setStreamSource gets
    // below. When the lock fails the states and the draw still run, on whatever the buffer holds,
    // so the frame keeps its number of device calls.
    void* data = nullptr;
    if (buffer.lock(0, 128, &data)) {
        auto* v = static_cast<ScreenVertex*>(data);
        // Corners go top left, top right, bottom left, bottom right, as a strip needs: vertices
        // 0-1-2 and 1-2-3 make the two triangles. The colour's alpha is 0x80, about half, and the
        // Modulate stages below multiply it with the texture.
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
    // Blending goes off here and on again before the draw. From the second quad on the other state
    // calls repeat values already set, so this is the one state whose value changes, twice a quad.
    device.setRenderState(RenderState::AlphaBlendEnable, 0);
    device.setTextureStageState(1, TextureStageState::ColorOp, toValue(TextureOp::Disable));
    device.setTextureStageState(1, TextureStageState::AlphaOp, toValue(TextureOp::Disable));
    device.setRenderState(RenderState::AlphaTestEnable, 0);
    device.setTextureStageState(0, TextureStageState::MipFilter, toValue(TextureFilter::None));
    device.setTextureStageState(0, TextureStageState::MinFilter, toValue(TextureFilter::Point));
    device.setTextureStageState(0, TextureStageState::MagFilter, toValue(TextureFilter::Point));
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

void frame(benchmark::State& state, Device& device, int quads) {
    auto buffer = device.createVertexBuffer(128, kUsageWriteOnly, kFvfScreen, Pool::Managed);
    auto texture = device.createTexture(64, 64, 1, Format::A8R8G8B8);
    // Read after the buffer and the texture exist, so the difference at the end leaves out what
    // creating them changed.
    const DeviceCounters before = device.counters();
    for (auto _ : state) {
        device.beginScene();
        device.clear(kClearTarget | kClearZBuffer, 0xFF000000, 1.0f, 0);
        for (int i = 0; i < quads; ++i) {
            // x runs from 0 to 512 in steps of 64 and starts again at the tenth quad, so the right
            // edge stays at 576 or less, inside a width of 640.
            drawQuad(device, *buffer, *texture, static_cast<float>(i % 9) * 64);
        }
        device.endScene();
        device.present();
    }
    const DeviceCounters after = device.counters();
    // kAvgIterations divides the total by the number of frames: 6400 changes over 100 frames show
    // as 64.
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
// One quad against 32 separates the fixed cost of a frame from the cost of each quad.
BENCHMARK(NullDeviceImageQuads)->Arg(1)->Arg(32);

void GlDeviceImageQuads(benchmark::State& state) {
    if (!bench::startHeadlessPlatform()) {
        state.SkipWithError("cannot start the platform");
        return;
    }
    selectBackend(Backend::OpenGl);
    setStateCaching(state.range(1) != 0);
    auto device = createDevice(nullptr, true);
    if (!device) {
        state.SkipWithError(lastError().c_str());
        return;
    }
    frame(state, *device, static_cast<int>(state.range(0)));
    // The switch is set without naming a device, so a later run in this process would inherit it;
    // caching goes back on after a run with 0.
    setStateCaching(true);
}
BENCHMARK(GlDeviceImageQuads)->ArgNames({"quads", "caching"})->Args({32, 1})->Args({32, 0});

}  // namespace
