/*
 * Turns a module's row times or a tempo and offset into one unbounded row index, which may be
 * negative, and answers timeline queries through it. A time goes through indexAt to an index, and
 * lineAt turns an index back into a time with its beat and strong flags. Stepping walks that
 * index, and snapping compares two steps. Both factories leave the grid at Kind::None on unusable
 * input, and the index helpers rely on their callers having ruled that kind out.
 */
#include "beat_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kRowsPerBeatOfTempo = 4;
constexpr int kBeatsPerBar = 4;

long long floorDiv(long long a, long long b) {
    // Rounds toward minus infinity where C++ division truncates toward zero: -1 / 4 is 0, less 1
    // for the mixed signs, gives -1. Rows before time zero thus land in pass -1.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

}  // namespace

BeatGrid BeatGrid::ofModule(const audio::ModuleRows& moduleRows) {
    BeatGrid grid;
    if (moduleRows.rows.empty() || !(moduleRows.lengthSeconds > 0)) {
        return grid;
    }
    grid.kind = Kind::Module;
    grid.rows = moduleRows.rows;
    grid.passSeconds = moduleRows.lengthSeconds;
    grid.rowsPerBeat = std::max(1, moduleRows.rowsPerBeat);
    return grid;
}

BeatGrid BeatGrid::ofTempo(double bpm, double offset) {
    BeatGrid grid;
    // The negated comparison also turns away NaN, which would pass a plain bpm <= 0 test.
    if (!(bpm > 0) || !std::isfinite(bpm) || !std::isfinite(offset)) {
        return grid;
    }
    grid.kind = Kind::Tempo;
    // At 120 bpm a row lasts 60 / 120 / 4 = 0.125 seconds.
    grid.rowSeconds = 60.0 / bpm / kRowsPerBeatOfTempo;
    grid.offset = offset;
    grid.rowsPerBeat = kRowsPerBeatOfTempo;
    return grid;
}

bool BeatGrid::isBeat(long long index) const {
    if (kind == Kind::Tempo) {
        return index % rowsPerBeat == 0;
    }
    const long long count = static_cast<long long>(rows.size());
    const long long inPass = index - floorDiv(index, count) * count;
    return rows[static_cast<std::size_t>(inPass)].row % rowsPerBeat == 0;
}

GridLine BeatGrid::lineAt(long long index) const {
    GridLine line;
    if (kind == Kind::Tempo) {
        line.time = offset + static_cast<double>(index) * rowSeconds;
        line.beat = isBeat(index);
        line.strong = index % (rowsPerBeat * kBeatsPerBar) == 0;
        return line;
    }
    const long long count = static_cast<long long>(rows.size());
    const long long pass = floorDiv(index, count);
    const audio::ModuleRow& row = rows[static_cast<std::size_t>(index - pass * count)];
    line.time = row.seconds + static_cast<double>(pass) * passSeconds;
    line.beat = row.row % rowsPerBeat == 0;
    line.strong = row.row == 0;
    return line;
}

long long BeatGrid::indexAt(double seconds) const {
    if (kind == Kind::Tempo) {
        // The small addend keeps a time that lies on a line from falling to the row before through
        // rounding.
        return static_cast<long long>(std::floor((seconds - offset) / rowSeconds + 1e-9));
    }
    const long long count = static_cast<long long>(rows.size());
    const long long pass = static_cast<long long>(std::floor(seconds / passSeconds));
    const double inPass = seconds - static_cast<double>(pass) * passSeconds;
    // The search needs the rows in ascending time. It finds the first row later than inPass, so
    // the one before it is wanted; if none is earlier, the -1 leads to the last row of the
    // previous pass.
    const auto after =
        std::upper_bound(rows.begin(), rows.end(), inPass + 1e-9,
                         [](double t, const audio::ModuleRow& row) { return t < row.seconds; });
    return pass * count + static_cast<long long>(after - rows.begin()) - 1;
}

double BeatGrid::snap(double seconds, GridStep gridStep) const {
    if (kind == Kind::None) {
        return seconds;
    }
    const double before = step(seconds, gridStep, 0);
    const double after = step(seconds, gridStep, 1);
    // A tie goes to the earlier line.
    return seconds - before <= after - seconds ? before : after;
}

double BeatGrid::step(double seconds, GridStep gridStep, int count) const {
    if (kind == Kind::None) {
        return seconds;
    }
    long long index = indexAt(seconds);
    const bool beats = gridStep == GridStep::Beat;
    // Back to the line at or before: for beats, the last beat.
    for (int guard = 0; beats && !isBeat(index) && guard < 1024; ++guard) {
        --index;
    }
    const bool onLine = std::fabs(lineAt(index).time - seconds) < 1e-6;
    if (count < 0 && !onLine) {
        ++count;  // from between two lines, one step back is the line before
    }
    for (int moved = 0; moved != count;) {
        const int direction = count > 0 ? 1 : -1;
        index += direction;
        for (int guard = 0; beats && !isBeat(index) && guard < 1024; ++guard) {
            index += direction;
        }
        moved += direction;
    }
    return lineAt(index).time;
}

std::string BeatGrid::position(double seconds) const {
    char text[64];
    if (kind == Kind::Module) {
        const long long count = static_cast<long long>(rows.size());
        const long long index = indexAt(seconds);
        const audio::ModuleRow& row =
            rows[static_cast<std::size_t>(index - floorDiv(index, count) * count)];
        std::snprintf(text, sizeof text, "%d:%02d", row.order, row.row);
        return text;
    }
    if (kind == Kind::Tempo) {
        // Beat 5 prints as 2.2, and beat -1, just before the offset, as 0.4.
        const long long beat = floorDiv(indexAt(seconds), rowsPerBeat);
        std::snprintf(text, sizeof text, "%lld.%lld", floorDiv(beat, kBeatsPerBar) + 1,
                      beat - floorDiv(beat, kBeatsPerBar) * kBeatsPerBar + 1);
        return text;
    }
    return {};
}
