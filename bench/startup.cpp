// Start-up to the first frame of the bundled production, headless on the GL device: reading the
// script, loading its scenes and pictures, preparing the layers, drawing and presenting the first
// frame. The platform itself is started once, before the first measurement.
//
//   cmake -B build -DNUPPELIKO_BENCH=ON && cmake --build build && build/bench/bench_startup

#include <benchmark/benchmark.h>
#include <memory>

#include "app/demo.h"
#include "platform/gfx/backend.h"
#include "platform/os/window.h"
#include "support/platform.h"

namespace {

void startToFirstFrame(benchmark::State& state) {
    gfx::selectBackend(gfx::Backend::OpenGl);
    for (auto _ : state) {
        auto demo = std::make_unique<Demo>();
        if (!bench::startBundledProduction(*demo)) {
            state.SkipWithError("the bundled production did not start");
            break;
        }
        demo->frame();
        state.PauseTiming();
        os::Message message;
        while (os::peekMessage(message)) {
        }
        demo.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(startToFirstFrame)
    ->Name("start-up to the first frame/bundled production, headless GL")
    ->Unit(benchmark::kMillisecond);

}  // namespace
