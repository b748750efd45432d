// The statistics overlay: frame rate, back-buffer size with the desktop depth, timeline time.

#include <cstdio>

#include "core/timer.h"
#include "display/display.h"
#include "platform/gfx/backend.h"
#include "platform/os/clock.h"

long Display::createFont() {
    statsText[0] = '\0';
    if (!device()) {
        return kFail;
    }
    font = gfx::Font::create(*device(), "Arial", 24, 400);
    return font ? 0 : kFail;
}

void Display::drawStats(const Timer& timer) {
    // A monotonic clock from the start of the program: processor time, which the C library's
    // clock() counts here, would misstate the rate whenever the process waits.
    const float c = static_cast<float>(os::milliseconds());
    ++statsFrames;
    if (c - statsLastUpdate > 1000) {
        statsRate = statsFrames * 1000 / (c - statsLastUpdate);
        statsFrames = 0;
        statsLastUpdate = c;
    }
    gfx::DisplayMode mode;
    const bool known = gfx::adapterDisplayMode(mode);
    const int depth = known && mode.format == gfx::Format::X8R8G8B8 ? 32 : 16;
    const float t = static_cast<float>(timer.now());
    std::snprintf(statsText, sizeof statsText, "%0.2f fps (%dx%dx%d)\ntime: %f", statsRate,
                  static_cast<int>(backBuffer.width), static_cast<int>(backBuffer.height), depth,
                  t);
    if (!font) {
        return;
    }
    font->begin();
    font->drawText(statsText, {10, viewportTop + 10, 500, viewportTop + 70}, 0, 0xFFFFFF00);
    font->end();
}
