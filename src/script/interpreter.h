#pragma once
// Private to the interpreter: the working values of one Script::run that the track section keeps
// from line to line.

#include <cstddef>
#include <set>
#include <tuple>
#include <vector>

class Script;
struct ProductionDescription;
struct ScriptLine;

struct RunState {
    struct LineTime {
        const ScriptLine* line;
        float time;  // timeline seconds
    };
    float baseTime = 0.0f;            // seconds added to every later track line
    std::vector<LineTime> lineTimes;  // of the track lines so far, to compare with "@end"
    // The keys so far as (layer index, track, layer seconds), to find two at one time.
    std::set<std::tuple<std::size_t, int, float>> keyTimes;
};

// One line of the track section; false after its message when the run must stop.
bool runTrackLine(Script& reader, const ScriptLine& line, ProductionDescription& production,
                  RunState& state);
