#include "platform/os/platform.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/os/os_state.h"

namespace os {

void resetClockOrigin();  // clock.cpp

namespace {

const char* envOrNull(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// With no usable display SDL would fall back silently to its offscreen driver: a user who expects
// a window must hear that there is no display instead, so the driver is chosen here.
bool openVideo(std::string& error) {
    const char* driver = nullptr;
    if (envOrNull("DISPLAY")) {
        driver = "x11";
    } else if (envOrNull("WAYLAND_DISPLAY")) {
        driver = "wayland";
    } else {
        error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open the display (") + driver + "): " + SDL_GetError();
        return false;
    }
    return true;
}

}  // namespace

bool start(const Config& config, std::string& error) {
    auto& s = detail::state();
    s.config = config;
    resetClockOrigin();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(0) != 0) {
        error = std::string("cannot start SDL: ") + SDL_GetError();
        return false;
    }
    if (!config.headless) {
        if (!openVideo(error)) {
            return false;
        }
        s.videoOpen = true;
    }
    s.started = true;
    return true;
}

void stop() {
    auto& s = detail::state();
    if (s.videoOpen) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        s.videoOpen = false;
    }
    if (s.started) {
        SDL_Quit();
        s.started = false;
    }
}

const Config& config() {
    return detail::state().config;
}

}  // namespace os
