/*
 * Keeps the registered window classes, the live windows and one first-in, first-out message queue.
 * Pumps and the window system post into the queue; the program takes messages out with getMessage
 * or peekMessage and hands them to dispatchMessage, which calls the procedure of the window's
 * class. A class must be registered before a window of it is created, and can go only after its
 * last window. Window pointers are checked against the live list before use, so messages left over
 * from a destroyed window are dropped at dispatch.
 */
#include "platform/os/window.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/os_state.h"

namespace os {

struct WindowClass {
    std::string name;
    WindowProc procedure = nullptr;
};

namespace {

// Held by pointer so that addresses stay put as the vectors grow: a window refers to its class,
// and callers and surfaces refer to the window.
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

}  // namespace

namespace detail {

// Compares addresses without reading through the pointer, so null or an already destroyed window
// simply gives false.
bool alive(const Window* window) {
    return std::any_of(windows.begin(), windows.end(),
                       [window](const auto& w) { return w.get() == window; });
}

void pumpEvents(bool wait) {
    for (EventPump pump : pumps) {
        pump();
    }
    // The pumps have run by now; if one of them posted something, the window system is polled
    // without waiting, so that message is not delayed.
    pumpSystemEvents(wait && queue.empty());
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
    // A window keeps a bare pointer to its class, which would dangle if the class went first.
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
    if (detail::state().videoOpen) {
        // The window is not in the list yet: on failure its record is freed on return and
        // windowError holds the reason.
        w->surface = detail::createSurface(*w, title, windowError);
        if (!w->surface) {
            return nullptr;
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

bool setClipboardText(const std::string& text) {
    if (detail::state().config.headless || !detail::state().videoOpen) {
        return false;
    }
    return detail::setSystemClipboard(text);
}

void setResizable(Window* window, bool resizable) {
    if (detail::alive(window) && window->surface && !window->fullscreen) {
        detail::setSurfaceResizable(*window, resizable);
    }
}

void showWindow(Window* window) {
    if (detail::alive(window) && window->surface) {
        detail::showSurface(*window);
    }
}

// Nothing is painted outside the frames, so there is nothing to bring up to date here.
void updateWindow(Window* window) {}

bool destroyWindow(Window* window) {
    if (!detail::alive(window)) {
        return false;
    }
    // The procedure runs while the window and its surface still exist, so it can use both for its
    // own cleanup.
    window->windowClass->procedure(window, kMessageDestroy, 0, 0);
    if (!detail::alive(window)) {  // the procedure may have destroyed it already
        return true;
    }
    if (window->surface) {
        detail::destroySurface(*window);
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
    // Quit is queued behind earlier messages, which are delivered first. After postQuitMessage(3)
    // this returns false with 3 in message.wParam.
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
    if (!message.window || !detail::alive(message.window)) {
        return 0;
    }
    return message.window->windowClass->procedure(message.window, message.id, message.wParam,
                                                  message.lParam);
}

std::intptr_t defaultWindowProc(Window* window, unsigned message, std::uintptr_t, std::intptr_t) {
    if (message == kMessageClose) {
        // Destroying sends kMessageDestroy to the window's procedure; the quit message is not
        // posted here.
        destroyWindow(window);
    }
    return 0;
}

void addEventPump(EventPump pump) {
    pumps.push_back(pump);
}

}  // namespace os
