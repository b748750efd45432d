// The web platform's window system: the page's canvas is the one surface. Keys reach the queue
// through html5.h's callbacks, and waiting for a message hands the browser its turn (ASYNCIFY).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <unistd.h>

#include <algorithm>

#include "platform/os/os_state.h"
#include "platform/os/web_canvas.h"
#include "platform/os/window.h"

namespace os {

namespace {

constexpr const char* kCanvas = "#canvas";

// The window whose surface the canvas is; null while there is none.
Window* canvasWindow = nullptr;

// The virtual key of a DOM key code: the same numbers for the keys the desktop translates (its
// letters, digits, F1 to F12, the editing and arrow keys, the brackets), 0 for the others.
unsigned virtualKey(unsigned long keyCode) {
    const auto code = static_cast<unsigned>(keyCode);
    const bool letter = code >= 'A' && code <= 'Z';
    const bool digit = code >= '0' && code <= '9';
    const bool function = code >= kKeyF1 && code < kKeyF1 + 12;
    const bool editing = code == kKeyBackspace || code == kKeyTab || code == kKeyReturn ||
                         code == kKeyEscape || (code >= kKeySpace && code <= kKeyDown) ||
                         code == kKeyBracketLeft || code == kKeyBracketRight || code == kKeyComma ||
                         code == kKeyPeriod;
    return letter || digit || function || editing ? code : 0;
}

// Returns true for the keys the engine takes, so that the browser does not scroll the page or
// move the focus with them; the function keys and shortcuts stay the browser's.
EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    if (!canvasWindow) {
        return EM_FALSE;
    }
    const unsigned key = virtualKey(event->keyCode);
    postMessage(canvasWindow, kMessageKeyDown, key, 0);
    const bool shortcut = event->ctrlKey || event->altKey || event->metaKey;
    const bool function = key >= kKeyF1 && key < kKeyF1 + 12;
    return key != 0 && !shortcut && !function;
}

// Leaving the page closes the window, as the desktop's close button does.
const char* onBeforeUnload(int, const void*, void*) {
    if (canvasWindow) {
        postMessage(canvasWindow, kMessageClose, 0, 0);
    }
    return nullptr;
}

}  // namespace

bool onCanvas(Window* window) {
    return window && window == canvasWindow && detail::alive(window);
}

namespace detail {

void* createSurface(Window& window, std::string_view, std::string& error) {
    if (canvasWindow) {
        error = "the page has one canvas, and another window is on it";
        return nullptr;
    }
    // In a window the canvas keeps the page's size: it is the desktop, whose size the back
    // buffer takes, as on the desktop. A full-screen mode sets the canvas to its own size, as it
    // would the screen.
    const auto& fullscreen = fullscreenRequest();
    if (fullscreen.active) {
        if (emscripten_set_canvas_element_size(kCanvas, std::max(fullscreen.width, 1),
                                               std::max(fullscreen.height, 1)) !=
            EMSCRIPTEN_RESULT_SUCCESS) {
            error = "cannot size the page's canvas";
            return nullptr;
        }
        window.fullscreen = true;
    }
    canvasWindow = &window;
    // In the bubbling phase: the page's message box keeps its own keys from the document.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, onKeyDown);
    emscripten_set_beforeunload_callback(nullptr, onBeforeUnload);
    return &canvasWindow;
}

// The canvas is on the page already; the page makes it full screen in the Play click, which is
// the user's gesture that browsers ask for.
void showSurface(Window&) {}

void setSurfaceResizable(Window&, bool) {}

bool setSystemClipboard(const std::string&) {
    return false;  // the page's clipboard needs a user gesture of its own
}

void destroySurface(Window& window) {
    if (canvasWindow == &window) {
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                        nullptr);
        emscripten_set_beforeunload_callback(nullptr, nullptr);
        if (window.fullscreen) {
            emscripten_exit_fullscreen();
        }
        canvasWindow = nullptr;
    }
    window.surface = nullptr;
}

// The browser's events come in through the callbacks while it has its turn; a waiting loop gives
// it one of 10 ms. Headless (under node) nothing posts from outside and a short sleep keeps the
// loop from spinning.
void pumpSystemEvents(bool wait) {
    if (!wait) {
        return;
    }
    if (state().videoOpen) {
        emscripten_sleep(10);
    } else {
        usleep(5000);
    }
}

}  // namespace detail

}  // namespace os
