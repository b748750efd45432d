#include "display/display.h"

#include <cstdio>

#include "core/truncate.h"
#include "display/window_proc.h"
#include "platform/gfx/backend.h"
#include "platform/os/display_mode.h"
#include "platform/os/message_box.h"
#include "platform/os/window.h"

namespace {
constexpr const char* kClassName = "NUPPELIKODX8";
constexpr std::uint32_t kBlack = 0xFF000000;
}  // namespace

long Display::create(int w, int h, int bitsPerPixel, bool full) {
    width = w;
    height = h;
    bpp = bitsPerPixel;
    fullscreen = full;
    classRegistered = os::registerClass(kClassName, windowProc);
    if (fullscreen) {
        if (os::changeToFullscreenMode(width, height, bpp)) {
            modeChanged = true;
        } else {
            const os::Answer answer = os::messageBox(
                "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use "
                "Windowed Mode Instead?",
                "Orbo demoengine", os::Buttons::YesNo, os::Icon::Warning);
            if (answer != os::Answer::Yes) {
                return kFail;
            }
            fullscreen = false;
        }
    }
    window = os::createWindow(kClassName, "Quillotra KAPLO", 100, 100, width, height);
    if (!window) {
        // Without it the device would be made headless and the player would run unseen, with
        // no window to take Escape.
        std::fprintf(stderr, "nuppeliko: cannot create the window: %s\n",
                     os::lastWindowError().c_str());
        return kFail;
    }

    gfx::DisplayMode mode;
    if (!gfx::adapterDisplayMode(mode)) {
        return kFail;
    }
    // The back buffer takes the desktop mode's size, not the requested one; presenting scales
    // it into the window.
    ownedDevice = gfx::createDevice(window, !fullscreen);
    if (!ownedDevice) {
        // The old device failed without a word; here it is a missing GL driver or the like,
        // which whoever starts the program needs to hear about.
        std::fprintf(stderr, "nuppeliko: cannot create the graphics device: %s\n",
                     gfx::lastError().c_str());
        return kFail;
    }
    backBuffer = ownedDevice->backBufferDesc();

    clearBlack();
    ownedDevice->present();
    createFont();
    if (fullscreen) {
        os::showCursor(false);
        cursorHidden = true;
    }
    os::showWindow(window);
    os::updateWindow(window);
    // Presented as well: the picture presented while the window was hidden is not what a shown
    // window shows, and nothing is drawn until the first frame, after all loading.
    clearBlack();
    ownedDevice->present();
    return 0;
}

void Display::clearBlack() {
    ownedDevice->clear(gfx::kClearTarget | gfx::kClearZBuffer, kBlack, 1.0f, 0);
}

void Display::setViewport(int left, int top, int w, int h) {
    const float sx = width > 0 ? static_cast<float>(backBuffer.width) / width : 1.0f;
    const float sy = height > 0 ? static_cast<float>(backBuffer.height) / height : 1.0f;
    const int x = truncateToInt(left * sx);
    const int y = truncateToInt(top * sy);
    const int vw = truncateToInt(w * sx);
    const int vh = truncateToInt(h * sy);
    viewportTop = y;
    if (!ownedDevice) {
        return;
    }
    if (x < 0 || y < 0 || vw <= 0 || vh <= 0) {
        return;  // the device would refuse it as well
    }
    ownedDevice->setViewport({static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                              static_cast<std::uint32_t>(vw), static_cast<std::uint32_t>(vh), 0.0f,
                              1.0f});
}

void Display::setBackground(int red, int green, int blue) {
    background = 0xFF000000u + static_cast<std::uint32_t>(red & 0xFF) * 65536u +
                 static_cast<std::uint32_t>(green & 0xFF) * 256u +
                 static_cast<std::uint32_t>(blue & 0xFF);
}

void Display::beginFrame() {
    if (ownedDevice) {
        ownedDevice->beginScene();
    }
}

void Display::clear() {
    if (ownedDevice) {
        ownedDevice->clear(gfx::kClearTarget | gfx::kClearZBuffer, background, 1.0f, 0);
    }
}

void Display::clearDepth() {
    if (ownedDevice) {
        ownedDevice->clear(gfx::kClearZBuffer, background, 1.0f, 0);
    }
}

void Display::endFrame(const Timer& timer) {
    if (!ownedDevice) {
        return;
    }
    ownedDevice->endScene();
    if (showStats) {
        drawStats(timer);
    }
    ownedDevice->present();
}

Display::~Display() {
    ownedDevice.reset();
    if (fullscreen && modeChanged) {
        os::restoreDisplayMode();
    }
    if (cursorHidden) {
        os::showCursor(true);
    }
    font.reset();
    if (window) {
        os::destroyWindow(window);
    }
    if (classRegistered) {
        os::unregisterClass(kClassName);
    }
}
