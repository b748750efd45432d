// The rows of a module in time, against libopenmpt's own playing: each row where the song is
// heard to reach it, through speed and tempo changes, a pattern break and a pattern played twice.

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <string>
#include <vector>

#include "modgen/mod_writer.h"
#include "platform/audio/module_rows.h"
#include "sound_fixtures.h"

namespace {

// Three patterns: the first changes speed on row 8 and breaks to the next order on row 31, the
// second changes tempo on row 20, the third is plain; the first is played again.
ModSong timingSong() {
    ModSong song = syncSong();
    song.patterns.resize(3);
    song.patterns[0].cells[8][2] = {0, 0, 0xF, 0x03};   // speed 3
    song.patterns[0].cells[31][2] = {0, 0, 0xD, 0x00};  // break to row 0 of the next order
    song.patterns[1].cells[0][2] = {0, 0, 0xF, 0x06};   // speed 6 again
    // 150 BPM: a tick of 735 frames. (Where a tick is no whole number of frames, libopenmpt's
    // playing rounds each one and drifts from its own seek times by a part of a frame a tick.)
    song.patterns[1].cells[20][3] = {0, 0, 0xF, 0x96};
    song.patterns[2].cells[0][3] = {0, 0, 0xF, 0x7D};  // 125 BPM again
    song.orders = {0, 1, 0, 2};
    return song;
}

struct HeardRow {
    double seconds;
    int order;
    int row;
};

// Where libopenmpt's own playing reaches each row: the song played a few frames at a time,
// the row read after each read.
std::vector<HeardRow> heardRows(const std::string& path, int framesPerRead) {
    const std::vector<char> bytes = [&] {
        std::vector<char> all;
        std::FILE* file = std::fopen(path.c_str(), "rb");
        for (int c; file && (c = std::fgetc(file)) != EOF;) {
            all.push_back(static_cast<char>(c));
        }
        if (file) {
            std::fclose(file);
        }
        return all;
    }();
    openmpt_module* module = openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(module, nullptr);
    std::vector<HeardRow> heard;
    if (!module) {
        return heard;
    }
    std::vector<float> buffer(2 * static_cast<std::size_t>(framesPerRead));
    long long frames = 0;
    int order = -1, row = -1;
    const double duration = openmpt_module_get_duration_seconds(module);
    for (;;) {
        // The row of the frame about to be read is known once the read has begun it.
        const std::size_t got = openmpt_module_read_interleaved_float_stereo(
            module, 44100, static_cast<std::size_t>(framesPerRead), buffer.data());
        // At the end the position goes back to the start.
        if (got == 0 || static_cast<double>(frames) / 44100 >= duration - 0.5 / 44100) {
            break;
        }
        const int nowOrder = openmpt_module_get_current_order(module);
        const int nowRow = openmpt_module_get_current_row(module);
        if (nowOrder != order || nowRow != row) {
            heard.push_back({static_cast<double>(frames) / 44100, nowOrder, nowRow});
            order = nowOrder;
            row = nowRow;
        }
        frames += static_cast<long long>(got);
    }
    openmpt_module_destroy(module);
    return heard;
}

TEST(ModuleRows, EachRowStartsWhereLibopenmptPlaysIt) {
    const std::string path = sound_fixtures::tempPath("timing.mod");
    ASSERT_TRUE(writeMod(timingSong(), path));
    audio::ModuleRows rows;
    std::string why;
    ASSERT_TRUE(audio::readModuleRows(path, rows, why)) << why;
    constexpr int kFramesPerRead = 4;
    // libopenmpt's playing takes a tempo change a tick later than its own seek times do (3.3 ms
    // here, the difference of one tick at 125 and 150 BPM): the times are its seeks', which is
    // where the preview's music lands after every move. Before the change they agree to the
    // frame.
    constexpr double kTolerance = 0.004;
    const std::vector<HeardRow> heard = heardRows(path, kFramesPerRead);
    ASSERT_EQ(rows.rows.size(), heard.size());
    EXPECT_EQ(rows.rows.size(), 32u + 64 + 32 + 64) << "the rows after the break are not played";
    for (std::size_t i = 0; i < heard.size(); ++i) {
        const audio::ModuleRow& r = rows.rows[i];
        EXPECT_EQ(r.order, heard[i].order) << i;
        EXPECT_EQ(r.row, heard[i].row) << i;
        EXPECT_NEAR(r.seconds, heard[i].seconds, kTolerance) << i;
        EXPECT_EQ(r.pattern, timingSong().orders[static_cast<std::size_t>(r.order)]) << i;
    }
    for (std::size_t i = 0; i < 53; ++i) {
        EXPECT_NEAR(rows.rows[i].seconds, heard[i].seconds, (kFramesPerRead + 1) / 44100.0) << i;
    }
    // At the tune's own speed 6 and 125 BPM a row lasts 0.12 s; at speed 3, 0.06 s.
    EXPECT_NEAR(rows.rows[8].seconds, 8 * 0.12, 1e-9);
    EXPECT_NEAR(rows.rows[9].seconds - rows.rows[8].seconds, 0.06, 1e-9);
    EXPECT_NEAR(rows.lengthSeconds, heard.back().seconds + 0.06, 0.001)
        << "the last row at speed 3";
    EXPECT_EQ(rows.rowsPerBeat, 4);
}

TEST(ModuleRows, WhatIsNoModuleIsRefusedWithTheReason) {
    audio::ModuleRows rows;
    std::string why;
    EXPECT_FALSE(audio::readModuleRows(sound_fixtures::tempPath("missing.mod"), rows, why));
    EXPECT_EQ(why, "No such file or directory");
    const std::string text = sound_fixtures::tempPath("text.mod");
    sound_fixtures::writeText(text, "no module at all");
    EXPECT_FALSE(audio::readModuleRows(text, rows, why));
    EXPECT_EQ(why.rfind("libopenmpt: ", 0), 0u) << why;
    EXPECT_TRUE(rows.rows.empty());
}

}  // namespace
