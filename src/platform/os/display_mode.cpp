/*
 * Keeps one full-screen request that stands in for the current mode while it is active. No display
 * is switched here: a change checks the mode and fills in the request, fullscreenRequest() shows
 * it to other code, and a restore clears it.
 */
#include "platform/os/display_mode.h"

#include "platform/os/display_system.h"
#include "platform/os/os_state.h"

namespace os {

namespace {

detail::FullscreenRequest request;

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
        // A request with depth 0 accepts any depth; it is reported as 32 while the stored 0 stays.
        mode.bitsPerPixel = request.bitsPerPixel ? request.bitsPerPixel : 32;
        return mode;
    }
    if (!s.videoOpen) {
        mode.width = s.config.desktopWidth;
        mode.height = s.config.desktopHeight;
        mode.bitsPerPixel = s.config.desktopBitsPerPixel;
        return mode;
    }
    detail::systemDesktopMode(mode);  // left 0 × 0 when the system cannot tell
    return mode;
}

// A mode counts only when the display lists it exactly.
bool changeToFullscreenMode(int width, int height, int bitsPerPixel) {
    const auto& s = detail::state();
    // While video is closed only the configured desktop passes: at 1024 × 768 with 32 bits, depth
    // 0 or 32 is accepted and 16 refused.
    const bool offered =
        s.videoOpen ? detail::systemOffersMode(width, height, bitsPerPixel)
                    : width == s.config.desktopWidth && height == s.config.desktopHeight &&
                          (bitsPerPixel == 0 || bitsPerPixel == s.config.desktopBitsPerPixel);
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
        detail::showSystemCursor(show);
    }
}

}  // namespace os
