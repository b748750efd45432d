#pragma once
// The music's grid on the timeline: rows and beats, with pattern starts (a module) or bars (a
// stream of known tempo) as the stronger lines. A module's rows are libopenmpt's own times,
// repeated for each pass of the song as the music loops; a stream's come from --bpm and
// --offset, four rows to a beat and four beats to a bar.
//
//   BeatGrid grid = BeatGrid::ofModule(rows);      // or BeatGrid::ofTempo(120, 0.5)
//   grid.forEachLine(from, to, [](const GridLine& line) { draw(line); });
//   double t = grid.snap(12.34, GridStep::Beat);  std::string where = grid.position(t);

#include <string>
#include <vector>

#include "platform/audio/module_rows.h"

enum class GridStep { Row, Beat };

struct GridLine {
    double time = 0.0;  // timeline seconds (the music's own: both start together)
    bool beat = false;
    bool strong = false;  // a pattern's first row, or a bar's first beat
};

class BeatGrid {
  public:
    // No grid: every query gives the time back.
    BeatGrid() = default;
    static BeatGrid ofModule(const audio::ModuleRows& rows);
    // Beats at offset + k * 60 / bpm, for any whole k (also before the offset).
    static BeatGrid ofTempo(double bpm, double offset);

    bool empty() const { return kind == Kind::None; }
    // The lines between `from` and `to` seconds, in time order, at most kMaxLines of them.
    template <typename Visit>
    void forEachLine(double from, double to, Visit visit) const;
    // The nearest row or beat to `seconds`.
    double snap(double seconds, GridStep step) const;
    // The row or beat `count` steps from the one at or before `seconds` (forward when
    // positive); with count -1 from just after a line, that line.
    double step(double seconds, GridStep step, int count) const;
    // "order:row" of a module at `seconds`, "bar.beat" of a tempo (both from 0); empty without.
    std::string position(double seconds) const;

    // A bound on the work of one call (a frame draws the strip once).
    static constexpr int kMaxLines = 1 << 16;

  private:
    enum class Kind { None, Module, Tempo };
    // Row `index` counted over the song's passes (index may lie outside one pass).
    GridLine lineAt(long long index) const;
    // The index of the last row at or before `seconds`.
    long long indexAt(double seconds) const;
    bool isBeat(long long index) const;

    Kind kind = Kind::None;
    std::vector<audio::ModuleRow> rows;  // one pass of the module
    double passSeconds = 0.0;
    int rowsPerBeat = 4;
    double rowSeconds = 0.0;  // a tempo's row
    double offset = 0.0;
};

template <typename Visit>
void BeatGrid::forEachLine(double from, double to, Visit visit) const {
    if (kind == Kind::None || !(to > from)) {
        return;
    }
    int drawn = 0;
    for (long long i = indexAt(from);; ++i) {
        const GridLine line = lineAt(i);
        if (line.time > to || drawn == kMaxLines) {
            break;
        }
        if (line.time >= from) {
            visit(line);
            ++drawn;
        }
    }
}
