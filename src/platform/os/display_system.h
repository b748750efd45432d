#pragma once
// Private to the os service: the window system's side of the display modes, asked only while
// its video is open (sdl_display_mode.cpp on the desktop, web_display_mode.cpp on the web).

#include "platform/os/display_mode.h"

namespace os::detail {

// The desktop's mode; false when the system cannot tell.
bool systemDesktopMode(DisplayMode& mode);
// True when the display lists exactly this mode (any depth when bitsPerPixel is 0).
bool systemOffersMode(int width, int height, int bitsPerPixel);
void showSystemCursor(bool show);

}  // namespace os::detail
