// The interpreter's line walk and the global directives.

#include <algorithm>
#include <string>

#include "core/error_box.h"
#include "script/interpreter.h"
#include "script/line_report.h"
#include "script/production_description.h"
#include "script/script.h"

namespace {

// The keys of "@defaultmode" are bound only while the mode's value is still 0: the setup dialog's
// choice, or the first line that gave a value, wins.
void defaultMode(Script& reader, const ScriptLine& line, ProductionDescription& production) {
    if (production.width == 0) {
        reader.bindInt("width", &production.width, 1);
    }
    if (production.height == 0) {
        reader.bindInt("height", &production.height, 1);
    }
    if (production.bpp == 0) {
        reader.bindInt("bpp", &production.bpp, 1);
    }
    reader.parseParams(line);
}

void viewport(Script& reader, const ScriptLine& line, ProductionDescription& production) {
    reader.bindFloat("up", &production.viewportUp, 1);
    reader.bindFloat("left", &production.viewportLeft, 1);
    reader.bindFloat("width", &production.viewportWidth, 1);
    reader.bindFloat("height", &production.viewportHeight, 1);
    reader.parseParams(line);
}

// Without a "color" key the background stays as it was.
void backgroundColor(Script& reader, const ScriptLine& line, ProductionDescription& production) {
    // Both bindings below share one key. `given` is what tells a line without it from a line that
    // asks for black, since `color` holds 0, 0, 0 in both cases.
    bool given = false;
    std::array<int, 3> color = {0, 0, 0};
    reader.bindFlag("color", &given);
    reader.bindInt("color", color.data(), 3);
    reader.parseParams(line);
    if (given) {
        // A value out of range only earns a warning. The colour is still stored as written, so 300
        // stays 300 for whoever reads the background.
        for (int value : color) {
            if (value < 0 || value > 255) {
                reader.warn(line, "`color`: %d lies outside 0 to 255", value);
            }
        }
        production.background = color;
    }
}

void music(Script& reader, const ScriptLine& line, ProductionDescription& production) {
    reader.bindText("name", &production.musicName, 1);
    // Line numbers count from 0 inside the script and from 1 in the description: number 13 is
    // stored as 14.
    production.musicLine = line.number + 1;
    reader.parseParams(line);
}

void timeKey(Script& reader, const ScriptLine& line, int& seconds) {
    reader.bindInt("time", &seconds, 1);
    reader.parseParams(line);
}

// One global directive; false after "Parse error" for anything else.
bool runGlobalLine(Script& reader, const ScriptLine& line, ProductionDescription& production) {
    // Needs at least one token; the walk in Script::run skips lines that have none.
    const std::string& directive = line.tokens[0];
    if (directive == "@defaultmode") {
        defaultMode(reader, line, production);
    } else if (directive == "@viewport") {
        viewport(reader, line, production);
    } else if (directive == "@bgcolor") {
        backgroundColor(reader, line, production);
    } else if (directive == "@showstats") {
        production.showStats = true;
    } else if (directive == "@music") {
        music(reader, line, production);
    } else if (directive == "@start") {
        timeKey(reader, line, production.startTime);
    } else if (directive == "@end") {
        timeKey(reader, line, production.endTime);
    } else {
        reportLine(line);
        showError("Parse error in %dth line", line.number + 1);
        return false;
    }
    return true;
}

// Lines of the track section whose time lies after the timeline's end never play.
void warnAfterEnd(Script& reader, const RunState& state, int endTime) {
    for (const RunState::LineTime& at : state.lineTimes) {
        // A line exactly at the end time gets no warning. The default end, 9999999, is below 2^24,
        // so it converts to float exactly.
        if (at.time > static_cast<float>(endTime)) {
            reader.warn(*at.line, "this line's time, %g s, lies after the end (`@end` at %d s)",
                        static_cast<double>(at.time), endTime);
        }
    }
}

}  // namespace

// Walks the lines in order, handing each to the handler of the section in force, and returns true
// only if none of them failed. The working state is local, so no base time or key time carries
// over to another run.
bool Script::run(ProductionDescription& production) {
    RunState state;
    warnings.clear();
    bool failed = false;
    section = Section::Global;
    // Only the start time is reset here. The mode fields must keep what the caller put in, because
    // defaultMode fills just those that are 0.
    production.startTime = 0;
    for (const ScriptLine& line : lines) {
        if (line.tokens.empty()) {
            continue;
        }
        // Section markers only switch the handler for the lines after them. Until the first
        // marker, lines count as global.
        if (line.tokens[0] == ".global") {
            section = Section::Global;
            continue;
        }
        if (line.tokens[0] == ".track") {
            section = Section::Track;
            continue;
        }
        // Set only while a directive runs, and cleared straight after, so the pointer does not
        // outlast the line's turn.
        running = &line;
        const bool ok = section == Section::Global ? runGlobalLine(*this, line, production)
                                                   : runTrackLine(*this, line, production, state);
        running = nullptr;
        // Without `keepGoing` the first failing line ends the run here, before the end check and
        // the sort. With it the failure is remembered and the walk goes on.
        if (!ok && !keepGoing) {
            return false;
        }
        failed = failed || !ok;
    }
    // Has to wait for the whole walk, since an `@end` further down can still change the end time.
    warnAfterEnd(*this, state, production.endTime);
    std::stable_sort(
        warnings.begin(), warnings.end(),
        [](const ScriptWarning& a, const ScriptWarning& b) { return a.line < b.line; });
    return !failed;
}
