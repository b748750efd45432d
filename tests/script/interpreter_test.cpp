// The interpreter's description of a production, without a display: the settings with their
// first-wins and last-wins rules, and the layers with their keys at layer seconds.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "script/production_description.h"
#include "script/script.h"
#include "script_test_util.h"
#include "support/headless.h"

namespace {

// Reads the text as script.txt would be read and interprets it over the dialog's mode.
bool describe(const std::string& text, ProductionDescription& production) {
    // The platform is started before the script is read and run, so that no display is needed.
    testing_support::startHeadlessPlatform();
    Script script;
    // One file per test: ctest runs the tests side by side.
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    // A failed read is recorded without leaving the function, as it has to return a bool.
    EXPECT_TRUE(script.read(script_test::writeFile(name + ".txt", text)));
    // The run works on the caller's production, so values set beforehand, such as the dialog's
    // width, take part in the rules. The result is false when the script has an error.
    return script.run(production);
}

TEST(Interpreter, SettingsFollowTheirOrderRules) {
    struct Case {
        const char* name;
        // 0 means the dialog made no choice, which leaves the value to the script.
        int dialogWidth, dialogBpp;
        std::string text;
        int width, height, bpp;
        float viewportLeft, viewportHeight;
        int red;  // of the background; -1 when none was given
        bool stats;
    };
    // In the second row the dialog's 800 beats 1024, while height 768 and depth 16 come from the
    // first @defaultmode and the later 1 and 24 are ignored. In the third, left ends at 20 but
    // height keeps 80 from the earlier @viewport, and the empty @bgcolor leaves red at 9.
    const Case cases[] = {
        {"defaults", 0, 0, ".global\n.track\n", 0, 0, 0, 0, 100, -1, false},
        {"the dialog's mode wins, the first @defaultmode after it", 800, 0,
         "@defaultmode ( width 1024 height 768 bpp 16 )\n@defaultmode ( height 1 bpp 24 )\n", 800,
         768, 16, 0, 100, -1, false},
        {"a later @viewport changes only its keys, the last @bgcolor wins", 0, 32,
         "@viewport ( left 10 height 80 )\n@viewport ( left 20 )\n@bgcolor ( color 1 2 3 )\n"
         "@bgcolor ( color 9 2 3 )\n@bgcolor ( )\n@showstats ( anything )\n",
         0, 0, 32, 20, 80, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new production for each row keeps one script's settings out of the next.
        ProductionDescription production;
        production.width = c.dialogWidth;
        production.bpp = c.dialogBpp;
        // The capture must exist before the script runs, so that an error box would be caught and
        // counted below.
        testing_support::MessageBoxCapture boxes;
        ASSERT_TRUE(describe(c.text, production));
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(production.width, c.width);
        EXPECT_EQ(production.height, c.height);
        EXPECT_EQ(production.bpp, c.bpp);
        EXPECT_EQ(production.viewportLeft, c.viewportLeft);
        EXPECT_EQ(production.viewportHeight, c.viewportHeight);
        EXPECT_EQ(production.background ? (*production.background)[0] : -1, c.red);
        EXPECT_EQ(production.showStats, c.stats);
        // No row has @start or @end, so these are the values that stand when the script is silent.
        EXPECT_EQ(production.startTime, 0);
        EXPECT_EQ(production.endTime, 9999999);
    }
}

TEST(Interpreter, LayersAndKeysInDeclarationOrder) {
    ProductionDescription production;
    ASSERT_TRUE(
        describe(".global\n@music ( name tune.mod )\n@start ( time 12.5 )\n@end ( time 60 )\n"
                 ".track\n@basetime 10\n"
                 "0 5 image ( name a.png add sub position 100 200 )\n"
                 "2 5 anim ( angle 90 )\n"
                 "1 3 scene ( name s.3ds camera Top clearzbuffer )\n"
                 "4 5 end\n",
                 production));
    EXPECT_EQ(production.musicName, "tune.mod");
    // The start time is a whole number here: the fraction of 12.5 is lost.
    EXPECT_EQ(production.startTime, 12);
    EXPECT_EQ(production.endTime, 60);
    // Layers are listed as declared, not by number: 5 comes before 3. The anim and end lines add
    // no layer; they act on the image.
    ASSERT_EQ(production.layers.size(), 2u);
    const LayerDescription& image = production.layers[0];
    EXPECT_EQ(image.kind, LayerDescription::Kind::Image);
    EXPECT_EQ(image.number, 5);
    // @basetime 10 is added to the times after it: 0 gives 10, and the end line's 4 gives 14.
    EXPECT_EQ(image.start, 10.0f);
    EXPECT_EQ(image.end, 14.0f);
    EXPECT_TRUE(image.add);
    EXPECT_TRUE(image.sub);
    ASSERT_EQ(image.positionKeys.size(), 1u);
    EXPECT_EQ(image.positionKeys[0].value[1], 200.0f);
    EXPECT_EQ(image.positionKeys[0].tcb[1], -1.0f);
    // The "anim" key lies at layer seconds: 2 after the layer's start.
    ASSERT_EQ(image.angleKeys.size(), 2u);
    // The base time cancels out: the line lies at 10 + 2 = 12, the layer starts at 10, so the key
    // is at 2. The first angle key comes with the layer itself, as do the single scale and colour
    // keys that the script never writes.
    EXPECT_EQ(image.angleKeys[1].time, 2.0f);
    EXPECT_EQ(image.angleKeys[1].degrees, 90.0f);
    EXPECT_EQ(image.scaleKeys.size(), 1u);
    EXPECT_EQ(image.colorKeys.size(), 1u);
    const LayerDescription& scene = production.layers[1];
    EXPECT_EQ(scene.kind, LayerDescription::Kind::Scene);
    EXPECT_EQ(scene.start, 11.0f);
    EXPECT_EQ(scene.camera, "Top");
    // The line gives no fps, so this is the default.
    EXPECT_EQ(scene.fps, 30.0f);
    EXPECT_TRUE(scene.clearZBuffer);
}

TEST(Interpreter, SceneAmbientOnlyWhenWritten) {
    ProductionDescription production;
    ASSERT_TRUE(
        describe(".track\n"
                 "0 1 scene ( name a.3ds ambient 10 20 300 fps 25 )\n"
                 "0 2 scene ( name b.glb camera Cam )\n",
                 production));
    ASSERT_EQ(production.layers.size(), 2u);
    ASSERT_TRUE(production.layers[0].ambient.has_value());
    // As written: the scene clamps to 0..255 when it packs the colour.
    EXPECT_EQ(*production.layers[0].ambient, (std::array<int, 3>{10, 20, 300}));
    EXPECT_EQ(production.layers[0].fps, 25.0f);
    // An unwritten ambient stays an empty optional, which keeps it apart from a written black.
    EXPECT_FALSE(production.layers[1].ambient.has_value());
    EXPECT_EQ(production.layers[1].name, "b.glb");
}

TEST(Interpreter, AnimOnASceneLayerIsUndeclared) {
    ProductionDescription production;
    testing_support::MessageBoxCapture boxes;
    // The number 1 is taken, but by a scene, and anim looks for image layers only. The run fails
    // and the message counts lines from 1, with .track as the first.
    EXPECT_FALSE(describe(".track\n0 1 scene ( name s.3ds )\n1 1 anim ( angle 5 )\n", production));
    EXPECT_EQ(boxes.texts(),
              std::vector<std::string>{"Error in line 3, image layer 1 is undeclared"});
}

}  // namespace
