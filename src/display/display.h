#pragma once
// The display: the program's one window and its graphics device, the full-screen mode, the
// viewport, the background and the frame bracket (begin, clear, end with the statistics
// overlay, present).
//
//   Display display;
//   if (display.create(640, 480, 32, false) != 0) return false;
//   display.setViewport(0, 0, 640, 480);
//   display.beginFrame(); display.clear(); ... draw through *display.device() ...;
//   display.endFrame(timer);
//
// Before create() (and after a failed one) the frame calls do nothing.

#include <cstdint>
#include <memory>

#include "platform/gfx/device.h"
#include "platform/gfx/font.h"

struct Timer;
namespace os {
struct Window;
}

class Display {
  public:
    Display() = default;
    ~Display();  // device, display mode and cursor, font, window and class, in that order
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Mode change, window class, window, device, first black picture, font, cursor; 0 on
    // success, kFail otherwise (also when the user declines windowed mode).
    long create(int width, int height, int bpp, bool fullscreen);
    // Left, top, width, height in requested-mode pixels, mapped onto the back buffer.
    void setViewport(int left, int top, int width, int height);
    // Only the low 8 bits of each are used.
    void setBackground(int red, int green, int blue);
    // The device every drawing part draws through; null before create().
    gfx::Device* device() const { return ownedDevice.get(); }

    void beginFrame();
    void clear();       // target and depth, to `background` and 1.0
    void clearDepth();  // depth only
    // End of scene, the overlay (showing the timer's time) when showStats is set, present.
    void endFrame(const Timer& timer);

    // The overlay (stats_overlay.cpp).
    long createFont();
    void drawStats(const Timer& timer);

    // The generic failure code 0x80004005 as the old 32-bit result: negative.
    static constexpr long kFail = static_cast<std::int32_t>(0x80004005u);

    gfx::SurfaceDesc backBuffer;  // read once after the device is created
    std::unique_ptr<gfx::Font> font;
    int width = 0, height = 0, bpp = 0;  // the requested mode
    int viewportTop = 0;                 // in back-buffer pixels
    bool fullscreen = false;
    bool showStats = false;
    std::uint32_t background = 0xFF000000;  // packed ARGB
    char statsText[52] = {};                // the overlay text of the last frame
    os::Window* window = nullptr;

  private:
    void clearBlack();

    std::unique_ptr<gfx::Device> ownedDevice;
    bool classRegistered = false;
    bool modeChanged = false;
    bool cursorHidden = false;
    // The overlay's rate measurement.
    int statsFrames = 0;
    float statsLastUpdate = 0;  // milliseconds
    float statsRate = 0;        // frames per second
};
