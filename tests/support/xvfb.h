#pragma once
// A real X server for window tests: Xvfb on a free display number with a small window manager
// (openbox), so windows can be closed the way a user closes them. xdotool drives them.

#include <string>
#include <vector>

#include "support/process.h"

namespace testing_support {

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
    // The id of the first visible window whose title matches, waiting up to `seconds`; empty
    // when none appeared.
    std::string waitForWindow(const std::string& title, int seconds = 20) const;
    // Gives the window the keyboard, waits until it has it, and types the keys (through the
    // server, as a user's keyboard does).
    void typeInto(const std::string& windowId, const std::vector<std::string>& keys) const;
    // Asks the window manager to close the window (as its title-bar button does).
    void closeWindow(const std::string& windowId) const;
    // Writes a screenshot of the root window as PNG; false when it failed.
    bool screenshot(const std::string& pngPath) const;

  private:
    int serverPid = -1;
    std::string display;
    BackgroundProcess* windowManagerProcess = nullptr;
};

}  // namespace testing_support
