#pragma once
// The preview's window: the production's picture in the mode's size on top, and below it a band
// of its own for the status line and the timeline strip, so that they never cover the picture. The
// display is made in a mode that is the band taller; the production's viewport is placed in the
// part above.
//
//   ProductionDescription shown = withStatusBand(production);   // build the display with this
//   setPictureViewport(demo, production, pictureHeight(demo));  // after each build
//   int top = statusBandTop(display);                           // where the line is drawn

#include "app/demo.h"
#include "script/production_description.h"

// The band below the picture, in mode pixels: the status line, then the timeline strip (a
// ruler and the layers' rows).
inline constexpr int kStatusLineHeight = 28;
inline constexpr int kTimelineRulerHeight = 24;
inline constexpr int kTimelineRowsHeight = 120;
inline constexpr int kTimelineHeight = kTimelineRulerHeight + kTimelineRowsHeight;
inline constexpr int kStatusBandHeight = kStatusLineHeight + kTimelineHeight;

// The description with its mode made explicit (640 x 480 for "Default") and the band added to
// its height: what the display is created in.
ProductionDescription withStatusBand(const ProductionDescription& production);
// The picture's height in mode pixels, for a display made by withStatusBand.
int pictureHeight(const Demo& demo);
// The production's "@viewport" in the picture part of the display, as the player places it in
// its whole window.
void setPictureViewport(Demo& demo, const ProductionDescription& production, int pictureHeight);
// The first back-buffer row of the band (the status line's first).
int statusBandTop(const Display& display);
