#pragma once
// The rows of a tracker module in time, as libopenmpt plays them: for each row the song reaches,
// the second it starts at, its order, pattern and row, for a timeline's grid of patterns and
// beats.
//
//   audio::ModuleRows rows;
//   if (!audio::readModuleRows("tavara/tune.mod", rows, why)) ...;   // not a module: why says
//   for (const audio::ModuleRow& r : rows.rows) if (r.row % rows.rowsPerBeat == 0) beat(r.seconds);

#include <string>
#include <vector>

namespace audio {

struct ModuleRow {
    double seconds = 0.0;  // from the start of the song
    int order = 0;
    int pattern = 0;
    int row = 0;  // in its pattern
};

struct ModuleRows {
    std::vector<ModuleRow> rows;  // in playing order: each row the song reaches, once
    double lengthSeconds = 0.0;   // one pass of the song
    // A beat is every row of a pattern that is a multiple of this: the trackers' usual
    // highlight, as the module formats store none that libopenmpt gives out.
    int rowsPerBeat = 4;
};

// The rows of the module file at `path`, one pass, without looping. False with why when it
// cannot be read or is no module libopenmpt reads, or holds more than kMaxModuleRows rows.
bool readModuleRows(const std::string& path, ModuleRows& rows, std::string& why);

// Each row's time costs libopenmpt a walk of the song from its start, so the work grows with the
// square of the rows: this bounds it (8192 rows take about two seconds).
constexpr int kMaxModuleRows = 8192;

}  // namespace audio
