#include "support/xvfb.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "platform/gfx/png_writer.h"

// Xlib last: its macros (Display, None, ...) clash with everything else.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testing_support {

XvfbSession::XvfbSession(int width, int height, bool windowManager) {
    int fds[2];
    if (pipe(fds) != 0) {
        return;
    }
    serverPid = fork();
    if (serverPid == 0) {
        setpgid(0, 0);
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        freopen("/dev/null", "w", stderr);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the display number it took, then a line feed, once it accepts clients.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        return;
    }
    display = ":" + number;
    if (windowManager) {
        ProcessOptions options;
        options.environment = {environment()};
        windowManagerProcess = new BackgroundProcess({"openbox"}, options);
        // The manager has taken over once it has set its supporting-check window.
        for (int i = 0; i < 100; ++i) {
            auto probe = runProcess({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, options);
            if (probe.out.find("window id") != std::string::npos) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

XvfbSession::~XvfbSession() {
    delete windowManagerProcess;
    if (serverPid > 0) {
        kill(-serverPid, SIGTERM);
        int status;
        waitpid(serverPid, &status, 0);
    }
}

ProcessResult XvfbSession::xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessOptions options;
    options.environment = {environment()};
    options.timeout = std::chrono::milliseconds(30000);
    return runProcess(argv, options);
}

std::string XvfbSession::waitForWindow(const std::string& title, int seconds) const {
    for (int i = 0; i < seconds * 10; ++i) {
        auto found = xdotool({"search", "--onlyvisible", "--name", title});
        if (found.exitCode == 0 && !found.out.empty()) {
            return found.out.substr(0, found.out.find('\n'));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

void XvfbSession::typeInto(const std::string& windowId,
                           const std::vector<std::string>& keys) const {
    xdotool({"windowactivate", "--sync", windowId});
    for (int i = 0; i < 100; ++i) {
        if (xdotool({"getwindowfocus"}).out == windowId + "\n") {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::vector<std::string> args{"key", "--delay", "80"};
    args.insert(args.end(), keys.begin(), keys.end());
    xdotool(args);
}

void XvfbSession::closeWindow(const std::string& windowId) const {
    // openbox's own binding for its Close action; the key goes through the server (not sent to
    // the window), so the window manager sees it.
    xdotool({"windowactivate", "--sync", windowId});
    xdotool({"key", "alt+F4"});
}

bool XvfbSession::screenshot(const std::string& pngPath) const {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) {
        return false;
    }
    XWindowAttributes root;
    XGetWindowAttributes(x, DefaultRootWindow(x), &root);
    XImage* image =
        XGetImage(x, DefaultRootWindow(x), 0, 0, root.width, root.height, AllPlanes, ZPixmap);
    bool ok = false;
    if (image) {
        std::vector<std::uint32_t> argb(static_cast<size_t>(root.width) * root.height);
        for (int y = 0; y < root.height; ++y) {
            for (int x0 = 0; x0 < root.width; ++x0) {
                argb[static_cast<size_t>(y) * root.width + x0] =
                    0xFF000000u | (XGetPixel(image, x0, y) & 0xFFFFFFu);
            }
        }
        ok = gfx::writePng(pngPath, root.width, root.height, argb.data());
        XDestroyImage(image);
    }
    XCloseDisplay(x);
    return ok;
}

}  // namespace testing_support
