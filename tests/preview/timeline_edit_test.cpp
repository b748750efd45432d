// The timeline in the preview, headless, on the bundled production: its strip below the status
// line, keys moved by a beat of the module or dragged, the script otherwise untouched, the
// picture following at once, undo restoring file and picture, and an outside save winning.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/window.h"
#include "preview/picture_area.h"
#include "preview/preview.h"
#include "support/headless.h"
#include "support/test_folder.h"

namespace {

namespace fs = std::filesystem;

using testing_support::readText;

class TimelineEdit : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::startHeadlessPlatform();
        copy = std::make_unique<testing_support::ProductionCopy>("nuppeliko-timeline");
        os::setClock(clock);
        PreviewOptions options;
        options.hasAt = true;
        options.at = 3.5;
        options.noSound = true;
        preview = std::make_unique<Preview>();
        ASSERT_TRUE(preview->start(options));
        preview->takeKey(os::kKeySpace);
        preview->takeKey(os::kKeyF1);  // the status line's frame rate depends on the steps
        original = readText("script.txt");
    }
    void TearDown() override {
        preview.reset();
        copy.reset();
    }

    std::vector<std::uint32_t> picture() {
        preview->step();
        std::vector<std::uint32_t> pixels;
        preview->live.demo().display->device()->readBackBuffer(pixels);
        // The picture alone, above the band.
        const Display& display = *preview->live.demo().display;
        pixels.resize(static_cast<std::size_t>(statusBandTop(display)) * display.backBuffer.width);
        return pixels;
    }
    // Frames with the clock moving on, so that the folder watch's events are taken.
    void settle() {
        for (int i = 0; i < 20; ++i) {
            clock += 50.0;
            os::setClock(clock);
            preview->step();
        }
    }

    std::unique_ptr<testing_support::ProductionCopy> copy;
    double clock = 1000.0;
    std::unique_ptr<Preview> preview;
    std::string original;
};

TEST_F(TimelineEdit, TheModelAndTheModulesGridComeWithTheBuild) {
    const TimelineModel& model = preview->timeline.model();
    ASSERT_EQ(model.rows.size(), 6u);
    EXPECT_EQ(model.rows[3].number, 4);
    ASSERT_NE(model.tickOfLine(31), nullptr);
    EXPECT_EQ(model.tickOfLine(31)->text, "4 4 anim ( tcb 0 0 0 position 320 90 )");
    // The tune: speed 6 at 125 BPM, 0.12 s a row, a beat every 0.48 s.
    const BeatGrid& grid = preview->timeline.beatGrid();
    ASSERT_FALSE(grid.empty());
    EXPECT_NEAR(grid.snap(4.0, GridStep::Beat), 3.84, 1e-6);
    EXPECT_EQ(grid.position(4.0), "0:33");
    EXPECT_NE(preview->statusLine().find("0:29"), std::string::npos) << preview->statusLine();
}

TEST_F(TimelineEdit, AKeyMovedByABeatChangesOnlyItsNumberAndThePictureAtOnce) {
    preview->takeKey(os::kKeyDown);  // the next key after 3.5 s: line 31, "4 4 anim" at 4 s
    ASSERT_EQ(preview->timeline.selectedLine, 31);
    EXPECT_DOUBLE_EQ(preview->transport->time, 4.0);
    const auto before = picture();
    preview->takeKey('G');
    preview->takeKey('G');  // by beats
    ASSERT_EQ(preview->timeline.unit, TimelineView::Unit::Beat);
    const int builds = preview->live.builds();
    const auto pressed = std::chrono::steady_clock::now();
    preview->takeKey('K');  // from 4 s to the next beat, 4.32 s
    const auto after = picture();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
    std::printf("from the key to the changed picture: %.0f ms\n", seconds * 1000);
    EXPECT_EQ(preview->live.builds(), builds + 1) << "built at once, not after the quiet time";
    std::string expected = original;
    expected.replace(expected.find("\n4 4 anim") + 1, 1, "4.32");
    EXPECT_EQ(readText("script.txt"), expected);
    EXPECT_NE(after, before) << "the title is not yet where the key was";
    ASSERT_NE(preview->timeline.model().tickOfLine(31), nullptr);
    EXPECT_NEAR(preview->timeline.model().tickOfLine(31)->time, 4.32, 1e-6);

    settle();
    EXPECT_EQ(preview->live.builds(), builds + 1) << "its own save is not built a second time";

    preview->takeKey('Z');
    EXPECT_EQ(readText("script.txt"), original);
    EXPECT_EQ(picture(), before);
    preview->takeKey('Y');
    EXPECT_EQ(readText("script.txt"), expected);
    EXPECT_EQ(picture(), after);
}

TEST_F(TimelineEdit, ADraggedTickIsWrittenWhereItIsDroppedSnappedToARow) {
    preview->takeKey('G');  // by rows
    const TimelineStrip& strip = preview->timeline.layoutOf();
    const TimelineTick* tick = preview->timeline.model().tickOfLine(32);  // "9 4 anim"
    ASSERT_NE(tick, nullptr);
    const int y = pictureHeight(preview->live.demo()) + kStatusLineHeight + kTimelineRulerHeight +
                  3 * (kTimelineRowsHeight / 6) + 5;
    EXPECT_EQ(strip.tickAt(preview->timeline.model(), strip.xOf(9.0) + 2, y), tick);
    const int builds = preview->live.builds();
    preview->pointerDown(strip.xOf(9.0) + 1, y);
    EXPECT_EQ(preview->timeline.selectedLine, 32);
    preview->pointerMove(strip.xOf(12.0), y);
    preview->pointerUp(strip.xOf(12.0), y);
    EXPECT_EQ(preview->live.builds(), builds + 1) << "the drop is built at once";
    const std::string now = readText("script.txt");
    const std::size_t at = now.find(" 4 anim ( tcb 0 0 0 position 320 90 )\n11 4");
    ASSERT_NE(at, std::string::npos) << now;
    const std::size_t lineStart = now.rfind('\n', at) + 1;
    const double written = std::stod(now.substr(lineStart, at - lineStart));
    EXPECT_NEAR(written / 0.12, std::round(written / 0.12), 1e-6) << "on a row: " << written;
    EXPECT_NEAR(written, 12.0, 0.1);
    EXPECT_EQ(now.size(), original.size() + now.substr(lineStart, at - lineStart).size() - 1);

    // A press beside the ticks seeks.
    preview->pointerDown(strip.xOf(20.0), y);
    EXPECT_NEAR(preview->transport->time, 20.0, 0.1);
}

// The window's pointer messages are the drag: pressed on the tick, moved, released further on.
TEST_F(TimelineEdit, ThePointersMessagesDragATick) {
    const TimelineStrip& strip = preview->timeline.layoutOf();
    const int y = pictureHeight(preview->live.demo()) + kStatusLineHeight + kTimelineRulerHeight +
                  3 * (kTimelineRowsHeight / 6) + 5;
    auto send = [&](unsigned id, int x) {
        os::Message message;
        message.id = id;
        message.lParam = os::pointerAt(x, y);
        preview->takeMessage(message);
    };
    send(os::kMessagePointerMove, strip.xOf(9.0) + 1);
    send(os::kMessagePointerDown, strip.xOf(9.0) + 1);
    EXPECT_EQ(preview->timeline.selectedLine, 32);  // "9 4 anim"
    send(os::kMessagePointerMove, strip.xOf(10.0));
    send(os::kMessagePointerUp, strip.xOf(10.0));
    const std::string now = readText("script.txt");
    EXPECT_NE(now, original);
    EXPECT_EQ(now.find("\n9 4 anim"), std::string::npos) << "the key's time was rewritten";
    EXPECT_NE(now.find(" 4 anim ( tcb 0 0 0 position 320 90 )\n11 4"), std::string::npos) << now;
}

TEST_F(TimelineEdit, ASaveFromOutsideWinsOverADragAndBadLinesAreSaid) {
    const TimelineStrip& strip = preview->timeline.layoutOf();
    const int y = pictureHeight(preview->live.demo()) + kStatusLineHeight + kTimelineRulerHeight +
                  3 * (kTimelineRowsHeight / 6) + 5;
    preview->pointerDown(strip.xOf(9.0), y);
    ASSERT_EQ(preview->timeline.selectedLine, 32);
    std::string outside = original;
    outside.replace(outside.find("\n9 4 anim") + 1, 1, "8,5");
    std::ofstream("script.txt.new", std::ios::binary) << outside;
    fs::rename("script.txt.new", "script.txt");
    settle();
    preview->pointerMove(strip.xOf(14.0), y);
    preview->pointerUp(strip.xOf(14.0), y);
    EXPECT_EQ(readText("script.txt"), outside) << "the drag was dropped";
    preview->takeKey('K');  // line 32 now starts with "8,5"
    EXPECT_EQ(readText("script.txt"), outside);
    const std::vector<std::string> warnings = preview->warningLines();
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "script.txt:32: warning: `8,5`: a decimal comma; the time reads as 8 - "
                        "write 8.5"),
              warnings.end());
}

// A key stays within its layer: the emblem's last key at 11 s, where its layer ends, goes no
// later; its first one no earlier than the layer's start at 2 s.
TEST_F(TimelineEdit, AKeyIsHeldWithinItsLayer) {
    preview->timeline.selectedLine = 26;  // "11 3 anim", before "11 3 end"
    preview->takeKey('K');
    EXPECT_EQ(readText("script.txt"), original);
    preview->timeline.selectedLine = 24;  // "5 3 anim"
    for (int i = 0; i < 100; ++i) {
        preview->takeKey('J');
    }
    std::string expected = original;
    // Frame steps gave it three decimals on the way, which it keeps.
    expected.replace(expected.find("\n5 3 anim") + 1, 1, "2.000");
    EXPECT_EQ(readText("script.txt"), expected);
    EXPECT_TRUE(preview->live.errors().empty());
}

// The grid: a module's own rows even with --bpm; a stream's from --bpm, stepped by its beats.
TEST_F(TimelineEdit, AStreamTakesItsGridFromTheTempoAModuleKeepsItsRows) {
    ProductionDescription production = preview->live.description();
    TimelineView view;
    view.setTempo(100, 0.2);
    view.rebuild(production, 30, 640, 508);
    EXPECT_EQ(view.beatGrid().position(4.0), "0:33") << "the module's rows";
    production.musicName = "song.ogg";
    TimelineView stream;
    stream.setTempo(100, 0.2);  // a beat every 0.6 s from 0.2 s
    stream.rebuild(production, 30, 640, 508);
    EXPECT_EQ(stream.beatGrid().position(4.0), "2.3");
    Transport transport(0, 30, 1.0);
    stream.takeKey('G', transport);
    stream.takeKey('G', transport);
    ASSERT_EQ(stream.unit, TimelineView::Unit::Beat);
    stream.takeKey(os::kKeyPeriod, transport);
    EXPECT_NEAR(transport.time, 1.4, 1e-9);
    EXPECT_TRUE(transport.paused);
    TimelineView none;
    none.rebuild(production, 30, 640, 508);
    EXPECT_TRUE(none.beatGrid().empty());
    none.takeKey('G', transport);
    EXPECT_EQ(none.unit, TimelineView::Unit::Frame) << "no rows or beats to step by";
}

// While dragged, the tick is drawn where it would go, before anything is written.
TEST_F(TimelineEdit, ADraggedTickIsDrawnWhereItWouldGo) {
    const TimelineStrip& strip = preview->timeline.layoutOf();
    const int row = 3;  // layer 4
    const int y = pictureHeight(preview->live.demo()) + kStatusLineHeight + kTimelineRulerHeight +
                  row * (kTimelineRowsHeight / 6) + 5;
    auto whiteAt = [&](double seconds) {
        preview->step();
        std::vector<std::uint32_t> pixels;
        preview->live.demo().display->device()->readBackBuffer(pixels);
        const Display& display = *preview->live.demo().display;
        const double sx = static_cast<double>(display.backBuffer.width) / display.width;
        const double sy = static_cast<double>(display.backBuffer.height) / display.height;
        const int x = static_cast<int>(strip.xOf(seconds) * sx);
        const std::size_t at = static_cast<std::size_t>(y * sy) * display.backBuffer.width;
        int white = 0;
        for (int dx = -3; dx <= 3; ++dx) {
            white += (pixels[at + static_cast<std::size_t>(x + dx)] & 0xFFFFFF) == 0xFFFFFF;
        }
        return white;
    };
    preview->pointerDown(strip.xOf(9.0), y);
    preview->pointerMove(strip.xOf(14.0), y);
    EXPECT_GT(whiteAt(14.0), 0);
    EXPECT_EQ(whiteAt(9.0), 0);
    EXPECT_EQ(readText("script.txt"), original) << "nothing written before the drop";
}

// The strip is drawn below the status line: the ticks of the bundled production's rows, in
// their colour, where the layout puts them; T hides it.
TEST_F(TimelineEdit, TheStripShowsTicksWhereTheLayoutPutsThemAndTHidesIt) {
    auto tickPixels = [&] {
        preview->step();
        std::vector<std::uint32_t> pixels;
        preview->live.demo().display->device()->readBackBuffer(pixels);
        const Display& display = *preview->live.demo().display;
        const int width = static_cast<int>(display.backBuffer.width);
        const int top = statusBandTop(display);
        int count = 0;
        for (std::size_t i = static_cast<std::size_t>(top) * width; i < pixels.size(); ++i) {
            count += (pixels[i] & 0xFFFFFF) == 0xFFD040 ? 1 : 0;
        }
        return count;
    };
    EXPECT_GT(tickPixels(), 100);
    preview->takeKey('T');
    EXPECT_EQ(tickPixels(), 0);
}

}  // namespace
