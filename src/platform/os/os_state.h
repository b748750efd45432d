#pragma once
// Private to the os service: state shared between its files.

#include "platform/os/platform.h"

namespace os::detail {

struct State {
    Config config;
    bool started = false;
    bool videoOpen = false;  // SDL video is initialised (desktop only)
};

State& state();

// Pumps window-system events into the message queue (window.cpp).
void pumpEvents(bool wait);

// Applies a full-screen mode to a new window (display_mode.cpp); true when it is in that mode.
struct FullscreenRequest {
    bool active = false;
    int width = 0, height = 0, bitsPerPixel = 0;
};
const FullscreenRequest& fullscreenRequest();

}  // namespace os::detail
