// The windows' surfaces on SDL: creating, showing and destroying them, fitting them into the
// window manager's frame, and turning SDL's events into messages.

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/os/os_state.h"
#include "platform/os/sdl_window.h"
#include "platform/os/window.h"

namespace os {

namespace {

// The SDL window keeps a pointer back to its window under this name.
constexpr const char* kWindowData = "os::Window";

// Shown in a window, but the window manager's frame is not known yet: the size given is the
// outer size, so the client is made smaller once it is.
std::vector<Window*> framesToFit;

SDL_Window* sdlOf(const Window& window) {
    return static_cast<SDL_Window*>(window.surface);
}

Window* fromSdlId(Uint32 id) {
    SDL_Window* sdl = SDL_GetWindowFromID(id);
    return sdl ? static_cast<Window*>(SDL_GetWindowData(sdl, kWindowData)) : nullptr;
}

unsigned virtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<unsigned>('A' + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<unsigned>(key);
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return kKeyF1 + static_cast<unsigned>(key - SDLK_F1);
    }
    switch (key) {
        case SDLK_ESCAPE:
            return kKeyEscape;
        case SDLK_RETURN:
            return kKeyReturn;
        case SDLK_KP_ENTER:
            return kKeyReturn;
        case SDLK_SPACE:
            return kKeySpace;
        case SDLK_TAB:
            return kKeyTab;
        case SDLK_BACKSPACE:
            return kKeyBackspace;
        case SDLK_LEFT:
            return kKeyLeft;
        case SDLK_UP:
            return kKeyUp;
        case SDLK_RIGHT:
            return kKeyRight;
        case SDLK_DOWN:
            return kKeyDown;
        case SDLK_PAGEUP:
            return kKeyPageUp;
        case SDLK_PAGEDOWN:
            return kKeyPageDown;
        case SDLK_HOME:
            return kKeyHome;
        case SDLK_END:
            return kKeyEnd;
        case SDLK_LEFTBRACKET:
            return kKeyBracketLeft;
        case SDLK_RIGHTBRACKET:
            return kKeyBracketRight;
        case SDLK_COMMA:
            return kKeyComma;
        case SDLK_PERIOD:
            return kKeyPeriod;
        default:
            return 0;
    }
}

// Takes the window manager's frame off the client, so that the outer size and place are the ones
// asked for; true once done. The frame is known only once the manager has taken the window in,
// after it was mapped; until then (and for ever where no frame is added) nothing changes.
bool fitFrame(const Window& w) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(sdlOf(w), &top, &left, &bottom, &right) != 0 ||
        top + bottom + left + right <= 0) {
        return false;
    }
    SDL_SetWindowSize(sdlOf(w), std::max(w.width - left - right, 1),
                      std::max(w.height - top - bottom, 1));
    SDL_SetWindowPosition(sdlOf(w), w.x + left, w.y + top);
    return true;
}

void forgetFrame(const Window& window) {
    std::erase(framesToFit, &window);
}

void translateEvent(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) {
        if (Window* w = fromSdlId(event.key.windowID)) {
            postMessage(w, kMessageKeyDown, virtualKey(event.key.keysym.sym), 0);
        }
    } else if (event.type == SDL_MOUSEMOTION) {
        if (Window* w = fromSdlId(event.motion.windowID)) {
            postMessage(w, kMessagePointerMove, 0, pointerAt(event.motion.x, event.motion.y));
        }
    } else if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
               event.button.button == SDL_BUTTON_LEFT) {
        if (Window* w = fromSdlId(event.button.windowID)) {
            const unsigned id =
                event.type == SDL_MOUSEBUTTONDOWN ? kMessagePointerDown : kMessagePointerUp;
            postMessage(w, id, 0, pointerAt(event.button.x, event.button.y));
        }
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
        if (Window* w = fromSdlId(event.window.windowID)) {
            postMessage(w, kMessageClose, 0, 0);
        }
    }
    // SDL_QUIT follows the close of the last window; the close message already stands for it.
}

}  // namespace

namespace detail {

void* createSurface(Window& window, std::string_view title, std::string& error) {
    const std::string titleText(title);
    SDL_Window* sdl =
        SDL_CreateWindow(titleText.c_str(), window.x, window.y, std::max(window.width, 1),
                         std::max(window.height, 1), SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!sdl) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowData(sdl, kWindowData, &window);
    paintBlackWhenUncovered(sdl);
    const auto& fullscreen = fullscreenRequest();
    if (fullscreen.active) {
        SDL_DisplayMode mode{};
        mode.w = fullscreen.width;
        mode.h = fullscreen.height;
        SDL_DisplayMode closest{};
        if (SDL_GetClosestDisplayMode(0, &mode, &closest)) {
            SDL_SetWindowDisplayMode(sdl, &closest);
        }
        window.fullscreen = true;
    }
    return sdl;
}

void showSurface(Window& window) {
    if (window.fullscreen) {
        SDL_SetWindowFullscreen(sdlOf(window), SDL_WINDOW_FULLSCREEN);
        SDL_ShowWindow(sdlOf(window));
        return;
    }
    SDL_ShowWindow(sdlOf(window));
    if (detail::state().config.clientSizedWindows) {
        return;  // the size asked for is the client area's: the frame goes round it
    }
    // The manager's frame extents arrive as events: often already with the map, otherwise in a
    // later pump of the queue.
    if (std::find(framesToFit.begin(), framesToFit.end(), &window) == framesToFit.end()) {
        framesToFit.push_back(&window);
    }
    SDL_PumpEvents();
    if (fitFrame(window)) {
        forgetFrame(window);
    }
}

bool setSystemClipboard(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

void setSurfaceResizable(Window& window, bool resizable) {
    SDL_SetWindowResizable(sdlOf(window), resizable ? SDL_TRUE : SDL_FALSE);
}

void destroySurface(Window& window) {
    forgetFrame(window);
    SDL_DestroyWindow(sdlOf(window));
    window.surface = nullptr;
}

void pumpSystemEvents(bool wait) {
    if (!state().videoOpen) {
        if (wait) {
            SDL_Delay(5);
        }
        return;
    }
    SDL_Event event;
    if (wait && SDL_WaitEventTimeout(&event, 10)) {
        translateEvent(event);
    }
    while (SDL_PollEvent(&event)) {
        translateEvent(event);
    }
    std::erase_if(framesToFit, [](const Window* w) { return fitFrame(*w); });
}

}  // namespace detail

SDL_Window* sdlWindow(Window* window) {
    return detail::alive(window) ? sdlOf(*window) : nullptr;
}

}  // namespace os
