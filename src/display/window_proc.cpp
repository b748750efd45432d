/*
 * Turns Escape and the window's destruction into a posted quit message; messages other than these
 * and key presses go to the default procedure.
 */
#include "display/window_proc.h"

#include "platform/os/window.h"

std::intptr_t windowProc(os::Window* window, unsigned message, std::uintptr_t wParam,
                         std::intptr_t lParam) {
    switch (message) {
        case os::kMessageDestroy:
            os::postQuitMessage(0);
            return 0;
        case os::kMessageKeyDown:
            if (wParam == os::kKeyEscape) {
                os::postQuitMessage(0);
            }
            // Other keys end here too, unused.
            return 0;
        default:
            return os::defaultWindowProc(window, message, wParam, lParam);
    }
}
