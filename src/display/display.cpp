#include "display/display.h"

#include "display/window_proc.h"
#include "platform/os/display_mode.h"
#include "platform/os/message_box.h"
#include "platform/os/window.h"

namespace {
constexpr const char* kClassName = "NUPPELIKODX8";
}

long Display::create(int w, int h, int bitsPerPixel, bool full) {
    width = w;
    height = h;
    bpp = bitsPerPixel;
    fullscreen = full;
    classRegistered = os::registerClass(kClassName, windowProc);
    if (fullscreen && !os::changeToFullscreenMode(width, height, bpp)) {
        const os::Answer answer = os::messageBox(
            "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode "
            "Instead?",
            "Orbo demoengine", os::Buttons::YesNo, os::Icon::Warning);
        if (answer != os::Answer::Yes) {
            return kFail;
        }
        fullscreen = false;
    }
    window = os::createWindow(kClassName, "Quillotra KAPLO", 100, 100, width, height);
    if (fullscreen) {
        os::showCursor(false);
        cursorHidden = true;
    }
    os::showWindow(window);
    os::updateWindow(window);
    return 0;
}

void Display::setBackground(int red, int green, int blue) {
    background = 0xFF000000u + static_cast<std::uint32_t>(red & 0xFF) * 65536u +
                 static_cast<std::uint32_t>(green & 0xFF) * 256u +
                 static_cast<std::uint32_t>(blue & 0xFF);
}

void Display::beginFrame() {}
void Display::clear() {}
void Display::clearDepth() {}
void Display::endFrame() {}

Display::~Display() {
    if (fullscreen) {
        os::restoreDisplayMode();
    }
    if (cursorHidden) {
        os::showCursor(true);
    }
    if (window) {
        os::destroyWindow(window);
    }
    if (classRegistered) {
        os::unregisterClass(kClassName);
    }
}
