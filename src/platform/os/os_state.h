#pragma once
// Private to the os service: state shared between its files.

#include <string>
#include <string_view>

#include "platform/os/message_box.h"
#include "platform/os/platform.h"

struct SDL_Window;

namespace os {

struct WindowClass;

// A window of the queue (window.cpp). Its surface is the window system's own window, kept by the
// window system's file; null on a headless platform and for message windows.
struct Window {
    WindowClass* windowClass = nullptr;
    void* surface = nullptr;
    int x = 0, y = 0, width = 0, height = 0;  // outer place and size, as asked for
    bool fullscreen = false;                  // covers the screen in the full-screen mode
};

}  // namespace os

namespace os::detail {

struct State {
    Config config;
    bool started = false;
    bool videoOpen = false;  // the window system is open (SDL video, or the web page's canvas)
    // The clock moves only through setClock even with a window system open: the web page's
    // fixed step, advanced by each presented frame.
    bool fixedClock = false;
};

State& state();

// Pumps the other event pumps and the window system into the message queue (window.cpp).
void pumpEvents(bool wait);
// True while the window exists (window.cpp).
bool alive(const Window* window);

// The window system behind the windows; one file implements it (sdl_window.cpp on the desktop).
// createSurface makes the hidden surface of a new window, in full screen when a full-screen mode
// was asked for; null, with `error` set, when the system refuses.
void* createSurface(Window& window, std::string_view title, std::string& error);
void showSurface(Window& window);
void setSurfaceResizable(Window& window, bool resizable);
bool setSystemClipboard(const std::string& text);
void destroySurface(Window& window);
// Delivers the window system's pending events through postMessage; with `wait`, waits a short
// while for one first (the other pumps need polling too, so the wait is bounded).
void pumpSystemEvents(bool wait);

// The window system's own modal box (sdl_message_box.cpp on the desktop); false when it cannot
// show one.
bool showSystemMessageBox(std::string_view text, std::string_view caption, Buttons buttons,
                          Icon icon, Answer& answer);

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
