// The warnings of the reader and the interpreter: what plays but is rarely meant, with its line,
// and none for the lines the bundled production uses. A warning changes nothing that is read.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "script/production_description.h"
#include "script/script.h"
#include "script_test_util.h"
#include "support/headless.h"

namespace {

// Owns its results, because the Script that made them is gone once runScript returns.
struct ScriptRun {
    bool ok = false;
    std::vector<ScriptWarning> warnings;
    ProductionDescription production;
};

// Takes the script text through a real file, as Script::read wants a path. writeFile truncates, so
// a test that loops over several texts reuses one file name and each run sees only its own text.
// `ok` is the result of run() alone.
ScriptRun runScript(const std::string& text, bool keepGoing = false) {
    testing_support::startHeadlessPlatform();
    ScriptRun run;
    Script script;
    // Set before run(), which decides by it whether to stop at the first failing line.
    script.keepGoing = keepGoing;
    // A file per test: CTest runs the tests of this program side by side.
    const std::string path = script_test::writeFile(
        std::string("warnings-") + testing::UnitTest::GetInstance()->current_test_info()->name() +
            ".txt",
        text);
    // Not an ASSERT: gtest allows those only in functions that return void.
    EXPECT_TRUE(script.read(path));
    run.ok = script.run(run.production);
    run.warnings = script.warnings;
    return run;
}

struct WarningCase {
    const char* script;
    int line;             // of the warning; 0: none
    const char* message;  // a part of its text
};

// Passes a case when at least one warning contains its text and every warning that does so names
// the expected line. Further warnings are allowed, since one mistake can cause two: `position
// 140,240` reads 140 for the first value, then meets `)` where the second should stand and reads
// 0. Two cases with the same script check one warning each.
TEST(ScriptWarnings, EachMistakeOnItsLine) {
    const WarningCase cases[] = {
        {".track\n8,5 1 image ( name a.png )\n", 2,
         "`8,5`: a decimal comma; the time reads as 8 - write 8.5"},
        {"@start ( time 4,5 )\n", 1, "`4,5`: a decimal comma; `time` reads as 4"},
        {"@start ( time 4.5 )\n", 1, "`4.5`: `time` takes whole numbers; it reads as 4"},
        {".track\n0 1 image ( name a.png position 140,240 )\n", 2,
         "`140,240`: a comma in a number; `position` reads as 140 - write 140.240, or `140 240` "
         "for two values"},
        {".track\n0 1 image ( name a.png position 140,240 )\n", 2,
         "`position` is missing a value: `)` stands where a number should, and reads as 0"},
        {".track\n0 1 image ( name a.png positon 10 20 )\n", 2,
         "`positon` is no key of this line and is ignored, with its values (keys: `name`, "
         "`alphaname`, `add`, `sub`, `tcb`, `position`, `scale`, `angle`, `color`)"},
        {"@viewport ( lefr 10 )\n", 1, "`lefr` is no key of this line"},
        {".track\n0 1 image ( name a.png angle x )\n", 2,
         "`x` for `angle` is not a number; it reads as 0"},
        {".track\n0 1 image ( name a.png scale 50px 50 )\n", 2,
         "`50px` for `scale`: only `50` of it is read"},
        {".track\n0 1 scene ( name )\n", 2, "`name` is missing its name: `)` is taken as the name"},
        {"@bgcolor ( color 0 300 0 )\n", 1, "`color`: 300 lies outside 0 to 255"},
        {".track\n0 1 image ( name a.png color -1 0 0 0 )\n", 2,
         "`color`: alpha -1 lies outside 0 to 255"},
        {".track\n0 1 image ( name a.png )\n2 1 anim ( color 0 0 0 256 )\n", 3,
         "`color`: blue 256 lies outside 0 to 255"},
        {".track\n0 1 image ( name a.png )\n2 1 anim ( angle 9 )\n2 1 anim ( angle 5 )\n", 4,
         "layer 1 already has a `angle` key at 2 s of the layer"},
        {".track\n0 1 image ( name a.png position 1 1 )\n0 1 anim ( position 5 5 )\n", 3,
         "layer 1 already has a `position` key at 0 s of the layer"},
        {".track\n5 1 image ( name a.png )\n2 1 anim ( angle 9 )\n", 3,
         "layer 1 has not started at 2 s: it starts at 5 s (line 2)"},
        {".track\n5 1 image ( name a.png )\n3 1 end\n", 3, "layer 1 has not started at 3 s"},
        {"@end ( time 20 )\n.track\n0 1 image ( name a.png )\n25 1 end\n", 4,
         "this line's time, 25 s, lies after the end (`@end` at 20 s)"},
        {".track\n@basetime 15\n10 1 image ( name a.png )\n.global\n@end ( time 20 )\n", 3,
         "this line's time, 25 s"},
        {".track\n@basetime 1,5\n", 2, "`1,5`: a decimal comma; the base time reads as 1"},
        {".track\n0 1,5 image ( name a.png )\n", 2, "`1,5`: a decimal comma; `layer number`"},
    };
    for (const WarningCase& c : cases) {
        const ScriptRun run = runScript(c.script);
        bool found = false;
        // No break at the first match: the same message on a wrong line must fail as well.
        for (const ScriptWarning& w : run.warnings) {
            if (w.message.find(c.message) != std::string::npos) {
                found = true;
                EXPECT_EQ(w.line, c.line) << c.script;
            }
        }
        EXPECT_TRUE(found) << c.script << "\nwanted: " << c.message;
    }
}

// These scripts keep close to the mistakes above but are valid: `.5`, `1e2` and negative numbers,
// keys without values such as `add` and `clearzbuffer`, colours at the limits 0 and 255, and a
// comment holding both a decimal comma and a misspelt key.
TEST(ScriptWarnings, NoneForWhatIsMeant) {
    const char* const scripts[] = {
        "@defaultmode ( width 640 height 480 bpp 32 )\n@viewport ( left 0 up 10 width 100 "
        "height 80 )\n@bgcolor ( color 0 0 0 )\n@showstats\n@start ( time 0 )\n@end ( time 30 "
        ")\n",
        ".track\n@basetime 2.5\n0 1 image ( name a.png alphaname b.png add tcb 0 0 0 position "
        "-80 1e2 scale 150 150 angle 30.5 color 0 255 255 255 )\n3 1 anim ( position 320 .5 )\n"
        "4 1 anim ( scale 10 10 color 255 255 255 255 )\n5 1 end\n",
        ".track\n10 2 scene ( name scene.3ds camera Camera01 fps 30 clearzbuffer )\n28 2 end\n",
        "# a comment, with 8,5 and positon\n.track\n0 1 image ( name a.png sub )\n",
    };
    for (const char* text : scripts) {
        const ScriptRun run = runScript(text);
        // Checked too, because a run that stops at a failing line reports nothing about the lines
        // after it, and having no warnings would then prove little.
        EXPECT_TRUE(run.ok) << text;
        for (const ScriptWarning& w : run.warnings) {
            ADD_FAILURE() << text << "\nwarned: " << w.line << ": " << w.message;
        }
    }
}

TEST(ScriptWarnings, TheBundledProductionReadsWithoutOne) {
    Script script;
    // Reads the script in the source tree itself, so an edit there that brings a warning fails
    // this test.
    ASSERT_TRUE(script.read(std::string(NUPPELIKO_SOURCE_DIR) + "/production/script.txt"));
    ProductionDescription production;
    EXPECT_TRUE(script.run(production));
    for (const ScriptWarning& w : script.warnings) {
        ADD_FAILURE() << w.line << ": " << w.message;
    }
}

// The warning reads what the line reads: the values stay those of the reader's own rules.
TEST(ScriptWarnings, WhatPlaysStaysTheSame) {
    // Three mistakes with known readings: `4,5` gives 4, `8,5` gives 8, and `positon` is dropped
    // together with its 1 and 2, which must not turn up in the position.
    const ScriptRun run = runScript(
        "@start ( time 4,5 )\n.track\n8,5 1 image ( name a.png positon 1 2 position 140,240 )\n");
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.production.startTime, 4);
    // Fatal on a mismatch, since the next line takes the first layer by index.
    ASSERT_EQ(run.production.layers.size(), 1u);
    const LayerDescription& layer = run.production.layers[0];
    EXPECT_FLOAT_EQ(layer.start, 8.0f);
    EXPECT_FLOAT_EQ(layer.positionKeys[0].value[0], 140.0f);
    // The comma does not split `140,240` into two values: the second is missing and reads as 0,
    // not 240.
    EXPECT_FLOAT_EQ(layer.positionKeys[0].value[1], 0.0f);
    EXPECT_EQ(layer.line, 3);
}

// However many mistakes a file holds, the warnings stay bounded, and say that some were left out.
TEST(ScriptWarnings, AFileFullOfMistakesKeepsTheFirstThousand) {
    // Puts 5000 different unknown keys on a single line of more than 43,000 characters, so the
    // number of warnings and the length of the text each one keeps are both put to the test.
    std::string text = "@viewport (";
    for (int i = 0; i < 5000; ++i) {
        text += " lefr" + std::to_string(i);
    }
    text += " )\n";
    const ScriptRun run = runScript(text);
    // The one above the limit is the closing notice, which must come last. Fatal on a mismatch, so
    // that front() and back() have something to return.
    ASSERT_EQ(run.warnings.size(), Script::kMaxWarnings + 1);
    EXPECT_EQ(run.warnings.back().message, "further warnings are left out");
    EXPECT_LE(run.warnings.front().text.size(), Script::kMaxWarningText);
}

// The production check reads on past a failing line; the player's run stops there.
TEST(ScriptWarnings, KeepGoingReadsEveryLineAndStillFails) {
    const char* text = ".track\n0 1 end\n1 1,5 image ( name a.png )\n0 2 picture\n";
    const ScriptRun stopped = runScript(text);
    EXPECT_FALSE(stopped.ok);
    EXPECT_TRUE(stopped.warnings.empty());
    // Made after the first run, so that only the boxes of the second are recorded.
    testing_support::MessageBoxCapture boxes;
    const ScriptRun all = runScript(text, true);
    EXPECT_FALSE(all.ok);
    ASSERT_EQ(all.warnings.size(), 1u);
    EXPECT_EQ(all.warnings[0].line, 3);
    EXPECT_EQ(all.production.layers.size(), 1u);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Error in line 2, layer 1 is undeclared",
                                                       "Parse error in 4th line"}));
}

}  // namespace
