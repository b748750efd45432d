#pragma once
// The display window's procedure: Escape and the window's destruction request the quit.

#include <cstdint>

namespace os {
struct Window;
}

std::intptr_t windowProc(os::Window* window, unsigned message, std::uintptr_t wParam,
                         std::intptr_t lParam);
