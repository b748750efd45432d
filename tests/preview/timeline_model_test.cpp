// The timeline's rows, spans and ticks as the preview derives them from a script: base times,
// "end" lines, numbers used again, keys that fail or reach an ended layer.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "preview/preview.h"
#include "preview/timeline_model.h"
#include "script/script.h"
#include "support/headless.h"

namespace {

// The model in one line per row: "N: start-end(line,endLine) ... | time@line ...".
std::string modelText(const TimelineModel& model) {
    char text[96];
    // %g drops trailing zeros and keeps six significant digits, so 30.0 prints as 30 and a tiny
    // rounding error in a sum does not show in the comparison.
    std::snprintf(text, sizeof text, "%g-%g\n", model.start, model.end);
    std::string all = text;
    for (const TimelineRow& row : model.rows) {
        all += std::to_string(row.number) + ":";
        for (const TimelineSpan& span : row.spans) {
            std::snprintf(text, sizeof text, " %g-%g(%d,%d)", span.start, span.end, span.line,
                          span.endLine);
            all += text;
        }
        // Written even when the row has no ticks, so an expected line such as "1: 1.5-30(6,0) |"
        // ends at the bar.
        all += " |";
        for (const TimelineTick& tick : row.ticks) {
            std::snprintf(text, sizeof text, " %g@%d", tick.time, tick.line);
            all += text;
        }
        all += "\n";
    }
    return all;
}

// Puts the script through a file, since the reader takes a path, lets run fill the caller's
// production and builds the model from that. Call it only inside a running test: the file is named
// after current_test_info, which is null elsewhere.
TimelineModel modelOf(const std::string& script, ProductionDescription& production) {
    testing_support::startHeadlessPlatform();
    testing_support::MessageBoxCapture boxes;  // refused lines are part of some cases
    const std::string path = testing::TempDir() + "timeline-model-" +
                             testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    // The unnamed stream is closed at the end of this statement, so the text is written out before
    // read opens the file; binary mode keeps the CR LF case as it is.
    std::ofstream(path, std::ios::binary) << script;
    Script reader;
    reader.keepGoing = true;
    EXPECT_TRUE(reader.read(path));
    reader.run(production);
    std::remove(path.c_str());
    return buildTimelineModel(production, lastMoment(production));
}

TEST(TimelineModel, RowsSpansAndTicksFromScripts) {
    struct Case {
        const char* what;
        const char* script;
        const char* model;
    };
    const Case cases[] = {
        {"rows by number, open layers to @end, ticks at their times",
         ".global\n@end ( time 30 )\n.track\n0 2 image ( name a.png )\n3 2 anim ( angle 9 )\n"
         "1.5 1 scene ( name s.3ds )\n12.25 2 anim ( angle 90 )\n",
         "0-30\n1: 1.5-30(6,0) |\n2: 0-30(4,0) | 3@5 12.25@7\n"},
        {"an end line closes the span; the number is used again after it",
         "@end ( time 40 )\n.track\n0 1 image ( name a.png )\n8 1 end\n8 1 image ( name b.png )\n"
         "9 1 anim ( angle 1 )\n20 1 end\n",
         "0-40\n1: 0-8(3,4) 8-20(5,7) | 9@6\n"},
        {"@basetime moves the lines after it, ticks keep their base time",
         "@end ( time 60 )\n.track\n@basetime 20\n0 3 image ( name a.png )\n4 3 anim ( angle 1 )\n"
         "@basetime 10.5\n0.5 3 anim ( angle 2 )\n",
         "0-60\n3: 20-60(4,0) | 11@7 24@5\n"},
        {"without @end the timeline ends with the last ended layer; @start begins it",
         "@start ( time 2 )\n.track\n0 1 image ( name a.png )\n5 1 anim ( angle 1 )\n"
         "14 1 end\n3 2 image ( name b.png )\n",
         "2-14\n1: 0-14(3,5) | 5@4\n2: 3-14(6,0) |\n"},
        {"an anim line for a layer that has ended is no tick; an end before the start is empty",
         "@end ( time 30 )\n.track\n0 4 image ( name a.png )\n8 4 end\n9 4 anim ( angle 1 )\n"
         "5 6 image ( name b.png )\n2 6 end\n",
         "0-30\n4: 0-8(3,4) |\n6: 5-5(6,7) |\n"},
        {"comments, blank lines and CR LF keep the line numbers",
         "# title\r\n\r\n@end ( time 9 )\r\n.track\r\n0 1 image ( name a.png )\r\n# a key\r\n"
         "2 1 anim ( angle 1 )\r\n",
         "0-9\n1: 0-9(5,0) | 2@7\n"},
    };
    for (const Case& c : cases) {
        ProductionDescription production;
        EXPECT_EQ(modelText(modelOf(c.script, production)), c.model) << c.what;
    }
}

// A tick keeps what the line says and where its layer starts, for hovering and moving it.
TEST(TimelineModel, ATickKnowsItsLineTextBaseTimeAndLayer) {
    ProductionDescription production;
    // Base time 10 plus 2 starts the layer at 12; 10 plus 4.50 puts the key at 14.5, past the
    // layer's end, and it is still a tick.
    const TimelineModel model = modelOf(
        ".track\n@basetime 10\n2 5 image ( name a.png )\n\t4.50  5 anim ( angle 1 )\n", production);
    const TimelineTick* tick = model.tickOfLine(4);
    ASSERT_NE(tick, nullptr);
    EXPECT_DOUBLE_EQ(tick->time, 14.5);
    EXPECT_DOUBLE_EQ(tick->baseTime, 10);
    EXPECT_DOUBLE_EQ(tick->layerStart, 12);
    EXPECT_DOUBLE_EQ(tick->layerEnd, 12) << "no end line, no @end: the timeline's end";
    // Kept as written, with the tab, the double space and the 4.50 that a printed number would
    // shorten.
    EXPECT_EQ(tick->text, "\t4.50  5 anim ( angle 1 )");
    EXPECT_EQ(model.tickOfLine(3), nullptr) << "a declaration is a span, not a tick";
}

}  // namespace
