// Frames of the bundled production at 640 × 480 through the renderer's PNG output against the
// same frames discarded: writing should run at least at 0.7 × the rate of discarding on a
// machine with 8 or more cores (each frame is read back while the next one is drawn, and the
// compression runs on worker threads).
// The same frames as an H.264 video through ffmpeg, with a silent soundtrack.
//
//   cmake -B build -DNUPPELIKO_BENCH=ON && cmake --build build && build/bench/bench_frame_output

#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/demo.h"
#include "display/display.h"
#include "platform/gfx/device.h"
#include "platform/gfx/png_writer.h"
#include "platform/os/clock.h"
#include "platform/os/window.h"
#include "render/frame_queue.h"
#include "render/png_frames.h"
#include "render/video_encoder.h"
#include "support/platform.h"

namespace {

// Frames are written under 100 names in turn, so the disk holds at most 100 of them.
constexpr int kNames = 100;

enum class Output {
    kDiscarded,
    kPngWorkers,     // the renderer's output: fast PNG on worker threads
    kPngReadAtOnce,  // the same with each frame read back before the next is drawn
    kPngMainThread,  // libpng's default compression on the rendering thread, for comparison
    kVideo,          // the renderer's video through ffmpeg
};

// The renderer's video encoder with a silent soundtrack, written ahead on a thread of its own as
// the renderer writes the real one, so that ffmpeg has sound whenever it asks for it.
class SilentVideo {
  public:
    bool open(const std::string& path, int width, int height, std::string& error) {
        if (!encoder.open(path, {.width = width, .height = height}, error)) {
            return false;
        }
        sound = std::thread([this] {
            const std::vector<std::int16_t> silence(2 * 1470);  // 1/30 s of stereo
            while (!stop && encoder.writeSound(silence.data(), 1470)) {
            }
        });
        return true;
    }
    // As the renderer does, on a thread of its own through a queue of three frames.
    bool write(std::vector<std::uint32_t>& pixels) { return frames.push(pixels); }
    bool finish(std::string& error) {
        frames.finish(true);
        encoder.endFrames();
        stop = true;
        sound.join();
        return encoder.finish(error);
    }

  private:
    VideoEncoder encoder;
    FrameQueue frames{
        [this](const std::vector<std::uint32_t>& p) { return encoder.writeFrame(p.data()); }, 3};
    std::thread sound;
    std::atomic<bool> stop{false};
};

// `target`: for the table, how fast ours must be against this run (0: no target).
void productionFrames(benchmark::State& state, Output output, double target) {
    const std::string folder =
        std::filesystem::temp_directory_path() / ("bench-frames-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        Demo demo;
        if (!bench::startBundledProduction(demo)) {
            state.SkipWithError("the bundled production did not start");
            return;
        }
        gfx::Device& device = *demo.display->device();
        const gfx::SurfaceDesc desc = device.backBufferDesc();
        std::unique_ptr<PngFrames> frames;
        if (output == Output::kPngWorkers || output == Output::kPngReadAtOnce) {
            frames = std::make_unique<PngFrames>(folder, static_cast<int>(desc.width),
                                                 static_cast<int>(desc.height));
        }
        std::string error;
        SilentVideo video;
        if (output == Output::kVideo &&
            !video.open(folder + "/frames.mp4", static_cast<int>(desc.width),
                        static_cast<int>(desc.height), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::vector<std::uint32_t> pixels;
        double t = 12.0;  // the scene, the flares and the backdrop
        int index = 0;
        os::Message message;
        for (auto _ : state) {
            os::setClock(t * 1000.0);
            demo.frame();
            // As the renderer does it, the frame before is collected once this one is drawn
            // (the first iteration has none to write), unless it is read back at once.
            bool ready = false;
            if (output == Output::kPngMainThread || output == Output::kPngReadAtOnce) {
                ready = device.readBackBuffer(pixels);
            } else if (output != Output::kDiscarded) {
                ready = device.collectReadBack(pixels);
                device.startReadBack();
            }
            if (frames && ready) {
                frames->write(index++ % kNames, pixels);
            } else if (output == Output::kVideo && ready) {
                video.write(pixels);
            } else if (output == Output::kPngMainThread) {
                gfx::writePng(folder + "/frame.png", static_cast<int>(desc.width),
                              static_cast<int>(desc.height), pixels.data());
            }
            t = t < 24.0 ? t + 1.0 / 30.0 : 12.0;
            while (os::peekMessage(message)) {
            }
        }
        if ((frames && !frames->finish(error)) ||
            (output == Output::kVideo && !video.finish(error))) {
            state.SkipWithError(error.c_str());
        }
        state.SetItemsProcessed(state.iterations());
        cpu_set_t cores;
        const int coreCount =
            sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 0;
        state.counters["cores"] = coreCount;
        if (target > 0 && coreCount >= 8) {
            state.counters["at_least"] = target;
        }
    }
    std::filesystem::remove_all(folder);
}

// In the table the renderer's output comes first and is compared with the other two.
BENCHMARK_CAPTURE(productionFrames, png_workers, Output::kPngWorkers, 0.0)
    ->Name("PNG frame output, 640 × 480/bundled production from 12 s/PNG on workers")
    ->UseRealTime()
    ->MinTime(3.0);
// PNG frames are written at least at 0.7 × the rate of discarding them.
BENCHMARK_CAPTURE(productionFrames, discarded, Output::kDiscarded, 0.7)
    ->Name("PNG frame output, 640 × 480/bundled production from 12 s/frames discarded")
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK_CAPTURE(productionFrames, png_read_at_once, Output::kPngReadAtOnce, 0.0)
    ->Name(
        "PNG frame output, 640 × 480/bundled production from 12 s/PNG on workers, read back at "
        "once")
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK_CAPTURE(productionFrames, png_default_main_thread, Output::kPngMainThread, 0.0)
    ->Name("PNG frame output, 640 × 480/bundled production from 12 s/libpng default, one thread")
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK_CAPTURE(productionFrames, video, Output::kVideo, 0.0)
    ->Name("video frame output, 640 × 480/bundled production from 12 s/H.264 through ffmpeg")
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK_CAPTURE(productionFrames, discarded, Output::kDiscarded, 0.0)
    ->Name("video frame output, 640 × 480/bundled production from 12 s/frames discarded")
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace
