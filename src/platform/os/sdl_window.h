#pragma once
// For the other platform services only: the SDL window behind a window (null when headless).

struct SDL_Window;

namespace os {
struct Window;
SDL_Window* sdlWindow(Window* window);
// The window's client size in pixels (its outer size on a headless platform).
void windowClientSize(Window* window, int& width, int& height);
}  // namespace os
