// nuppeliko-render: plays a production headless with a fixed-step clock and writes its frames.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/demo.h"
#include "app/startup.h"
#include "frame_writer.h"
#include "platform/audio/offline.h"
#include "platform/os/clock.h"
#include "platform/os/platform.h"
#include "platform/os/window.h"
#include "render_options.h"

namespace {

// Timer::start ran at clock 0 with the origin lowered by the start second, so the clock reads
// (T - start) seconds when the timeline is at T.
void setTimelineTime(const Demo& demo, double t) {
    os::setClock((t - demo.startTime) * 1000.0);
}

// The soundtrack's frame that goes with timeline time t: the music started at the start second.
std::int64_t soundFrame(const Demo& demo, double t) {
    return std::llround((t - demo.startTime) * audio::kMixRate);
}

// Dispatches what the frame posted; true once the quit request was among it.
bool takeMessages() {
    bool quit = false;
    os::Message message;
    while (os::peekMessage(message)) {
        os::dispatchMessage(message);
        quit = quit || message.id == os::kMessageQuit;
    }
    return quit;
}

class Renderer {
  public:
    Renderer(Demo& d, const RenderOptions& o) : demo(d), options(o), writer(*d.display) {}

    bool frameAt(double t) {
        setTimelineTime(demo, t);
        demo.frame();
        const bool quit = takeMessages();
        if (!options.outputDir.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%06d.png", count);
            if (!writer.write(options.outputDir + name)) {
                std::fprintf(stderr, "nuppeliko-render: cannot write %s%s\n",
                             options.outputDir.c_str(), name);
                failed = true;
            }
        }
        ++count;
        return quit;
    }

    Demo& demo;
    const RenderOptions& options;
    FrameWriter writer;
    int count = 0;
    bool failed = false;
};

int render(const RenderOptions& options) {
    Demo demo;
    demo.width = options.modeWidth;
    demo.height = options.modeHeight;
    demo.bpp = options.bpp;
    demo.windowed = !options.fullscreen;
    demo.noSound = options.noSound;
    os::setClock(0.0);
    if (!startProduction(demo)) {
        return 1;
    }
    Renderer renderer(demo, options);
    if (!options.at.empty()) {
        if (!options.audioPath.empty()) {
            std::fprintf(stderr,
                         "nuppeliko-render: --audio needs a range (--from, --to), not --at\n");
            return 2;
        }
        for (double t : options.at) {
            renderer.frameAt(t);
        }
        return renderer.failed ? 1 : 0;
    }
    const double from = options.hasFrom ? options.from : demo.startTime;
    const double to = options.hasTo ? options.to : demo.endTime;
    if (!options.hasTo && demo.endTime == 9999999) {
        std::fprintf(stderr, "nuppeliko-render: the script has no end: give --to\n");
        return 2;
    }
    // The soundtrack is mixed in step with the pictures: after each frame, up to the next one.
    const bool withSound = !options.audioPath.empty();
    std::string error;
    if (withSound && !audio::beginCapture(options.audioPath, error, soundFrame(demo, from))) {
        std::fprintf(stderr, "nuppeliko-render: %s\n", error.c_str());
        return 1;
    }
    // Times are counted, not summed, so the last frame lands on --to when it is on the grid.
    for (long i = 0;; ++i) {
        const double t = from + static_cast<double>(i) / options.fps;
        if (t > to + 1e-9) {
            break;
        }
        const bool quit = renderer.frameAt(t);
        if (withSound) {
            audio::captureUntil(soundFrame(demo, from + static_cast<double>(i + 1) / options.fps));
        }
        if (quit) {
            break;
        }
    }
    if (withSound && !audio::endCapture(error)) {
        std::fprintf(stderr, "nuppeliko-render: %s: %s\n", options.audioPath.c_str(),
                     error.c_str());
        return 1;
    }
    return renderer.failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    RenderOptions options;
    bool help = false;
    std::string error;
    if (!parseRenderOptions(argc, argv, options, help, error)) {
        std::fprintf(stderr, "nuppeliko-render: %s\n%s", error.c_str(), kRenderUsage);
        return 2;
    }
    if (help) {
        std::fputs(kRenderUsage, stdout);
        return 0;
    }
    if (!options.outputDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.outputDir, ec);
        options.outputDir = std::filesystem::absolute(options.outputDir).string();
    }
    if (!options.audioPath.empty()) {
        options.audioPath = std::filesystem::absolute(options.audioPath).string();
    }
    if (chdir(options.productionDir.c_str()) != 0) {
        std::fprintf(stderr, "nuppeliko-render: cannot enter %s\n", options.productionDir.c_str());
        return 2;
    }
    os::Config config;
    config.headless = true;
    config.desktopWidth = options.desktopWidth;
    config.desktopHeight = options.desktopHeight;
    if (!os::start(config, error)) {
        std::fprintf(stderr, "nuppeliko-render: %s\n", error.c_str());
        return 1;
    }
    const int status = render(options);
    os::stop();
    return status;
}
