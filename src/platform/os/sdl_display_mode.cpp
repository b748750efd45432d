#include <SDL.h>

#include "platform/os/display_system.h"

namespace os::detail {

namespace {

int bitsOf(Uint32 format) {
    const int bytes = SDL_BYTESPERPIXEL(format);
    return bytes >= 4 ? 32 : bytes == 3 ? 24 : 16;
}

bool depthMatches(int wanted, Uint32 format) {
    return wanted == 0 || wanted == bitsOf(format) ||
           wanted == static_cast<int>(SDL_BITSPERPIXEL(format));
}

}  // namespace

bool systemDesktopMode(DisplayMode& mode) {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        return false;
    }
    mode.width = desktop.w;
    mode.height = desktop.h;
    mode.bitsPerPixel = bitsOf(desktop.format);
    return true;
}

// SDL would report success for a mode it cannot set and keep the desktop size (Xvfb does
// this), so only the modes it lists count.
bool systemOffersMode(int width, int height, int bitsPerPixel) {
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height &&
            depthMatches(bitsPerPixel, mode.format)) {
            return true;
        }
    }
    return false;
}

void showSystemCursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace os::detail
