// The web platform opens no video (web_platform.cpp), so display_mode.cpp answers from the
// configured desktop and never asks these.
#include "platform/os/display_system.h"

namespace os::detail {

bool systemDesktopMode(DisplayMode&) {
    return false;
}

bool systemOffersMode(int, int, int) {
    return false;
}

void showSystemCursor(bool) {}

}  // namespace os::detail
