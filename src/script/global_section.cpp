// The interpreter's line walk, the global directives and the end of start-up.

#include <string>

#include "app/demo.h"
#include "app/music_player.h"
#include "core/error_box.h"
#include "core/truncate.h"
#include "display/display.h"
#include "script/interpreter.h"
#include "script/script.h"

namespace {

// The keys of "@defaultmode" are bound only while the Demo's field is still 0: the setup dialog's
// choice, or the first line that gave a value, wins.
void defaultMode(Script& reader, const ScriptLine& line, Demo& demo) {
    if (demo.width == 0) {
        reader.bindInt("width", &demo.width, 1);
    }
    if (demo.height == 0) {
        reader.bindInt("height", &demo.height, 1);
    }
    if (demo.bpp == 0) {
        reader.bindInt("bpp", &demo.bpp, 1);
    }
    reader.parseParams(line);
}

void viewport(Script& reader, const ScriptLine& line, RunState& state) {
    reader.bindFloat("up", &state.viewportUp, 1);
    reader.bindFloat("left", &state.viewportLeft, 1);
    reader.bindFloat("width", &state.viewportWidth, 1);
    reader.bindFloat("height", &state.viewportHeight, 1);
    reader.parseParams(line);
}

// Without a "color" key the background stays as it was.
void backgroundColor(Script& reader, const ScriptLine& line, Demo& demo) {
    bool given = false;
    int color[3] = {0, 0, 0};
    reader.bindFlag("color", &given);
    reader.bindInt("color", color, 3);
    reader.parseParams(line);
    if (given) {
        demo.display->setBackground(color[0], color[1], color[2]);
    }
}

void music(Script& reader, const ScriptLine& line, RunState& state) {
    reader.bindText("name", &state.musicName, 1);
    reader.parseParams(line);
}

void timeKey(Script& reader, const ScriptLine& line, int& seconds) {
    reader.bindInt("time", &seconds, 1);
    reader.parseParams(line);
}

// One global directive; false after "Parse error" for anything else.
bool runGlobalLine(Script& reader, const ScriptLine& line, Demo& demo, RunState& state) {
    const std::string& directive = line.tokens[0];
    if (directive == "@defaultmode") {
        defaultMode(reader, line, demo);
    } else if (directive == "@viewport") {
        viewport(reader, line, state);
    } else if (directive == "@bgcolor") {
        backgroundColor(reader, line, demo);
    } else if (directive == "@showstats") {
        demo.display->showStats = true;
    } else if (directive == "@music") {
        music(reader, line, state);
    } else if (directive == "@start") {
        timeKey(reader, line, demo.startTime);
    } else if (directive == "@end") {
        timeKey(reader, line, demo.endTime);
    } else {
        showError("Parse error in %dth line", line.number + 1);
        return false;
    }
    return true;
}

// Percent of the mode size, kept as a 32-bit float and truncated to whole pixels; sizes beyond
// the integers' range (a percentage of 1e30) stop at its end.
int percentOf(int size, float percent) {
    const float factor = 0.01f;
    return truncateToInt(static_cast<float>(size * percent * factor));
}

bool finish(Demo& demo, const RunState& state) {
    if (demo.width == 0) {
        demo.width = 640;
    }
    if (demo.height == 0) {
        demo.height = 480;
    }
    if (demo.bpp == 0) {
        demo.bpp = 32;
    }
    Display& display = *demo.display;
    if (display.create(demo.width, demo.height, demo.bpp, !demo.windowed) != 0) {
        return false;
    }
    display.setViewport(
        percentOf(demo.width, state.viewportLeft), percentOf(demo.height, state.viewportUp),
        percentOf(demo.width, state.viewportWidth), percentOf(demo.height, state.viewportHeight));
    demo.textures.setDevice(display.device());
    demo.textures.setPrefix("tavara//");
    if (!demo.prepare()) {
        return false;
    }
    if (!state.musicName.empty()) {
        demo.loadMusic("tavara//" + state.musicName);
    }
    demo.timer.start();
    demo.timer.origin -= static_cast<float>(demo.startTime);
    if (demo.music) {
        demo.music->play();
    }
    return true;
}

}  // namespace

bool Script::run(Demo& demo) {
    RunState state;
    section = Section::Global;
    demo.startTime = 0;
    for (const ScriptLine& line : lines) {
        if (line.tokens.empty()) {
            continue;
        }
        if (line.tokens[0] == ".global") {
            section = Section::Global;
            continue;
        }
        if (line.tokens[0] == ".track") {
            section = Section::Track;
            continue;
        }
        const bool ok = section == Section::Global ? runGlobalLine(*this, line, demo, state)
                                                   : runTrackLine(*this, line, demo, state);
        if (!ok) {
            return false;
        }
    }
    return finish(demo, state);
}
