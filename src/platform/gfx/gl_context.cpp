/*
 * Creates the GL context a device draws through, either on an SDL window or on a surfaceless EGL
 * display. createContext chooses the path; both paths ask for the same versions, ES 3.0 or desktop
 * 2.1, and hand back a context that is already current. Two wrapper classes give both kinds one
 * interface, so a device can swap or rebind without knowing which it has. On failure the helpers
 * fill `error`, destroy a context they had already made and return null.
 */
#include "platform/gfx/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <SDL.h>

#include "platform/os/platform.h"
#include "platform/os/sdl_window.h"

namespace gfx {

namespace {

// With no surface there is no default framebuffer to draw into, so a device on this context must
// render to a framebuffer object.
class EglContext : public GlContext {
  public:
    EglContext(EGLDisplay d, EGLContext c) : display(d), context(c) {}
    ~EglContext() override {
        // Unbinding comes first because EGL puts off destroying a context that is still current on
        // a thread.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
        // The display stays initialised: EGL keeps one per process and terminating it would
        // pull it from under a later device.
    }
    void swap() override { glFinish(); }
    void makeCurrent() override {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
    }
    void drawableSize(int& width, int& height) const override { width = height = 0; }
    bool onWindow() const override { return false; }

  private:
    EGLDisplay display;
    EGLContext context;
};

// Owns the GL context but not the window, which must outlive this object because the destructor
// still passes it to SDL.
class SdlContext : public GlContext {
  public:
    SdlContext(SDL_Window* w, SDL_GLContext c) : window(w), context(c) {}
    ~SdlContext() override {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    void swap() override { SDL_GL_SwapWindow(window); }
    void makeCurrent() override { SDL_GL_MakeCurrent(window, context); }
    void drawableSize(int& width, int& height) const override {
        SDL_GL_GetDrawableSize(window, &width, &height);
    }
    bool onWindow() const override { return true; }

  private:
    SDL_Window* window;
    SDL_GLContext context;
};

// eglGetError also resets the stored code, so this has to run straight after the failing call,
// before another EGL call replaces it.
std::string eglError(const char* what) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04X)", what, eglGetError());
    return text;
}

std::unique_ptr<GlContext> headlessContext(GlApi api, std::string& error) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL has no eglGetPlatformDisplayEXT";
        return nullptr;
    }
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        error = eglError("opening the surfaceless EGL display");
        return nullptr;
    }
    const bool es = api == GlApi::Es3;
    // The bound API decides which kind of context eglCreateContext makes, so it is set first.
    if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
        error = eglError(es ? "eglBindAPI(OpenGL ES)" : "eglBindAPI(OpenGL)");
        return nullptr;
    }
    // 2.1 is a minimum: the driver may return a newer compatible version, and GlDevice::start
    // refuses one below 3.2.
    const EGLint compatibility[] = {EGL_CONTEXT_MAJOR_VERSION,
                                    2,
                                    EGL_CONTEXT_MINOR_VERSION,
                                    1,
                                    EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                    EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                    EGL_NONE};
    const EGLint es3[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // No config is given because there is no surface to match; colour and depth formats come from
    // the device's own renderbuffers.
    EGLContext context =
        eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, es ? es3 : compatibility);
    if (context == EGL_NO_CONTEXT) {
        error = eglError("creating the EGL context");
        return nullptr;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        // The error is read before the context is destroyed, since that call would overwrite it.
        error = eglError("making the EGL context current");
        eglDestroyContext(display, context);
        return nullptr;
    }
    return std::make_unique<EglContext>(display, context);
}

std::unique_ptr<GlContext> windowContext(SDL_Window* window, GlApi api, std::string& error) {
    const bool es = api == GlApi::Es3;
    // SDL reads these attributes while creating the context, so they must be set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, es ? 3 : 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the depth buffer is the offscreen one
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("cannot create the GL context: ") + SDL_GetError();
        return nullptr;
    }
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        error = std::string("cannot make the GL context current: ") + SDL_GetError();
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    // Frames follow each other as fast as they are drawn: no wait for the vertical blank.
    SDL_GL_SetSwapInterval(0);
    return std::make_unique<SdlContext>(window, context);
}

}  // namespace

std::unique_ptr<GlContext> createContext(os::Window* window, GlApi api, std::string& error) {
    SDL_Window* sdl = window ? os::sdlWindow(window) : nullptr;
    if (os::config().headless || !sdl) {
        return headlessContext(api, error);
    }
    return windowContext(sdl, api, error);
}

}  // namespace gfx
