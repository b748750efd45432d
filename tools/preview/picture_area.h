#pragma once
// The preview's window: the production's picture in the mode's size on top, and below it a band
// of its own for the status line, so that the line never covers the picture. The display is
// made in a mode that is the band taller; the production's viewport is placed in the part above.
//
//   ProductionDescription shown = withStatusBand(production);   // build the display with this
//   setPictureViewport(demo, production, pictureHeight(demo));  // after each build
//   int top = statusBandTop(display);                           // where the line is drawn

#include "app/demo.h"
#include "script/production_description.h"

// The status line's band below the picture, in mode pixels.
inline constexpr int kStatusBandHeight = 28;

// The description with its mode made explicit (640 x 480 for "Default") and the band added to
// its height: what the display is created in.
ProductionDescription withStatusBand(const ProductionDescription& production);
// The picture's height in mode pixels, for a display made by withStatusBand.
int pictureHeight(const Demo& demo);
// The production's "@viewport" in the picture part of the display, as the player places it in
// its whole window.
void setPictureViewport(Demo& demo, const ProductionDescription& production, int pictureHeight);
// The first back-buffer row of the status band.
int statusBandTop(const Display& display);
