#pragma once
// Windows and the thread's message queue, in the old window system's model: a window belongs to
// a registered class whose procedure receives the window's messages; the program takes messages
// from the queue (with or without waiting) and dispatches them to the procedures.
//
// Closing a window through the window manager arrives as kMessageClose; the default procedure
// destroys the window on it, and destroying a window delivers kMessageDestroy to its procedure.

#include <cstdint>
#include <string>
#include <string_view>

namespace os {

struct Window;

// Message identifiers (the old values, which tests and traces show).
constexpr unsigned kMessageDestroy = 0x0002;
constexpr unsigned kMessageClose = 0x0010;
constexpr unsigned kMessageQuit = 0x0012;
constexpr unsigned kMessageKeyDown = 0x0100;
// The pointer over a window's client area, moving and with the left button pressed and
// released: lParam holds the client x in its low 16 bits and y in the next 16, each signed
// (pointerX, pointerY).
constexpr unsigned kMessagePointerMove = 0x0200;
constexpr unsigned kMessagePointerDown = 0x0201;
constexpr unsigned kMessagePointerUp = 0x0202;

constexpr std::intptr_t pointerAt(int x, int y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y) & 0xFFFFu) << 16 |
                                      (static_cast<std::uint32_t>(x) & 0xFFFFu));
}
constexpr int pointerX(std::intptr_t lParam) {
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(lParam) & 0xFFFFu);
}
constexpr int pointerY(std::intptr_t lParam) {
    return static_cast<std::int16_t>((static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFFu);
}

// Virtual key codes carried by kMessageKeyDown in `wParam`.
constexpr unsigned kKeyBackspace = 0x08;
constexpr unsigned kKeyTab = 0x09;
constexpr unsigned kKeyReturn = 0x0D;
constexpr unsigned kKeyEscape = 0x1B;
constexpr unsigned kKeySpace = 0x20;
constexpr unsigned kKeyPageUp = 0x21;
constexpr unsigned kKeyPageDown = 0x22;
constexpr unsigned kKeyEnd = 0x23;
constexpr unsigned kKeyHome = 0x24;
constexpr unsigned kKeyLeft = 0x25;
constexpr unsigned kKeyUp = 0x26;
constexpr unsigned kKeyRight = 0x27;
constexpr unsigned kKeyDown = 0x28;
constexpr unsigned kKeyF1 = 0x70;  // F1 to F12 follow
// Letters and digits are their capital ASCII codes.
constexpr unsigned kKeyBracketLeft = 0xDB;
constexpr unsigned kKeyBracketRight = 0xDD;
constexpr unsigned kKeyComma = 0xBC;
constexpr unsigned kKeyPeriod = 0xBE;

struct Message {
    Window* window = nullptr;  // null for thread messages such as kMessageQuit
    unsigned id = 0;
    std::uintptr_t wParam = 0;  // key code; the exit code of kMessageQuit
    std::intptr_t lParam = 0;
};

using WindowProc = std::intptr_t (*)(Window* window, unsigned message, std::uintptr_t wParam,
                                     std::intptr_t lParam);

// Window classes by name. registerClass fails when the name is taken; unregisterClass when it
// is unknown or a window of the class still exists.
bool registerClass(std::string_view name, WindowProc procedure);
bool unregisterClass(std::string_view name);

// A window of a registered class with a title, position and outer size, hidden until shown.
// Null when the class is unknown or the window system refuses. In full screen (after
// changeToFullscreenMode) the window covers the screen in that mode.
Window* createWindow(std::string_view className, std::string_view title, int x, int y, int width,
                     int height);
// Why the last createWindow returned null.
const std::string& lastWindowError();
// A window that only takes messages: no surface on screen, for a service that draws its own
// (the dialog toolkit). Null when the class is unknown.
Window* createMessageWindow(std::string_view className);
void showWindow(Window* window);
// Puts the text on the system clipboard; false when there is none to take it.
bool setClipboardText(const std::string& text);
// Lets the user resize a window (not a full-screen one); the picture is scaled to its size.
void setResizable(Window* window, bool resizable);
void updateWindow(Window* window);
// Delivers kMessageDestroy to the window's procedure, then frees the window.
bool destroyWindow(Window* window);

// Takes the next message without waiting and removes it; false when there is none.
bool peekMessage(Message& message);
// Waits for the next message; false when it is kMessageQuit (which is still stored in `message`).
bool getMessage(Message& message);
// Puts kMessageQuit with the exit code at the end of the queue.
void postQuitMessage(int exitCode);
void postMessage(Window* window, unsigned id, std::uintptr_t wParam, std::intptr_t lParam);
// Kept for the loop's shape: no window here reads character messages, so nothing is added.
void translateMessage(const Message& message);
// Calls the procedure of the message's window; 0 for thread messages.
std::intptr_t dispatchMessage(const Message& message);
std::intptr_t defaultWindowProc(Window* window, unsigned message, std::uintptr_t wParam,
                                std::intptr_t lParam);

// Another source of window-system events (the dialog toolkit) that the queue polls: `pump`
// delivers what is pending through postMessage and returns at once.
using EventPump = void (*)();
void addEventPump(EventPump pump);

}  // namespace os
