// The music's grid: a module's rows over its passes, a stream's tempo from --bpm and --offset,
// snapping and stepping by rows and beats, and the position shown beside the time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview/beat_grid.h"
#include "preview/preview_options.h"

namespace {

// Two patterns of 8 rows at 0.1 s a row, the second cut short after row 5 by a break.
audio::ModuleRows shortSong() {
    // The first pattern covers 0 to 0.8 s and the six rows of the second 0.8 to 1.4 s, so one pass
    // lasts 1.4 s and the next starts there.
    audio::ModuleRows song;
    for (int row = 0; row < 8; ++row) {
        song.rows.push_back({row * 0.1, 0, 0, row});
    }
    for (int row = 0; row < 6; ++row) {
        song.rows.push_back({0.8 + row * 0.1, 1, 1, row});
    }
    song.lengthSeconds = 1.4;
    return song;
}

// Writes the grid lines of a span as text: the time to two decimals, then P for a strong line, b
// for another beat and nothing for a plain row.
std::string linesText(const BeatGrid& grid, double from, double to) {
    std::string text;
    grid.forEachLine(from, to, [&](const GridLine& line) {
        char item[32];
        std::snprintf(item, sizeof item, " %.2f%s", line.time,
                      line.strong ? "P" : (line.beat ? "b" : ""));
        text += item;
    });
    return text;
}

TEST(BeatGrid, AModulesRowsBeatsAndPatternsRepeatWithEachPass) {
    const BeatGrid grid = BeatGrid::ofModule(shortSong());
    EXPECT_EQ(linesText(grid, 0.55, 1.75),
              " 0.60 0.70 0.80P 0.90 1.00 1.10 1.20b 1.30 1.40P 1.50 1.60 1.70");
    struct Case {
        double at;
        GridStep step;
        double snapped;
        double next;
        double back;
        const char* position;
    };
    // In the last case 2.96 is 0.16 s into the third pass: still in row 1, so the position is
    // 0:01, while the nearest row is row 2 at 2.8 + 0.2 = 3.0. The position takes the row that is
    // sounding, and snapping takes the nearest line.
    const Case cases[] = {
        {0.33, GridStep::Row, 0.3, 0.4, 0.3, "0:03"},
        {0.37, GridStep::Beat, 0.4, 0.4, 0.0, "0:03"},
        {0.4, GridStep::Beat, 0.4, 0.8, 0.0, "0:04"},
        {1.25, GridStep::Beat, 1.2, 1.4, 1.2, "1:04"},  // the next beat is the next pass's first
        {1.41, GridStep::Row, 1.4, 1.5, 1.4, "0:00"},
        {2.96, GridStep::Row, 3.0, 3.0, 2.9, "0:01"},  // the third pass: 2.8 is its start
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(grid.snap(c.at, c.step), c.snapped, 1e-9) << c.at;
        // A step from a time that is on a line goes to the next one: from 0.4 the beats are 0.8
        // ahead and 0.0 back.
        EXPECT_NEAR(grid.step(c.at, c.step, 1), c.next, 1e-9) << c.at;
        EXPECT_NEAR(grid.step(c.at, c.step, -1), c.back, 1e-9) << c.at;
        EXPECT_EQ(grid.position(c.at), c.position) << c.at;
    }
}

TEST(BeatGrid, ATempoGivesRowsBeatsAndBarsFromItsOffset) {
    const BeatGrid grid = BeatGrid::ofTempo(120, 0.25);  // a beat every 0.5 s, a row 0.125 s
    // The rows at 0.375 and 0.625 lie exactly between two decimals and are printed rounded to the
    // even digit, as 0.38 and 0.62.
    EXPECT_EQ(linesText(grid, 0.2, 0.8), " 0.25P 0.38 0.50 0.62 0.75b");
    EXPECT_NEAR(grid.snap(1.3, GridStep::Beat), 1.25, 1e-9);
    // The beats after 1.3 are 1.75 and 2.25, so two steps end at 2.25.
    EXPECT_NEAR(grid.step(1.3, GridStep::Beat, 2), 2.25, 1e-9);
    EXPECT_NEAR(grid.step(0.25, GridStep::Row, -1), 0.125, 1e-9) << "before the offset too";
    EXPECT_EQ(grid.position(0.25), "1.1");
    // Bars and beats count from 1, with four beats to a bar: 2.3 is 2.05 s after the offset, past
    // four whole beats of 0.5 s, which is the first beat of bar 2.
    EXPECT_EQ(grid.position(2.3), "2.1");
    EXPECT_EQ(grid.position(1.8), "1.4");
    const BeatGrid none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.snap(1.3, GridStep::Beat), 1.3);
    EXPECT_EQ(linesText(none, 0, 10), "");
}

TEST(BeatGrid, TheLinesDrawnAreBounded) {
    int count = 0;
    // A beat of 6 ms with four rows to it would give more than 600 million lines over this span.
    BeatGrid::ofTempo(10000, 0).forEachLine(0, 1e6, [&](const GridLine&) { ++count; });
    EXPECT_EQ(count, BeatGrid::kMaxLines);
}

TEST(PreviewOptions, TempoAndOffsetForTheGrid) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // empty: taken
        double bpm;
        double offset;
    };
    const Case cases[] = {
        {{"--bpm", "128", "--offset", "0.35"}, "", 128, 0.35},
        {{"--bpm", "90.5"}, "", 90.5, 0},
        {{"--bpm"}, "--bpm needs a tempo above 0", 0, 0},
        {{"--bpm", "fast"}, "--bpm needs a tempo above 0, not fast", 0, 0},
        {{"--bpm", "-3"}, "--bpm needs a tempo above 0 and at most 10000, not -3", 0, 0},
        {{"--offset", "1"}, "--offset goes with --bpm", 0, 0},
        {{"--bpm", "120", "--offset", "x"}, "--offset needs a number of seconds, not x", 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words{"nuppeliko-preview"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // The pointers are taken once words is complete: adding a word later could move the
        // strings and leave argv pointing at freed memory.
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        PreviewOptions options;
        bool help = false;
        std::string error;
        const bool taken =
            parsePreviewOptions(static_cast<int>(argv.size()), argv.data(), options, help, error);
        EXPECT_EQ(taken, std::string(c.error).empty()) << c.args[0];
        EXPECT_EQ(error, c.error);
        if (taken) {
            EXPECT_EQ(options.bpm, c.bpm);
            EXPECT_EQ(options.offset, c.offset);
        }
    }
}

}  // namespace
