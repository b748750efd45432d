#include "app/entry.h"

#include <cstdio>
#include <string>

#include "app/demo.h"
#include "app/setup_dialog.h"
#include "app/startup.h"
#include "platform/os/platform.h"
#include "platform/os/window.h"

namespace {

// Takes messages without waiting; draws a frame whenever there is none. Ends right after the quit
// message has been taken and dispatched.
void messageLoop(Demo& demo) {
    os::Message message;
    for (;;) {
        if (os::peekMessage(message)) {
            os::translateMessage(message);
            os::dispatchMessage(message);
            if (message.id == os::kMessageQuit) {
                return;
            }
        } else {
            demo.frame();
        }
    }
}

int play() {
    Demo demo;
    // "Abort" or closing the dialog ends the program quietly; a dialog that could not be shown
    // is a failed start-up.
    SetupDialog setup;
    if (!setup.run(demo.width, demo.height, demo.bpp, demo.windowed, demo.noSound)) {
        return setup.failed ? 1 : 0;
    }
    if (!startProduction(demo)) {
        return 1;
    }
    messageLoop(demo);
    return 0;
}

}  // namespace

int runPlayer() {
    std::string error;
    if (!os::start(os::Config{}, error)) {
        std::fprintf(stderr, "nuppeliko: %s\n", error.c_str());
        return 1;
    }
    const int status = play();
    os::stop();
    return status;
}
