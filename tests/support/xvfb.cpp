#include "support/xvfb.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <thread>
#include <vector>

#include "platform/gfx/png_writer.h"

// Xlib last: its macros (Display, None, ...) clash with everything else.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testing_support {

namespace {

// Returns once the window manager frames a newly mapped window. openbox claims the screen
// before its main loop runs (it loads its theme and fonts in between, slowly while a fresh
// system's font cache is rebuilt), and a window mapped in that time may never be managed: it
// stays unmapped, and the program under test waits behind it for ever. A probe window is mapped
// afresh every second until it has a frame, so the program starts only once windows come up.
void waitUntilManaging(const std::string& displayName, BackgroundProcess& windowManager) {
    Display* x = XOpenDisplay(displayName.c_str());
    if (!x) {
        return;
    }
    const Window root = DefaultRootWindow(x);
    const Window probe = XCreateSimpleWindow(x, root, 0, 0, 16, 16, 0, 0, 0);
    const auto framed = [&] {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x, probe, &rootReturn, &parent, &children, &count)) {
            return false;
        }
        if (children) {
            XFree(children);
        }
        XWindowAttributes attributes;
        return parent != root && XGetWindowAttributes(x, probe, &attributes) &&
               attributes.map_state == IsViewable;
    };
    int polls = 0;
    waitUntil(
        [&] {
            if (framed()) {
                return true;
            }
            // The server does not repeat a map request the manager dropped.
            if (polls++ % 20 == 0) {
                XUnmapWindow(x, probe);
                XMapWindow(x, probe);
                XSync(x, False);
            }
            return false;
        },
        &windowManager);
    XDestroyWindow(x, probe);
    XCloseDisplay(x);
}

}  // namespace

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
        waitUntilManaging(display, *windowManagerProcess);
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
    options.timeout = kPatience;
    return runProcess(argv, options);
}

std::string XvfbSession::waitForWindow(const std::string& title, BackgroundProcess& program,
                                       const std::string& other) const {
    std::string found;
    waitUntil(
        [&] {
            const auto search = xdotool({"search", "--onlyvisible", "--name", title});
            std::istringstream ids(search.out);
            for (std::string id; std::getline(ids, id);) {
                if (!id.empty() && id != other) {
                    found = id;
                    return true;
                }
            }
            return false;
        },
        &program);
    return found;
}

std::string XvfbSession::waitForTitleInTree(const std::string& title,
                                            BackgroundProcess& program) const {
    ProcessOptions options;
    options.environment = {environment()};
    const std::string quoted = "\"" + title + "\"";
    std::string found;
    waitUntil(
        [&] {
            const auto tree = runProcess({"xwininfo", "-root", "-tree"}, options);
            std::istringstream lines(tree.out);
            for (std::string line; std::getline(lines, line);) {
                if (line.find(quoted) != std::string::npos) {
                    found = std::to_string(std::stoul(line, nullptr, 16));
                    return true;
                }
            }
            return false;
        },
        &program);
    return found;
}

bool XvfbSession::focus(const std::string& windowId, BackgroundProcess& program) const {
    // The window manager makes a window active a little before it has the keyboard, and a
    // request made while it is still taking the window in may be dropped: asked again.
    return waitUntil(
        [&] {
            if (xdotool({"getwindowfocus"}).out == windowId + "\n") {
                return true;
            }
            xdotool({"windowactivate", windowId});
            return false;
        },
        &program);
}

void XvfbSession::typeInto(const std::string& windowId, const std::vector<std::string>& keys,
                           BackgroundProcess& program) const {
    focus(windowId, program);
    std::vector<std::string> args{"key", "--delay", "80"};
    args.insert(args.end(), keys.begin(), keys.end());
    xdotool(args);
}

ProcessResult XvfbSession::typeUntilEnd(const std::string& windowId, const std::string& key,
                                        BackgroundProcess& program) const {
    waitUntil(
        [&] {
            typeInto(windowId, {key}, program);
            for (int i = 0; i < 30 && program.running(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            return !program.running();
        },
        &program);
    return program.wait(kPatience);
}

ProcessResult XvfbSession::sendUntilEnd(const std::string& windowId, const std::string& key,
                                        BackgroundProcess& program) const {
    waitUntil(
        [&] {
            xdotool({"key", "--window", windowId, key});
            for (int i = 0; i < 5 && program.running(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            return !program.running();
        },
        &program);
    return program.wait(kPatience);
}

ProcessResult XvfbSession::closeUntilEnd(const std::string& windowId,
                                         BackgroundProcess& program) const {
    // openbox's own binding for its Close action; the key goes through the server (not sent to
    // the window), so the window manager sees it.
    return typeUntilEnd(windowId, "alt+F4", program);
}

namespace {

// The window's place on the screen and size; its ancestor below the root when `outer`.
Geometry geometryOf(const std::string& display, const std::string& windowId, bool outer) {
    Geometry g;
    Display* x = XOpenDisplay(display.c_str());
    if (!x) {
        return g;
    }
    // X errors for a window that is already gone would end the test program.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Window window = std::stoul(windowId, nullptr, 0);
    const Window root = DefaultRootWindow(x);
    while (outer) {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x, window, &rootReturn, &parent, &children, &count)) {
            break;
        }
        if (children) {
            XFree(children);
        }
        if (parent == root || parent == 0) {
            break;
        }
        window = parent;
    }
    XWindowAttributes attributes;
    Window child = 0;
    if (XGetWindowAttributes(x, window, &attributes) &&
        XTranslateCoordinates(x, window, root, 0, 0, &g.x, &g.y, &child)) {
        // The outer size counts the border the server draws around a frame window.
        const int border = outer ? attributes.border_width : 0;
        g.x -= border;
        g.y -= border;
        g.width = attributes.width + 2 * border;
        g.height = attributes.height + 2 * border;
    }
    XCloseDisplay(x);
    return g;
}

}  // namespace

std::string toString(const Geometry& g) {
    return std::to_string(g.width) + "x" + std::to_string(g.height) + " at " + std::to_string(g.x) +
           ", " + std::to_string(g.y);
}

Geometry XvfbSession::clientGeometry(const std::string& windowId) const {
    return geometryOf(display, windowId, false);
}

Geometry XvfbSession::outerGeometry(const std::string& windowId) const {
    return geometryOf(display, windowId, true);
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
