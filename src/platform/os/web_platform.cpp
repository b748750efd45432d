// The web platform's start. On the page the window system is its canvas (web_window.cpp); the
// offline renderer under node runs headless, as on the desktop. With the page's fixed step
// (nuppeliko.step) the clock moves only when a frame is presented (web_gl_context.cpp).
#include <emscripten/emscripten.h>

#include "platform/os/os_state.h"

// The page's state object is written by the page and by the engine; it is missing under node.
// clang-format off
EM_JS(int, nuppeliko_web_has_canvas, (),
      { return typeof document === "object" && document.getElementById("canvas") !== null; });

EM_JS(int, nuppeliko_web_open_page, (), {
    if (typeof nuppeliko !== "object") {
        return 0;
    }
    if (!nuppeliko.state) {
        nuppeliko.state = "start";
    }
    nuppeliko.frames = 0;
    nuppeliko.frameTimes = [];
    nuppeliko.clock = 0;
    nuppeliko.held = null;
    if (typeof nuppeliko.resume !== "function") {
        nuppeliko.resume = function() {};
    }
    return typeof nuppeliko.step === "number" && nuppeliko.step > 0;
});
// clang-format on

namespace os {

void resetClockOrigin();  // clock.cpp

bool start(const Config& config, std::string& error) {
    auto& s = detail::state();
    s.config = config;
    if (!config.headless) {
        if (!nuppeliko_web_has_canvas()) {
            error = "this page has no canvas (an element with the id \"canvas\")";
            return false;
        }
        s.videoOpen = true;
        s.fixedClock = nuppeliko_web_open_page() != 0;
    }
    resetClockOrigin();
    s.started = true;
    return true;
}

void stop() {
    auto& s = detail::state();
    s.videoOpen = false;
    s.fixedClock = false;
    s.started = false;
}

const Config& config() {
    return detail::state().config;
}

}  // namespace os
