/*
 * Connects keys and pointer to the transport, the selected key and the edits of the script.
 * `rebuild` replaces the model and lays out the strip, and the other methods then work on that
 * model. Keys are remembered by line number and looked up again when needed, because pointers to
 * ticks do not outlast a rebuild. Both the J and K steps and the end of a drag go through `write`,
 * which limits the time and passes it to the edits; `changed` then asks the owner for a new build,
 * and `notice` carries the result or the refusal.
 */
#include "timeline_view.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "app/startup.h"
#include "platform/audio/module_rows.h"
#include "platform/os/window.h"

namespace {

// Music files that are streams: no module reader needs to look at them.
bool isStreamName(const std::string& name) {
    // Only what follows the last dot counts, in lower case, so "song.OGG" is a stream. A name
    // without a dot matches none and is tried as a module.
    const std::size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* stream : {"wav", "ogg", "flac", "mp3", "aif", "aiff", "opus"}) {
        if (extension == stream) {
            return true;
        }
    }
    return false;
}

const char* unitName(TimelineView::Unit unit) {
    switch (unit) {
        case TimelineView::Unit::Row:
            return "row";
        case TimelineView::Unit::Beat:
            return "beat";
        default:
            return "frame";
    }
}

}  // namespace

// The values are used only when `rebuild` makes a grid, so set them before the first build; later
// ones wait until the music is read again.
void TimelineView::setTempo(double beatsPerMinute, double firstBeat) {
    bpm = beatsPerMinute;
    offset = firstBeat;
}

void TimelineView::rebuild(const ProductionDescription& production, double end, int width,
                           int top) {
    timeline = buildTimelineModel(production, end);
    strip.layout(width, top, timeline);
    // Builds come with script changes, while the grid depends on the music, so it is kept until
    // the name differs or `musicChanged` was called. The flag is set before reading, so a file
    // that fails is not tried again at every build.
    if (!musicRead || production.musicName != musicName) {
        musicRead = true;
        musicName = production.musicName;
        grid = BeatGrid{};
        // A module's own rows first; a stream (or a module that cannot be walked) takes the
        // tempo given on the command line.
        if (!musicName.empty() && !isStreamName(musicName)) {
            audio::ModuleRows rows;
            std::string why;
            if (audio::readModuleRows(kDataFolder + musicName, rows, why)) {
                grid = BeatGrid::ofModule(rows);
            } else if (why.rfind("libopenmpt: ", 0) != 0) {
                notice = "no rows of " + musicName + " on the timeline: " + why;
            }
        }
        if (grid.empty() && bpm > 0) {
            grid = BeatGrid::ofTempo(bpm, offset);
        }
        // Steps by row or beat need grid lines, so without any the unit falls back to frames.
        if (grid.empty()) {
            unit = Unit::Frame;
        }
    }
    // The selection is a line number: it survives a build as long as some key stands on that line,
    // and the text is then refreshed from the new model.
    if (selectedLine > 0 && !timeline.tickOfLine(selectedLine)) {
        selectedLine = 0;
    }
    setText(timeline.tickOfLine(selectedLine));
}

void TimelineView::musicChanged() {
    musicRead = false;
}

void TimelineView::setText(const TimelineTick* tick) {
    text.clear();
    if (tick) {
        text = std::to_string(tick->line) + ": " + tick->text;
    }
}

// Null, as when no key lies ahead, leaves the selection and the transport as they were.
void TimelineView::select(const TimelineTick* tick, Transport& transport) {
    if (!tick) {
        return;
    }
    selectedLine = tick->line;
    setText(tick);
    transport.paused = true;
    transport.jumpTo(tick->time);
}

double TimelineView::stepFrom(double seconds, int direction) const {
    switch (unit) {
        case Unit::Row:
            return grid.step(seconds, GridStep::Row, direction);
        case Unit::Beat:
            return grid.step(seconds, GridStep::Beat, direction);
        default:
            return seconds + direction * Transport::kFrameSeconds;
    }
}

double TimelineView::snapped(double seconds) const {
    switch (unit) {
        case Unit::Row:
            return grid.snap(seconds, GridStep::Row);
        case Unit::Beat:
            return grid.snap(seconds, GridStep::Beat);
        default:
            return seconds;
    }
}

void TimelineView::write(int line, double seconds) {
    const TimelineTick* tick = timeline.tickOfLine(line);
    if (!tick) {
        return;
    }
    // A key stays within its layer: at or after its start, before its end (where the line
    // would no longer find the layer).
    const double last = std::max(tick->layerStart, tick->layerEnd - 0.001);
    // A key already past the timeline's end is never pulled back by it.
    const double upper = std::max({tick->layerStart, std::min(timeline.end, last), tick->time});
    // The lower bound is held to the upper one because `std::clamp` is undefined when its bounds
    // are reversed, as they could be for a key lying before the timeline's start.
    seconds =
        std::clamp(seconds, std::min(std::max(timeline.start, tick->layerStart), upper), upper);
    std::string why;
    // On a refusal `changed` is left alone, so no build is asked for.
    if (!edits.move(line, seconds, tick->baseTime, why, tick->text)) {
        notice = "cannot move the key: " + why;
        return;
    }
    char report[96];
    std::snprintf(report, sizeof report, "line %d moved to %.3f s", line, seconds);
    notice = report;
    changed = true;
}

void TimelineView::moveSelected(int direction) {
    const TimelineTick* tick = timeline.tickOfLine(selectedLine);
    if (!tick) {
        notice = "no key selected: Up and Down select one";
        return;
    }
    // The step counts from the key's own time, not from the time shown, which may have moved on
    // since the key was selected.
    write(tick->line, stepFrom(tick->time, direction));
}

bool TimelineView::takeKey(unsigned key, Transport& transport) {
    std::string why;
    switch (key) {
        case 'T':
            shown = !shown;
            return true;
        case os::kKeyUp:
        case os::kKeyDown: {
            // The key before or after the time shown, over every row.
            const TimelineTick* best = nullptr;
            const bool forward = key == os::kKeyDown;
            for (const TimelineRow& row : timeline.rows) {
                for (const TimelineTick& tick : row.ticks) {
                    // The margin keeps a key at the time shown from being found again through a
                    // rounding difference. At 5 s with keys at 3, 5, 8 and 12, Down finds 8 and Up
                    // finds 3.
                    const bool ahead = forward ? tick.time > transport.time + 1e-6
                                               : tick.time < transport.time - 1e-6;
                    // The strict comparison keeps the first of several keys at the same time, in
                    // row order; the others there are passed over by the next step.
                    if (ahead &&
                        (!best || (forward ? tick.time < best->time : tick.time > best->time))) {
                        best = &tick;
                    }
                }
            }
            select(best, transport);
            return true;
        }
        case 'J':
            moveSelected(-1);
            return true;
        case 'K':
            moveSelected(1);
            return true;
        case 'G':
            unit = unit == Unit::Frame ? Unit::Row : unit == Unit::Row ? Unit::Beat : Unit::Frame;
            // Without a grid the cycle always ends at frames, and the notice says so.
            if (grid.empty()) {
                unit = Unit::Frame;
            }
            notice = std::string("steps by ") + unitName(unit);
            return true;
        case 'Z':
            if (edits.undo(why)) {
                notice = "undone: line " + std::to_string(edits.lastLine());
                changed = true;
            } else {
                notice = "cannot move the key: " + why;
            }
            return true;
        case 'Y':
            if (edits.redo(why)) {
                notice = "redone: line " + std::to_string(edits.lastLine());
                changed = true;
            } else {
                notice = "cannot move the key: " + why;
            }
            return true;
        case os::kKeyComma:
        case os::kKeyPeriod:
            if (unit == Unit::Frame) {
                return false;  // the transport's own frame step
            }
            transport.paused = true;
            transport.jumpTo(stepFrom(transport.time, key == os::kKeyPeriod ? 1 : -1));
            return true;
        default:
            return false;
    }
}

void TimelineView::press(int x, int y, Transport& transport) {
    if (!shown || !strip.contains(x, y)) {
        return;
    }
    // A tick within reach takes precedence over seeking. Its own time is the first drag time, so
    // it is drawn in place until the pointer moves.
    if (const TimelineTick* tick = strip.tickAt(timeline, x, y)) {
        select(tick, transport);
        dragLine = tick->line;
        dragTime = tick->time;
        return;
    }
    // Seeking leaves a running transport running, unless it lands on the end.
    transport.jumpTo(strip.timeAt(x));
}

void TimelineView::move(int x, int y) {
    if (dragLine > 0) {
        // Only the drawn place and the ruler's text change during a drag; the model and the script
        // wait for `release`.
        dragTime = snapped(strip.timeAt(x));
        char moving[64];
        std::snprintf(moving, sizeof moving, "line %d to %.3f s", dragLine, dragTime);
        text = moving;
        return;
    }
    const TimelineTick* tick = strip.tickAt(timeline, x, y);
    setText(tick ? tick : timeline.tickOfLine(selectedLine));
}

void TimelineView::release(int x, int y) {
    if (dragLine == 0) {
        return;
    }
    const int line = dragLine;
    // The drag ends here whatever happens to the edit below, so a refused one leaves no tick
    // hanging on the pointer.
    dragLine = 0;
    // Looked up afresh, as a build during the drag may have replaced the ticks or removed this
    // line's key.
    const TimelineTick* tick = timeline.tickOfLine(line);
    const double to = snapped(strip.timeAt(x));
    // The time comes from the x of the release, and a difference up to a billionth of a second
    // counts as no move.
    if (tick && std::fabs(to - tick->time) > 1e-9) {
        write(line, to);
    }
    setText(timeline.tickOfLine(line));
    (void)y;
}

void TimelineView::scriptChangedOutside() {
    // The drag knows its key by line number alone, and after an outside change that number may
    // belong to another key.
    if (dragLine > 0) {
        dragLine = 0;
        notice = "cannot move the key: script.txt was changed outside the preview meanwhile";
    }
}

// Appends to `out` without clearing it, and adds nothing when there is no grid and the unit is
// frames.
void TimelineView::describe(double seconds, std::string& out) const {
    if (!grid.empty()) {
        out += "  ";
        out += grid.position(seconds);
    }
    if (unit != Unit::Frame) {
        out += "  by ";
        out += unitName(unit);
    }
}

void TimelineView::draw(Display& display, const Transport& transport) const {
    if (!shown) {
        return;
    }
    StripTimes times;
    times.now = transport.time;
    times.loopIn = transport.loopIn;
    times.loopOut = transport.loopOut;
    times.looping = transport.looping;
    // A dragged tick is drawn where it would go.
    strip.draw(display, timeline, grid, times, selectedLine, text, dragLine, dragTime);
}
