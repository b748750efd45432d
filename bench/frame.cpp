// A whole frame of the bundled production (image layers and the scene layer, through Demo::frame)
// on the null device: the engine's own cost per frame. The "allocations" counter must stay 0.
//
//   cmake -B build -DNUPPELIKO_BENCH=ON && cmake --build build && build/bench/bench_frame

#include <benchmark/benchmark.h>
#include "app/demo.h"
#include "platform/gfx/backend.h"
#include "platform/os/clock.h"
#include "platform/os/window.h"
#include "support/allocations.h"
#include "support/platform.h"

namespace {

void productionFrame(benchmark::State& state, double from) {
    gfx::selectBackend(gfx::Backend::Null);
    {
        Demo demo;
        if (!bench::startBundledProduction(demo)) {
            state.SkipWithError("the bundled production did not start");
            return;
        }
        double t = from;
        os::Message message;
        const long before = bench::allocationCount();
        for (auto _ : state) {
            os::setClock(t * 1000.0);
            demo.frame();
            t += 1.0 / 60.0;
            if (t > demo.endTime - 1) {
                t = from;
            }
        }
        state.counters["allocations"] = static_cast<double>(bench::allocationCount() - before);
        while (os::peekMessage(message)) {
        }
    }
}

BENCHMARK_CAPTURE(productionFrame, title_and_flares, 4.0)
    ->Name("whole frame, null device/bundled production from 4 s: title and flares");
BENCHMARK_CAPTURE(productionFrame, scene_and_flares, 14.0)
    ->Name("whole frame, null device/bundled production from 14 s: scene and flares");

}  // namespace
