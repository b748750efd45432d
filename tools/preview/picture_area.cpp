/*
 * Keeps the production's picture and the status band apart in one window: the mode is made taller
 * before the display is built, and the same height is taken off again wherever the picture is
 * measured.
 */
#include "picture_area.h"

#include "core/truncate.h"

namespace {

// As the player's start-up takes a percentage of the mode: a 32-bit float, truncated.
int percentOf(int size, float percent) {
    return truncateToInt(static_cast<float>(size * percent * 0.01f));
}

}  // namespace

ProductionDescription withStatusBand(const ProductionDescription& production) {
    ProductionDescription shown = production;
    shown.width = production.width != 0 ? production.width : 640;
    shown.height = (production.height != 0 ? production.height : 480) + kStatusBandHeight;
    return shown;
}

int pictureHeight(const Demo& demo) {
    return demo.height - kStatusBandHeight;
}

void setPictureViewport(Demo& demo, const ProductionDescription& production, int pictureHeight) {
    demo.display->setViewport(percentOf(demo.width, production.viewportLeft),
                              percentOf(pictureHeight, production.viewportUp),
                              percentOf(demo.width, production.viewportWidth),
                              percentOf(pictureHeight, production.viewportHeight));
}

int statusBandTop(const Display& display) {
    if (display.height <= 0) {
        return 0;
    }
    // The back buffer may differ in height from the mode. With a mode 652 high and a buffer of
    // 1304 the scale is 2, so the band starts at row 960.
    const double scale = static_cast<double>(display.backBuffer.height) / display.height;
    return static_cast<int>((display.height - kStatusBandHeight) * scale);
}
