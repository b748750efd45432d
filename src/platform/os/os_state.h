#pragma once
// Private to the os service: state shared between its files.

#include "platform/os/platform.h"

struct SDL_Window;

namespace os::detail {

struct State {
    Config config;
    bool started = false;
    bool videoOpen = false;  // SDL video is initialised (desktop only)
};

State& state();

// Pumps window-system events into the message queue (window.cpp).
void pumpEvents(bool wait);

// The window system paints the window black wherever it is uncovered before the program has
// drawn there (while textures load, while an error box is up): without a background of its own
// an X11 window shows whatever was behind it. Nothing elsewhere (x11_window.cpp).
void paintBlackWhenUncovered(SDL_Window* window);

// Applies a full-screen mode to a new window (display_mode.cpp); true when it is in that mode.
struct FullscreenRequest {
    bool active = false;
    int width = 0, height = 0, bitsPerPixel = 0;
};
const FullscreenRequest& fullscreenRequest();

}  // namespace os::detail
