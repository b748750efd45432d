#pragma once
// A real X server for window tests: Xvfb on a free display number with a small window manager
// (openbox), so windows can be closed the way a user closes them. xdotool drives them.
//
// Every wait for the program under test (a window, its frame, the keyboard focus, its exit)
// has the one deadline kPatience and ends early only when the program has ended: the first
// start of the toolkits on a fresh machine builds their caches and may take many seconds, and
// a test must not fail on time alone while the program is still starting.
//
//   XvfbSession x;
//   BackgroundProcess player({programPath("nuppeliko")}, options);
//   const std::string dialog = x.waitForWindow("Quillotra KAPLO", player);
//   x.typeInto(dialog, {"Tab", "Return"}, player);

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"

namespace testing_support {

constexpr std::chrono::seconds kPatience{180};

// Calls `done` every 50 ms until it is true (true), the deadline passes or `program`, when
// given, has ended (false).
template <typename Done>
bool waitUntil(Done done, BackgroundProcess* program = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline || (program && !program->running())) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// A window's place and size on the screen, in pixels.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Geometry&) const = default;
};
std::string toString(const Geometry& g);

class XvfbSession {
  public:
    // Starts Xvfb with one screen of that size; ok() tells whether it came up.
    explicit XvfbSession(int width = 1280, int height = 1024, bool windowManager = true);
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    bool ok() const { return !display.empty(); }
    const std::string& displayName() const { return display; }
    // "DISPLAY=:N", for a program's environment.
    std::string environment() const { return "DISPLAY=" + display; }

    // xdotool with these arguments on this display; its standard output.
    ProcessResult xdotool(const std::vector<std::string>& args) const;
    // The id of a visible window whose title matches, other than `other` (the demo's window has
    // the dialog's title); empty when none appeared while `program` ran.
    std::string waitForWindow(const std::string& title, BackgroundProcess& program,
                              const std::string& other = {}) const;
    // The same for windows that name themselves in UTF-8 only (the toolkit's and SDL's message
    // boxes), which xdotool cannot search: found in the window tree by their title.
    std::string waitForTitleInTree(const std::string& title, BackgroundProcess& program) const;
    // Gives the window the keyboard and waits until it has it; false when it never came.
    bool focus(const std::string& windowId, BackgroundProcess& program) const;
    // Gives the window the keyboard and types the keys (through the server, as a user's
    // keyboard does, so the window manager's own bindings such as Alt+F4 work too).
    void typeInto(const std::string& windowId, const std::vector<std::string>& keys,
                  BackgroundProcess& program) const;
    // Types the key again and again until the program has ended (a key that comes before the
    // program listens is lost); its result.
    ProcessResult typeUntilEnd(const std::string& windowId, const std::string& key,
                               BackgroundProcess& program) const;
    // The same with the key sent to the window itself rather than typed: SDL's message boxes
    // take no keyboard focus from the window manager.
    ProcessResult sendUntilEnd(const std::string& windowId, const std::string& key,
                               BackgroundProcess& program) const;
    // Asks the window manager to close the window (as its title-bar button does) until the
    // program has ended; its result.
    ProcessResult closeUntilEnd(const std::string& windowId, BackgroundProcess& program) const;
    // The client area of the window, and its outer size with the frame the window manager put
    // around it (the client's when there is none). Empty when the window is gone.
    Geometry clientGeometry(const std::string& windowId) const;
    Geometry outerGeometry(const std::string& windowId) const;
    // Writes a screenshot of the root window as PNG; false when it failed.
    bool screenshot(const std::string& pngPath) const;

  private:
    int serverPid = -1;
    std::string display;
    BackgroundProcess* windowManagerProcess = nullptr;
};

}  // namespace testing_support
