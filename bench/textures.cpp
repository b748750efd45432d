// Memory of a texture made from a large picture: one 8192 x 8192 PNG (a few hundred KB on disk)
// as an image layer takes it (one 32-bit level) and as a 3DS material does (the mip chain), on
// the null device (the texture's own memory only) and on the GL and shader devices (with the
// driver's copy).
// The figure is how far the process's peak memory rose while the texture was made, beside the
// size of the texture's levels.
//
//   cmake -B build -DNUPPELIKO_BENCH=ON && cmake --build build && build/bench/bench_textures

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/backend.h"
#include "platform/gfx/image_texture.h"
#include "platform/gfx/png_writer.h"
#include "support/peak_memory.h"
#include "support/platform.h"

namespace {

constexpr int kSide = 8192;

// Written once per run: broad bands of colour, which deflate packs into a small file.
const std::string& largePng() {
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("nuppeliko-bench-large-" + std::to_string(::getpid()) + ".png"))
                                     .string();
        std::vector<std::uint32_t> argb(size_t{kSide} * kSide);
        for (size_t y = 0; y < kSide; ++y) {
            for (size_t x = 0; x < kSide; ++x) {
                argb[y * kSide + x] = 0xFF000000u | static_cast<std::uint32_t>(x / 512) << 20 |
                                      static_cast<std::uint32_t>(y / 512) << 4;
            }
        }
        return gfx::writePng(file, kSide, kSide, argb.data()) ? file : std::string();
    }();
    return path;
}

void peakOfOneTexture(benchmark::State& state, gfx::Backend backend, bool mipmapped) {
    const std::string& path = largePng();
    if (path.empty() || !bench::startHeadlessPlatform()) {
        state.SkipWithError("no picture or no platform");
        return;
    }
    gfx::selectBackend(backend);
    auto device = gfx::createDevice(nullptr, true);
    if (!device) {
        state.SkipWithError(gfx::lastError().c_str());
        return;
    }
    gfx::TextureFileRequest request;
    request.format = gfx::Format::A8R8G8B8;
    request.mipmapped = mipmapped;
    double peak = 0;
    double own = 0;
    for (auto _ : state) {
        const double before = bench::resetPeakMemory();
        std::string reason;
        auto texture = gfx::createTextureFromFile(*device, path, request, nullptr, reason);
        if (!texture) {
            state.SkipWithError(reason.c_str());
            break;
        }
        peak = std::max(peak, bench::peakMemoryAbove(before));
        own = 0;
        for (std::uint32_t level = 0; level < texture->levelCount(); ++level) {
            gfx::SurfaceDesc desc;
            if (texture->levelDesc(level, desc)) {
                own += desc.size;
            }
        }
    }
    state.counters["peak_bytes"] = peak;
    state.counters["texture_bytes"] = own;
}

const bool registered = [] {
    struct Case {
        const char* name;
        gfx::Backend backend;
        bool mipmapped;
    };
    for (const Case& c : {Case{"one 32-bit level, null device", gfx::Backend::Null, false},
                          Case{"32-bit mip chain, null device", gfx::Backend::Null, true},
                          Case{"one 32-bit level, GL device", gfx::Backend::OpenGl, false},
                          Case{"32-bit mip chain, GL device", gfx::Backend::OpenGl, true},
                          Case{"one 32-bit level, shader device", gfx::Backend::OpenGlEs, false},
                          Case{"32-bit mip chain, shader device", gfx::Backend::OpenGlEs, true}}) {
        const std::string name =
            std::string("texture from an 8192 x 8192 PNG, peak memory/") + c.name + "/ours";
        benchmark::RegisterBenchmark(
            name.c_str(),
            [c](benchmark::State& state) { peakOfOneTexture(state, c.backend, c.mipmapped); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
