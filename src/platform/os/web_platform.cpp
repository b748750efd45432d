// The web platform's start. There is no window system behind it yet (the page's canvas comes
// later), so it runs headless only: the offline renderer under node.
#include "platform/os/os_state.h"

namespace os {

void resetClockOrigin();  // clock.cpp

bool start(const Config& config, std::string& error) {
    if (!config.headless) {
        error = "this build has no window system: it runs headless only";
        return false;
    }
    auto& s = detail::state();
    s.config = config;
    resetClockOrigin();
    s.started = true;
    return true;
}

void stop() {
    detail::state().started = false;
}

const Config& config() {
    return detail::state().config;
}

}  // namespace os
