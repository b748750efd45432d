#pragma once
// Display modes: the desktop mode, the full-screen mode change and its restore, the cursor.

namespace os {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;  // 16, 24 or 32
};

// The current mode of the (first) display: the desktop, or the full-screen mode while one is set.
DisplayMode currentDisplayMode();

// Switches to full screen at width × height (and bitsPerPixel unless 0) for the windows created
// from now on. False when the display does not offer exactly that mode.
bool changeToFullscreenMode(int width, int height, int bitsPerPixel);

// Back to the desktop mode (leaves full screen).
void restoreDisplayMode();

void showCursor(bool show);

}  // namespace os
