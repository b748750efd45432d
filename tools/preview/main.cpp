// nuppeliko-preview: plays a production in a window for the people who make it, with time
// control, live reload and errors on the picture.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/os/platform.h"
#include "platform/os/window.h"
#include "preview.h"
#include "preview_options.h"

namespace {

int run(const PreviewOptions& options) {
    Preview preview;
    if (!preview.start(options)) {
        return 1;
    }
    os::Message message;
    for (;;) {
        if (os::peekMessage(message)) {
            preview.takeMessage(message);
            os::dispatchMessage(message);  // Escape and closing the window quit
            if (message.id == os::kMessageQuit) {
                return 0;
            }
        } else {
            preview.step();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    PreviewOptions options;
    bool help = false;
    std::string error;
    if (!parsePreviewOptions(argc, argv, options, help, error)) {
        std::fprintf(stderr, "nuppeliko-preview: %s\n%s", error.c_str(), kPreviewUsage);
        return 2;
    }
    if (help) {
        std::fputs(kPreviewUsage, stdout);
        return 0;
    }
    if (chdir(options.productionDir.c_str()) != 0) {
        const char* reason = errno == ENOENT ? "no such folder" : std::strerror(errno);
        std::fprintf(stderr, "nuppeliko-preview: %s: %s\n", options.productionDir.c_str(), reason);
        return 2;
    }
    // The picture area is the mode's size, the window manager's frame round it.
    os::Config config;
    config.clientSizedWindows = true;
    if (!os::start(config, error)) {
        std::fprintf(stderr, "nuppeliko-preview: %s\n", error.c_str());
        return 1;
    }
    const int status = run(options);
    os::stop();
    return status;
}
