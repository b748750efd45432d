#include "platform/os/window.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/display_mode.h"
#include "platform/os/os_state.h"
#include "platform/os/sdl_window.h"

namespace os {

struct WindowClass {
    std::string name;
    WindowProc procedure = nullptr;
};

struct Window {
    WindowClass* windowClass = nullptr;
    SDL_Window* sdl = nullptr;  // null on a headless platform
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
    // Shown in a window, but the window manager's frame is not known yet: the size given is the
    // outer size, so the client is made smaller once it is.
    bool frameToFit = false;
};

namespace {

std::vector<std::unique_ptr<WindowClass>> classes;
std::vector<std::unique_ptr<Window>> windows;
std::deque<Message> queue;
std::vector<EventPump> pumps;
std::string windowError;

WindowClass* findClass(std::string_view name) {
    for (auto& c : classes) {
        if (c->name == name) {
            return c.get();
        }
    }
    return nullptr;
}

bool alive(const Window* window) {
    return std::any_of(windows.begin(), windows.end(),
                       [window](const auto& w) { return w.get() == window; });
}

Window* fromSdlId(Uint32 id) {
    for (auto& w : windows) {
        if (w->sdl && SDL_GetWindowID(w->sdl) == id) {
            return w.get();
        }
    }
    return nullptr;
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
        default:
            return 0;
    }
}

// Takes the window manager's frame off the client, so that the outer size and place are the ones
// asked for. The frame is known only once the manager has taken the window in, after it was
// mapped; until then (and for ever where no frame is added) nothing changes.
void fitFrame(Window& w) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(w.sdl, &top, &left, &bottom, &right) != 0 ||
        top + bottom + left + right <= 0) {
        return;
    }
    w.frameToFit = false;
    SDL_SetWindowSize(w.sdl, std::max(w.width - left - right, 1),
                      std::max(w.height - top - bottom, 1));
    SDL_SetWindowPosition(w.sdl, w.x + left, w.y + top);
}

void translateEvent(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) {
        if (Window* w = fromSdlId(event.key.windowID)) {
            postMessage(w, kMessageKeyDown, virtualKey(event.key.keysym.sym), 0);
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
void pumpEvents(bool wait) {
    for (EventPump pump : pumps) {
        pump();
    }
    if (!state().videoOpen) {
        if (wait && queue.empty()) {
            SDL_Delay(5);
        }
        return;
    }
    SDL_Event event;
    // Other pumps need polling too, so waiting is bounded.
    if (wait && queue.empty() && SDL_WaitEventTimeout(&event, 10)) {
        translateEvent(event);
    }
    while (SDL_PollEvent(&event)) {
        translateEvent(event);
    }
    for (auto& w : windows) {
        if (w->frameToFit) {
            fitFrame(*w);
        }
    }
}
}  // namespace detail

bool registerClass(std::string_view name, WindowProc procedure) {
    if (findClass(name) || !procedure) {
        return false;
    }
    auto c = std::make_unique<WindowClass>();
    c->name = std::string(name);
    c->procedure = procedure;
    classes.push_back(std::move(c));
    return true;
}

bool unregisterClass(std::string_view name) {
    WindowClass* c = findClass(name);
    if (!c) {
        return false;
    }
    if (std::any_of(windows.begin(), windows.end(),
                    [c](const auto& w) { return w->windowClass == c; })) {
        return false;
    }
    std::erase_if(classes, [c](const auto& p) { return p.get() == c; });
    return true;
}

Window* createWindow(std::string_view className, std::string_view title, int x, int y, int width,
                     int height) {
    WindowClass* c = findClass(className);
    if (!c) {
        windowError = "no window class \"" + std::string(className) + "\"";
        return nullptr;
    }
    auto w = std::make_unique<Window>();
    w->windowClass = c;
    w->x = x;
    w->y = y;
    w->width = width;
    w->height = height;
    const auto& fullscreen = detail::fullscreenRequest();
    if (detail::state().videoOpen) {
        const std::string titleText(title);
        w->sdl = SDL_CreateWindow(titleText.c_str(), x, y, std::max(width, 1), std::max(height, 1),
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (!w->sdl) {
            windowError = SDL_GetError();
            return nullptr;
        }
        detail::paintBlackWhenUncovered(w->sdl);
        if (fullscreen.active) {
            SDL_DisplayMode mode{};
            mode.w = fullscreen.width;
            mode.h = fullscreen.height;
            SDL_DisplayMode closest{};
            if (SDL_GetClosestDisplayMode(0, &mode, &closest)) {
                SDL_SetWindowDisplayMode(w->sdl, &closest);
            }
            w->fullscreen = true;
        }
    }
    windows.push_back(std::move(w));
    return windows.back().get();
}

const std::string& lastWindowError() {
    return windowError;
}

Window* createMessageWindow(std::string_view className) {
    WindowClass* c = findClass(className);
    if (!c) {
        return nullptr;
    }
    auto w = std::make_unique<Window>();
    w->windowClass = c;
    windows.push_back(std::move(w));
    return windows.back().get();
}

void setResizable(Window* window, bool resizable) {
    if (alive(window) && window->sdl && !window->fullscreen) {
        SDL_SetWindowResizable(window->sdl, resizable ? SDL_TRUE : SDL_FALSE);
    }
}

void showWindow(Window* window) {
    if (!alive(window) || !window->sdl) {
        return;
    }
    if (window->fullscreen) {
        SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN);
        SDL_ShowWindow(window->sdl);
        return;
    }
    SDL_ShowWindow(window->sdl);
    // The manager's frame extents arrive as events: often already with the map, otherwise in a
    // later pump of the queue.
    window->frameToFit = true;
    SDL_PumpEvents();
    fitFrame(*window);
}

// Nothing is painted outside the frames, so there is nothing to bring up to date here.
void updateWindow(Window* window) {}

bool destroyWindow(Window* window) {
    if (!alive(window)) {
        return false;
    }
    window->windowClass->procedure(window, kMessageDestroy, 0, 0);
    if (!alive(window)) {  // the procedure may have destroyed it already
        return true;
    }
    if (window->sdl) {
        SDL_DestroyWindow(window->sdl);
    }
    std::erase_if(windows, [window](const auto& p) { return p.get() == window; });
    return true;
}

bool peekMessage(Message& message) {
    if (queue.empty()) {
        detail::pumpEvents(false);
    }
    if (queue.empty()) {
        return false;
    }
    message = queue.front();
    queue.pop_front();
    return true;
}

bool getMessage(Message& message) {
    while (queue.empty()) {
        detail::pumpEvents(true);
    }
    message = queue.front();
    queue.pop_front();
    return message.id != kMessageQuit;
}

void postQuitMessage(int exitCode) {
    queue.push_back(Message{nullptr, kMessageQuit, static_cast<std::uintptr_t>(exitCode), 0});
}

void postMessage(Window* window, unsigned id, std::uintptr_t wParam, std::intptr_t lParam) {
    queue.push_back(Message{window, id, wParam, lParam});
}

void translateMessage(const Message&) {}

std::intptr_t dispatchMessage(const Message& message) {
    if (!message.window || !alive(message.window)) {
        return 0;
    }
    return message.window->windowClass->procedure(message.window, message.id, message.wParam,
                                                  message.lParam);
}

std::intptr_t defaultWindowProc(Window* window, unsigned message, std::uintptr_t, std::intptr_t) {
    if (message == kMessageClose) {
        destroyWindow(window);
    }
    return 0;
}

void addEventPump(EventPump pump) {
    pumps.push_back(pump);
}

SDL_Window* sdlWindow(Window* window) {
    return alive(window) ? window->sdl : nullptr;
}

}  // namespace os
