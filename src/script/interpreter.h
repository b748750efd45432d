#pragma once
// Private to the interpreter: the working values of one Script::run, shared by the global and the
// track section.

#include <string>

class Demo;
class Script;
struct ScriptLine;

struct RunState {
    // Viewport in percent of the mode's width and height.
    float viewportLeft = 0.0f;
    float viewportUp = 0.0f;
    float viewportWidth = 100.0f;
    float viewportHeight = 100.0f;
    std::string musicName;
    float baseTime = 0.0f;  // seconds added to every later track line
};

// One line of the track section; false after its message when the run must stop.
bool runTrackLine(Script& reader, const ScriptLine& line, Demo& demo, RunState& state);
