#pragma once
// ColorTrack: red, green, blue and alpha keys (nominally 0 to 1) joined by straight lines; the
// colour of an image layer, in seconds. Colour tracks always hold their end values, whatever
// `flags` says. See track.h for the calling order.

#include <cstdint>

#include "anim/track.h"

struct ColorKey {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
    float time = 0.0f;
};

struct ColorValue {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
};

class ColorTrack : public Track<ColorKey> {
  public:
    void prepare() { prepareRange(); }
    // Transparent black for a track without keys.
    ColorValue evaluate(float t);
    // The colour as 0xAARRGGBB; each channel is truncated from component * 255 and clamped to
    // 0 to 255, so an out-of-range component cannot spill into its neighbour.
    std::uint32_t evaluateArgb(float t);
};
