#pragma once
// What the preview's timeline shows, read from the interpreter's description of the production:
// one row per layer number (lowest first), each layer of that number as a span from its start to
// its "end" line (or the timeline's end), and a tick for each "anim" line at its timeline time.
//
//   TimelineModel model = buildTimelineModel(production, lastMoment(production));
//   for (const TimelineRow& row : model.rows) draw(row.number, row.spans, row.ticks);
//   const TimelineTick* tick = model.tickOfLine(17);

#include <cstddef>
#include <string>
#include <vector>

#include "script/production_description.h"

struct TimelineSpan {
    double start = 0.0;  // timeline seconds
    double end = 0.0;    // its "end" line's time, or the timeline's end; never before start
    int line = 0;        // the line that declared the layer, from 1
    int endLine = 0;     // its "end" line, from 1; 0 when it runs to the timeline's end
    LayerDescription::Kind kind = LayerDescription::Kind::Scene;
};

struct TimelineTick {
    double time = 0.0;        // timeline seconds
    double baseTime = 0.0;    // the "@basetime" the line's own number is added to
    double layerStart = 0.0;  // the start of the layer it animates
    double layerEnd = 0.0;    // and its "end" line's time, or the timeline's end
    int line = 0;             // from 1
    std::string text;         // the line as written
};

struct TimelineRow {
    int number = 0;
    std::vector<TimelineSpan> spans;  // in start order
    std::vector<TimelineTick> ticks;  // in time order (file order among equal times)
};

struct TimelineModel {
    double start = 0.0;  // the timeline's start and end, seconds
    double end = 0.0;
    std::vector<TimelineRow> rows;  // by ascending layer number

    // The tick of that script line (from 1), or null.
    const TimelineTick* tickOfLine(int line) const;
};

// The model of a production whose timeline ends at `end` (the preview's lastMoment).
TimelineModel buildTimelineModel(const ProductionDescription& production, double end);
