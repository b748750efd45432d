/*
 * Regroups the production's flat lists of layers and key lines into one row per layer number. A
 * map gathers them, making a row at the first layer or key that needs it, so a row can hold ticks
 * without spans. Each row is then sorted by time and moved into the model in ascending number.
 */
#include "timeline_model.h"

#include <algorithm>
#include <map>

// The pointer leads into rows, so it must not be kept once the model is replaced or its rows
// change.
const TimelineTick* TimelineModel::tickOfLine(int line) const {
    for (const TimelineRow& row : rows) {
        for (const TimelineTick& tick : row.ticks) {
            if (tick.line == line) {
                return &tick;
            }
        }
    }
    return nullptr;
}

TimelineModel buildTimelineModel(const ProductionDescription& production, double end) {
    TimelineModel model;
    model.start = production.startTime;
    model.end = std::max(model.start, end);
    std::map<int, TimelineRow> rows;  // ordered by number
    const float openEnd = LayerDescription{}.end;
    for (const LayerDescription& layer : production.layers) {
        TimelineRow& row = rows[layer.number];
        row.number = layer.number;
        TimelineSpan span;
        span.start = layer.start;
        // A layer without an "end" line runs past any timeline: it is drawn to the timeline's end.
        const double layerEnd = layer.endLine > 0 || layer.end < openEnd ? layer.end : model.end;
        // An open layer that starts at 50 in a timeline ending at 40 gets the empty span 50 to 50
        // instead of one running backwards.
        span.end = std::max(span.start, layerEnd);
        span.line = layer.line;
        span.endLine = layer.endLine;
        span.kind = layer.kind;
        row.spans.push_back(span);
    }
    for (const KeyLine& key : production.keyLines) {
        TimelineRow& row = rows[key.layerNumber];
        row.number = key.layerNumber;
        // These limits stay when layerIndex names no layer in the list: from the key's own time to
        // the timeline's end.
        double layerStart = key.time;
        double layerEnd = model.end;
        if (key.layerIndex < production.layers.size()) {
            const LayerDescription& layer = production.layers[key.layerIndex];
            layerStart = layer.start;
            layerEnd = layer.endLine > 0 || layer.end < openEnd ? layer.end : model.end;
        }
        row.ticks.push_back({key.time, key.baseTime, layerStart, layerEnd, key.line, key.text});
    }
    for (auto& [number, row] : rows) {
        std::stable_sort(
            row.spans.begin(), row.spans.end(),
            [](const TimelineSpan& a, const TimelineSpan& b) { return a.start < b.start; });
        std::stable_sort(
            row.ticks.begin(), row.ticks.end(),
            [](const TimelineTick& a, const TimelineTick& b) { return a.time < b.time; });
        model.rows.push_back(std::move(row));
    }
    return model;
}
