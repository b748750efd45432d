// The page's display: its canvas. The mode is the canvas's size at 32 bits; any size is a
// full-screen mode, since the browser scales the canvas to the screen.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "platform/os/display_system.h"

// clang-format off
EM_JS(void, nuppeliko_web_show_cursor, (int show), {
    const canvas = document.getElementById("canvas");
    if (canvas) {
        canvas.style.cursor = show ? "" : "none";
    }
});
// clang-format on

namespace os::detail {

bool systemDesktopMode(DisplayMode& mode) {
    int width = 0, height = 0;
    if (emscripten_get_canvas_element_size("#canvas", &width, &height) !=
            EMSCRIPTEN_RESULT_SUCCESS ||
        width <= 0 || height <= 0) {
        return false;
    }
    mode.width = width;
    mode.height = height;
    mode.bitsPerPixel = 32;
    return true;
}

bool systemOffersMode(int width, int height, int bitsPerPixel) {
    return width > 0 && height > 0 && (bitsPerPixel == 0 || bitsPerPixel == 32);
}

void showSystemCursor(bool show) {
    nuppeliko_web_show_cursor(show ? 1 : 0);
}

}  // namespace os::detail
