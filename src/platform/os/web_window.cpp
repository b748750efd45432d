// The web platform's window system: none yet (web_platform.cpp opens no video), so window.cpp
// makes no surfaces and its queue alone carries the messages.
#include <unistd.h>

#include "platform/os/os_state.h"

namespace os::detail {

void* createSurface(Window&, std::string_view, std::string& error) {
    error = "this build has no window system";
    return nullptr;
}

void showSurface(Window&) {}

void setSurfaceResizable(Window&, bool) {}

void destroySurface(Window& window) {
    window.surface = nullptr;
}

// Nothing posts from outside; a short sleep keeps a waiting loop from spinning.
void pumpSystemEvents(bool wait) {
    if (wait) {
        usleep(5000);
    }
}

}  // namespace os::detail
