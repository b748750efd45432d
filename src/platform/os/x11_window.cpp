// What SDL leaves out for X11 windows. Apart from the rest of the service: Xlib's macros (None,
// Status, Bool ...) clash with everything else.

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/os/sdl_window.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace os::detail {

void paintBlackWhenUncovered(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        ::Display* display = info.info.x11.display;
        XSetWindowBackground(display, info.info.x11.window,
                             BlackPixel(display, DefaultScreen(display)));
        XFlush(display);
    }
#else
    (void)window;
#endif
}

}  // namespace os::detail
