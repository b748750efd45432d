#include "platform/os/display_mode.h"

#include <SDL.h>

#include "platform/os/os_state.h"

namespace os {

namespace {

detail::FullscreenRequest request;

int bitsOf(Uint32 format) {
    const int bytes = SDL_BYTESPERPIXEL(format);
    return bytes >= 4 ? 32 : bytes == 3 ? 24 : 16;
}

bool depthMatches(int wanted, Uint32 format) {
    return wanted == 0 || wanted == bitsOf(format) ||
           wanted == static_cast<int>(SDL_BITSPERPIXEL(format));
}

}  // namespace

namespace detail {
const FullscreenRequest& fullscreenRequest() {
    return request;
}
}  // namespace detail

DisplayMode currentDisplayMode() {
    const auto& s = detail::state();
    DisplayMode mode;
    if (request.active) {
        mode.width = request.width;
        mode.height = request.height;
        mode.bitsPerPixel = request.bitsPerPixel ? request.bitsPerPixel : 32;
        return mode;
    }
    if (!s.videoOpen) {
        mode.width = s.config.desktopWidth;
        mode.height = s.config.desktopHeight;
        mode.bitsPerPixel = s.config.desktopBitsPerPixel;
        return mode;
    }
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        mode.width = desktop.w;
        mode.height = desktop.h;
        mode.bitsPerPixel = bitsOf(desktop.format);
    }
    return mode;
}

// A mode counts only when the display lists it exactly: SDL would report success for a mode it
// cannot set and keep the desktop size (Xvfb does this), which is a failure here.
bool changeToFullscreenMode(int width, int height, int bitsPerPixel) {
    const auto& s = detail::state();
    bool offered = false;
    if (!s.videoOpen) {
        offered = width == s.config.desktopWidth && height == s.config.desktopHeight &&
                  (bitsPerPixel == 0 || bitsPerPixel == s.config.desktopBitsPerPixel);
    } else {
        const int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count && !offered; ++i) {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height &&
                depthMatches(bitsPerPixel, mode.format)) {
                offered = true;
            }
        }
    }
    if (!offered) {
        return false;
    }
    request.active = true;
    request.width = width;
    request.height = height;
    request.bitsPerPixel = bitsPerPixel;
    return true;
}

void restoreDisplayMode() {
    request = detail::FullscreenRequest{};
}

void showCursor(bool show) {
    if (detail::state().videoOpen) {
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
}

}  // namespace os
