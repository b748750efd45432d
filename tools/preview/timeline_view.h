#pragma once
// The preview's timeline: the strip with its model and the music's grid, the key selected on
// it, moving keys in script.txt (by a frame, a row or a beat, or by dragging a tick), undo and
// redo. The preview hands it keys, pointer positions in mode pixels and each new build; what it
// did goes to `notice` (a line for standard output and the picture).
//
//   TimelineView view;  view.setTempo(options.bpm, options.offset);
//   after each build:   view.rebuild(live.description(), lastMoment(live.description()));
//   keys:               if (view.takeKey(key, transport)) ...
//   pointer:            view.press(x, y, transport); view.move(x, y); view.release(x, y);

#include <string>

#include "beat_grid.h"
#include "key_time_edits.h"
#include "timeline_model.h"
#include "timeline_strip.h"
#include "transport.h"

class TimelineView {
  public:
    enum class Unit { Frame, Row, Beat };

    // A stream's tempo for the grid (--bpm, --offset); 0 bpm: none.
    void setTempo(double bpm, double offset);
    // A new build: the model from its description, the strip laid out at `top` (mode pixels)
    // across `width`, the grid read again when the music is another.
    void rebuild(const ProductionDescription& production, double end, int width, int top);
    // The music file was saved again: its rows are read again at the next rebuild.
    void musicChanged();
    // T, Up, Down, J, K, G, Z, Y, and "," "." by the unit: true when taken.
    bool takeKey(unsigned key, Transport& transport);
    // The pointer on the strip: a press on a tick selects it and starts a drag, elsewhere it
    // seeks; moving drags the tick (snapped to the grid's rows or beats when the unit is one)
    // or shows the line under the pointer; releasing writes the dragged time.
    void press(int x, int y, Transport& transport);
    void move(int x, int y);
    void release(int x, int y);
    // script.txt changed and this view did not write it: a drag under way is dropped.
    void scriptChangedOutside();
    // The preview's own last save: a change of script.txt that holds these bytes is its own.
    bool isOwnSave(const std::string& bytes) const {
        return !edits.lastSaved().empty() && bytes == edits.lastSaved();
    }

    void draw(Display& display, const Transport& transport) const;
    // " 3:12 beat" and such for the status line: the music's position and the step unit.
    void describe(double seconds, std::string& out) const;

    bool shown = true;
    std::string notice;    // the last thing done or refused; empty after it is taken
    int selectedLine = 0;  // the selected key's line, from 1; 0: none
    bool changed = false;  // script.txt was written: build again now

    const TimelineModel& model() const { return timeline; }
    const BeatGrid& beatGrid() const { return grid; }
    const TimelineStrip& layoutOf() const { return strip; }
    Unit unit = Unit::Frame;

  private:
    void select(const TimelineTick* tick, Transport& transport);
    void moveSelected(int direction);
    // Writes the key's new timeline time; the tick moves at once in the model.
    void write(int line, double seconds);
    double stepFrom(double seconds, int direction) const;
    double snapped(double seconds) const;
    void setText(const TimelineTick* tick);

    TimelineModel timeline;
    BeatGrid grid;
    TimelineStrip strip;
    KeyTimeEdits edits;
    std::string musicName;
    bool musicRead = false;
    double bpm = 0.0;
    double offset = 0.0;
    int dragLine = 0;  // the line whose tick is dragged; 0: none
    double dragTime = 0.0;
    std::string text;  // on the strip's ruler
};
