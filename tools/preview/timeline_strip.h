#pragma once
// The timeline strip below the status line: a ruler with the music's grid, one row per layer
// number with its spans and a tick per key line, the loop region, the current time as a line.
// Places are in mode pixels of the display (x to the right, y down from the window's top);
// drawing maps them onto the back buffer as the status line is.
//
//   TimelineStrip strip;
//   strip.layout(display.width, pictureHeight(demo) + kStatusLineHeight, model);
//   double t = strip.timeAt(x);  const TimelineTick* tick = strip.tickAt(model, x, y);
//   strip.draw(display, model, grid, {time, loopIn, loopOut, looping}, selectedLine, text);

#include <string>

#include "beat_grid.h"
#include "display/display.h"
#include "picture_area.h"
#include "timeline_model.h"

struct StripTimes {
    double now = 0.0;
    double loopIn = 0.0;
    double loopOut = 0.0;
    bool looping = false;
};

class TimelineStrip {
  public:
    // Places the strip at `top` across `width` for the model's rows and timeline.
    void layout(int width, int top, const TimelineModel& model);
    // The timeline time under x, within the timeline.
    double timeAt(int x) const;
    // The x of a timeline time.
    int xOf(double seconds) const;
    // The row under y (an index of model.rows), or -1.
    int rowAt(int y) const;
    // The tick nearest to (x, y) within a few pixels, on the row under y; or null.
    const TimelineTick* tickAt(const TimelineModel& model, int x, int y) const;
    // Whether (x, y) lies on the strip.
    bool contains(int x, int y) const;

    // Draws the strip; `selectedLine` marks that line's tick, `text` goes on the ruler (the
    // line under the pointer or the selected key). Allocates nothing.
    // The tick of `dragLine` (0: none) is drawn at `dragTime` instead.
    void draw(Display& display, const TimelineModel& model, const BeatGrid& grid,
              const StripTimes& times, int selectedLine, const std::string& text, int dragLine = 0,
              double dragTime = 0.0) const;

    static constexpr int kLabelWidth = 32;  // the row numbers' column
    static constexpr int kTickReach = 4;    // pixels either side of a tick that pick it

  private:
    int left = kLabelWidth;
    int right = 640;
    int top = 0;
    int rowsTop = kTimelineRulerHeight;
    int rowHeight = 0;
    int rowCount = 0;  // rows shown; more than fit are left out
    int stripWidth = 640;
    double start = 0.0;
    double end = 1.0;
};
