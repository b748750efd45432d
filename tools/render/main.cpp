// nuppeliko-render: plays a production headless with a fixed-step clock and writes its frames.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/gfx/backend.h"
#include "platform/os/platform.h"
#include "render_options.h"
#include "render_run.h"
#include "stop_request.h"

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
    // A reader that went away or a file past its size limit are write errors to report, not
    // signals that end the run before the temporary files are cleared away.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    catchStopSignals();
    if (!options.outputDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.outputDir, ec);
        options.outputDir = std::filesystem::absolute(options.outputDir).string();
    }
    for (std::string* path : {&options.audioPath, &options.videoPath}) {
        if (!path->empty()) {
            *path = std::filesystem::absolute(*path).string();
        }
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
    if (options.device == "gles") {
        gfx::selectBackend(gfx::Backend::OpenGlEs);
    } else if (options.device == "null") {
        gfx::selectBackend(gfx::Backend::Null);
    }
    const int status = render(options);
    os::stop();
    if (const int signal = stopSignal()) {
        std::fprintf(stderr, "nuppeliko-render: stopped by %s: unfinished files removed\n",
                     stopSignalName(signal));
        return 128 + signal;
    }
    return status;
}
