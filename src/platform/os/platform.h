#pragma once
// Configuring and starting the platform. Done once, first thing in every program: the engine's
// code is the same on a desktop and headless; only this configuration differs.

#include <string>

namespace os {

struct Config {
    // No window system: windows are virtual, message boxes become a line on standard error, the
    // clock is set from outside, the graphics device renders offscreen.
    bool headless = false;
    // The answer a Yes/No box gets when it cannot be shown (headless or no display).
    bool answerYes = true;
    // The desktop mode of a headless run (a real desktop reports its own).
    int desktopWidth = 640;
    int desktopHeight = 480;
    int desktopBitsPerPixel = 32;
    // Windows take the size they are given as their client area, the window manager's frame
    // round it (the preview's picture is then the mode's size). Otherwise the size is the outer
    // one, the frame included, as the engine's own platform had it.
    bool clientSizedWindows = false;
};

// Starts the platform. On a desktop this opens the window system with an explicitly chosen
// video driver; false, with the reason in `error`, when there is no usable display.
bool start(const Config& config, std::string& error);

// Releases what start() opened.
void stop();

const Config& config();

}  // namespace os
