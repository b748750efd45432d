/*
 * Checks how the bracketed part of one line fills variables that were bound to key words
 * beforehand. The bind calls register a key, a destination and, for values, a count; parseParams
 * then takes a tokenized line and writes through those pointers. Parsing also empties the
 * bindings, so a set of bindings serves a single line. Block wraps this sequence and keeps the
 * message texts, which lets a test look at values and errors together. The last test starts from a
 * file instead, to tie the messages to real line numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script.h"
#include "script_test_util.h"
#include "support/headless.h"

namespace {

using script_test::makeLine;

// No row supplies this value, so a field that still holds it was not written. That tells an
// untouched field from one set to 0 by an unreadable or missing value.
constexpr float kUnset = -7.0f;

// Every kind of key, bound in a fixed order: "up" and "left" reals, "width" integer, "tcb" three
// reals, "position" as a flag and two reals, "name" text.
struct Block {
    float up = kUnset;
    float left = kUnset;
    std::int32_t width = -7;
    float tcb[3] = {kUnset, kUnset, kUnset};
    bool positionGiven = false;
    float position[2] = {kUnset, kUnset};
    std::string name = "unset";
    std::vector<std::string> messages;

    void parse(const std::string& text, int number = 0) {
        // Lives for this one call, so messages holds what this parse reported and nothing from an
        // earlier one.
        testing_support::MessageBoxCapture capture;
        Script script;
        script.bindFloat("up", &up, 1);
        script.bindFloat("left", &left, 1);
        script.bindInt("width", &width, 1);
        script.bindFloat("tcb", tcb, 3);
        // The same key is bound twice, and one "position" in the text must serve both: the flag
        // takes no value, so the two reals still start right after the key.
        script.bindFlag("position", &positionGiven);
        script.bindFloat("position", position, 2);
        script.bindText("name", &name, 1);
        script.parseParams(makeLine(text, number));
        // Must hold after failed parses too, such as a line with no separate brackets.
        EXPECT_TRUE(script.bindings.empty());
        messages = capture.texts();
    }
};

// Keys count between the first "(" and the first ")", so a second block or a key after the bracket
// is ignored. Values are taken by place, even past the bracket's start: in "( position 10 ) 30"
// the second real comes from ")" and is 0, not 30. Unknown keys and keys in another letter case
// are passed over without a message.
TEST(ScriptParams, BlocksFillTheirKeys) {
    testing_support::startHeadlessPlatform();
    struct Case {
        const char* text;
        float up, left;
        std::int32_t width;
        std::vector<float> tcb;
        bool positionGiven;
        std::vector<float> position;
        std::string name;
    };
    const float u = kUnset;
    // Binding order shows in two rows. In "up left 5", up takes the word "left" as its value, 0,
    // and left, bound later, still matches that word and gets 5. In "left up 5", left takes "up"
    // and gets 0, but up was bound earlier and stays unset. A repeated key keeps its last value.
    const Case cases[] = {
        {"d ( width 640 up 2.5 name a.jpg )", 2.5f, u, 640, {u, u, u}, false, {u, u}, "a.jpg"},
        {"d ( )", u, u, -7, {u, u, u}, false, {u, u}, "unset"},
        {"d ( width )", u, u, 0, {u, u, u}, false, {u, u}, "unset"},
        {"d ( width 1 width 2 )", u, u, 2, {u, u, u}, false, {u, u}, "unset"},
        {"d ( up left 5 )", 0, 5, -7, {u, u, u}, false, {u, u}, "unset"},
        {"d ( left up 5 )", u, 0, -7, {u, u, u}, false, {u, u}, "unset"},
        {"d ( position 10 20 )", u, u, -7, {u, u, u}, true, {10, 20}, "unset"},
        {"d ( position 10 ) 30", u, u, -7, {u, u, u}, true, {10, 0}, "unset"},
        {"d ( tcb 1 2 3 ) up 4", u, u, -7, {1, 2, 3}, false, {u, u}, "unset"},
        {"d ( Width 3 bogus 4 up 1 )", 1, u, -7, {u, u, u}, false, {u, u}, "unset"},
        {"d ) width 3 (", u, u, -7, {u, u, u}, false, {u, u}, "unset"},
        {"d ( width 9 ) ( up 1 )", u, u, 9, {u, u, u}, false, {u, u}, "unset"},
        {"d ( name ) )", u, u, -7, {u, u, u}, false, {u, u}, ")"},
        {"( up 1 ) ( left 2 )", 1, u, -7, {u, u, u}, false, {u, u}, "unset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Block block;
        block.parse(c.text);
        EXPECT_EQ(block.up, c.up);
        EXPECT_EQ(block.left, c.left);
        EXPECT_EQ(block.width, c.width);
        // The array is copied to a vector so that the comparison goes element by element.
        EXPECT_EQ(std::vector<float>(block.tcb, block.tcb + 3), c.tcb);
        EXPECT_EQ(block.positionGiven, c.positionGiven);
        EXPECT_EQ(std::vector<float>(block.position, block.position + 2), c.position);
        EXPECT_EQ(block.name, c.name);
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(block.messages.empty()) << block.messages.front();
    }
}

TEST(ScriptParams, GluedBracketsAreReportedOnceEach) {
    testing_support::startHeadlessPlatform();
    Block block;
    // "(width" and "640)" are single tokens, so neither bracket is found. Both are looked up
    // before giving up, hence two messages, and width keeps its start value.
    block.parse("@defaultmode (width 640)");
    EXPECT_EQ(block.width, -7);
    EXPECT_EQ(block.messages, (std::vector<std::string>{"Could not found instance '(' !",
                                                        "Could not found instance ')' !"}));
    Block half;
    half.parse("d ( width 640");
    EXPECT_EQ(half.width, -7);
    EXPECT_EQ(half.messages, (std::vector<std::string>{"Could not found instance ')' !"}));
}

TEST(ScriptParams, ValuesPastTheLastTokenAreMissing) {
    testing_support::startHeadlessPlatform();
    Block block;
    // The tokens end with ")" at index 4. It serves as the second real and reads as 0 in silence;
    // the third would be index 5, past the end, and gives the one message.
    block.parse("d ( tcb 1 )", 11);
    EXPECT_EQ(std::vector<float>(block.tcb, block.tcb + 3), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(block.messages,
              (std::vector<std::string>{"Missing float argument at the line 12 !"}));

    // Each value past the last token gives its own message.
    Block two;
    // Three reals are wanted and ")" supplies the first, so two are missing.
    two.parse("d ( tcb )", 0);
    EXPECT_EQ(std::vector<float>(two.tcb, two.tcb + 3), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(two.messages, (std::vector<std::string>{"Missing float argument at the line 1 !",
                                                      "Missing float argument at the line 1 !"}));
    Block past;
    past.parse("d ( position )", 3);
    // The flag is set by the key alone, whether or not values follow.
    EXPECT_TRUE(past.positionGiven);
    EXPECT_EQ(past.position[0], 0.0f);
    EXPECT_EQ(past.position[1], 0.0f);
    EXPECT_EQ(past.messages, (std::vector<std::string>{"Missing float argument at the line 4 !"}));
}

TEST(ScriptParams, BindingsNeverReachTheNextLine) {
    testing_support::startHeadlessPlatform();
    testing_support::MessageBoxCapture capture;
    Script script;
    std::int32_t width = -1;
    script.bindInt("width", &width, 1);
    // The glued brackets make this line fail, yet its binding must go, or the well-formed line
    // after it would set width to 5.
    script.parseParams(makeLine("d (width 5)"));
    EXPECT_TRUE(script.bindings.empty());
    script.parseParams(makeLine("d ( width 5 )"));
    EXPECT_EQ(width, -1);
}

TEST(ScriptParams, MessagesCountEmptyLinesAboveThem) {
    testing_support::startHeadlessPlatform();
    Script script;
    ASSERT_TRUE(
        script.read(script_test::writeFile("numbers.txt", "# top\n\n\r\n.global\n@end ( time\n")));
    // Five lines are in the file, numbered 0 to 4. The two empty ones, one of them CR LF, are not
    // stored but still count, so "@end" is the third stored line with number 4, reported as 5.
    ASSERT_EQ(script.lines.size(), 3u);
    testing_support::MessageBoxCapture capture;
    std::int32_t time = 5;
    script.bindInt("time", &time, 1);
    script.parseParams(script.lines[2]);
    EXPECT_EQ(time, 5);  // "( time" has no ")"
    EXPECT_EQ(script.lines[2].intArg(3), 0);
    EXPECT_EQ(capture.texts(),
              (std::vector<std::string>{"Could not found instance ')' !",
                                        "Missing integer argument at the line 5 !"}));
}

}  // namespace
