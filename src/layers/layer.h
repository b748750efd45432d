#pragma once
// A numbered layer of the timeline, visible from `start` (included) to `end` (excluded), drawn in
// ascending order of `number`.

#include <string>

class Display;
struct Timer;

class Layer {
  public:
    virtual ~Layer() = default;

    // Draws the layer for the timer's current time; called only while it is visible.
    virtual void render(Display& display, const Timer& timer) = 0;

    bool visibleAt(float t) const { return t >= start && t < end; }

    float start = 0.0f;    // seconds on the timeline
    float end = 10000.0f;  // seconds; set by the script's "end" line
    int number = -1;       // drawing order and the key script lines use
    std::string name;      // the file the layer shows, without folder
    // Why `name` is empty when that comes from an earlier message; said before the load's own.
    std::string emptyNameCause;
};
