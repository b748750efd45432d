#pragma once
// For the other platform services only: the SDL window behind a window (null when headless).

struct SDL_Window;

namespace os {
struct Window;
SDL_Window* sdlWindow(Window* window);
}  // namespace os
