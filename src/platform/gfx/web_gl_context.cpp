// The GL context on the web: WebGL 2 on the page's canvas, for the shader device. Presenting
// hands the browser its turn until the next animation frame (ASYNCIFY), and with the page's
// fixed step it also moves the clock on by exactly that step.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "platform/gfx/gl_context.h"
#include "platform/os/clock.h"
#include "platform/os/platform.h"
#include "platform/os/web_canvas.h"

// The page's fixed step in milliseconds, 0 when the clock runs freely.
// clang-format off
EM_JS(double, nuppeliko_web_clock_step, (), {
    if (typeof nuppeliko !== "object" || typeof nuppeliko.step !== "number" ||
        !(nuppeliko.step > 0)) {
        return 0;
    }
    return nuppeliko.step;
});
// clang-format on

// Waits until the browser has shown the frame, records it on the page (the first few with the
// moment, for measuring the start), and when the page holds this clock value, waits further until
// the page calls nuppeliko.resume().
// clang-format off
EM_ASYNC_JS(void, nuppeliko_web_present, (double clock), {
    await new Promise(function(shown) { requestAnimationFrame(shown); });
    if (typeof nuppeliko !== "object") {
        return;
    }
    nuppeliko.frames = (nuppeliko.frames || 0) + 1;
    if (Array.isArray(nuppeliko.frameTimes) && nuppeliko.frameTimes.length < 8) {
        nuppeliko.frameTimes.push(performance.now());
    }
    nuppeliko.clock = clock;
    if (nuppeliko.state === "start" || nuppeliko.state === undefined) {
        nuppeliko.state = "playing";
    }
    const hold = Array.isArray(nuppeliko.hold) ? nuppeliko.hold : [];
    if (!hold.some(function(h) { return Math.abs(h - clock) < 1e-6; })) {
        return;
    }
    const before = nuppeliko.state;
    nuppeliko.held = clock;
    nuppeliko.state = "held";
    await new Promise(function(resumed) {
        nuppeliko.resume = function() {
            nuppeliko.resume = function() {};
            resumed();
        };
    });
    nuppeliko.held = null;
    nuppeliko.state = before;
});
// clang-format on

namespace gfx {

namespace {

class WebGlContext : public GlContext {
  public:
    WebGlContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE c, double step) : context(c), clockStep(step) {}
    ~WebGlContext() override { emscripten_webgl_destroy_context(context); }
    void swap() override {
        const double clock = os::milliseconds();
        nuppeliko_web_present(clock);
        if (clockStep > 0) {
            os::setClock(clock + clockStep);
        }
    }
    void makeCurrent() override { emscripten_webgl_make_context_current(context); }
    void drawableSize(int& width, int& height) const override {
        emscripten_webgl_get_drawing_buffer_size(context, &width, &height);
    }
    bool onWindow() const override { return true; }

  private:
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context;
    double clockStep;
};

}  // namespace

std::unique_ptr<GlContext> createContext(os::Window* window, GlApi api, std::string& error) {
    if (os::config().headless || !os::onCanvas(window)) {
        error = "the web build has GL only on the page's canvas: use the null device";
        return nullptr;
    }
    if (api != GlApi::Es3) {
        error = "WebGL has no compatibility profile: the shader device draws on the web";
        return nullptr;
    }
    const double step = nuppeliko_web_clock_step();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;  // the page must not show through the picture
    attributes.depth = EM_FALSE;  // the depth buffer is the device's offscreen one
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    // The shader device draws with WebGL 2's core alone; turning every extension on takes tens of
    // milliseconds of the start.
    attributes.enableExtensionsByDefault = EM_FALSE;
    // A test reads the canvas between frames of the fixed-step clock.
    attributes.preserveDrawingBuffer = step > 0 ? EM_TRUE : EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) {
        char text[80];
        std::snprintf(text, sizeof text, "cannot create the WebGL 2 context (error %d)",
                      static_cast<int>(context));
        error = text;
        return nullptr;
    }
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        error = "cannot make the WebGL 2 context current";
        emscripten_webgl_destroy_context(context);
        return nullptr;
    }
    return std::make_unique<WebGlContext>(context, step);
}

}  // namespace gfx
