#pragma once
// Private to the gfx service: a GL context of either profile the devices use, on a window
// (SDL) or without any (EGL surfaceless, Mesa's software rasterizer).

#include <memory>
#include <string>

namespace gfx {

// The compatibility profile (2.1 and up) for the fixed-function device, OpenGL ES 3 for the
// shader device.
enum class GlApi { Compatibility, Es3 };

class GlContext {
  public:
    virtual ~GlContext() = default;
    // Draws the finished frame: shows the window's default framebuffer, or (headless) waits
    // until the frame is complete.
    virtual void swap() = 0;
    // The window's drawable size; 0 × 0 headless.
    virtual void drawableSize(int& width, int& height) const = 0;
    virtual bool onWindow() const = 0;
    virtual void makeCurrent() = 0;
};

}  // namespace gfx

namespace os {
struct Window;
}

namespace gfx {

// On the window, or headless (EGL surfaceless) when the platform runs headless or there is no
// window. Null with `error` set on failure; made current on success.
std::unique_ptr<GlContext> createContext(os::Window* window, GlApi api, std::string& error);

}  // namespace gfx
