// Rewriting one line's time in the script's bytes: the number in its own form, every other byte
// kept, and lines that have no plain number refused with the text untouched.

#include <gtest/gtest.h>

#include <string>

#include "script/line_time_text.h"
#include "script/script.h"
#include "script_test_util.h"
#include "support/headless.h"

namespace {

TEST(LineTimeText, OnlyTheNumberChangesInItsOwnForm) {
    struct Case {
        const char* what;
        std::string before;
        int line;
        double seconds;
        std::string after;
    };
    // The new number gets the old count of decimals or as many as it needs, whichever is more, but
    // for the limit of three: "12.50" set to 13 gives "13.00", and "1.5" set to 2.1234 gives
    // "2.123". A missing leading zero stays missing, so "+.5" becomes "+.75".
    const Case cases[] = {
        {"an integer stays one", "0 1 image ( name a.png )\n3 1 anim ( angle 9 )\n", 2, 4,
         "0 1 image ( name a.png )\n4 1 anim ( angle 9 )\n"},
        {"an integer takes the decimals it needs", "3 1 anim ( angle 9 )\n", 1, 4.25,
         "4.25 1 anim ( angle 9 )\n"},
        {"decimals keep their count", "12.50 1 anim ( angle 9 )\n", 1, 13,
         "13.00 1 anim ( angle 9 )\n"},
        {"more decimals only as needed, to thousandths", "1.5 1 anim\n", 1, 2.1234,
         "2.123 1 anim\n"},
        {"blanks and tabs before and after stay", " \t 7  \t2 anim ( x )\n", 1, 8.5,
         " \t 8.5  \t2 anim ( x )\n"},
        {"CR LF line ends and the line's CR stay", "a\r\n5\r\n6 2 anim\r\nb\r\n", 3, 61,
         "a\r\n5\r\n61 2 anim\r\nb\r\n"},
        {"a time alone on a CR LF line", "x\r\n9\r\n", 2, 10, "x\r\n10\r\n"},
        {"the last line without a line end", "#\n2 1 anim", 2, 3.5, "#\n3.5 1 anim"},
        {"blank lines and comments count", "# c\n\n\n2 1 anim\n", 4, 2.75,
         "# c\n\n\n2.75 1 anim\n"},
        {"a plus sign and a bare point are kept", "+.5 1 anim\n", 1, 0.75, "+.75 1 anim\n"},
        {"a negative time", "-2 1 anim\n", 1, -1.5, "-1.5 1 anim\n"},
        {"a trailing point stays", "12. 1 anim\n", 1, 13, "13. 1 anim\n"},
        {"an exponent becomes a plain decimal", "1e1 1 anim\n", 1, 11, "11 1 anim\n"},
        {"bytes after 0x1A are not lines but stay",
         "1 1 anim\n\x1A"
         "2 1 anim\n",
         1, 5,
         "5 1 anim\n\x1A"
         "2 1 anim\n"},
        {"an @basetime line's own number is not the time", "@basetime 4\n", 1, 5, "@basetime 4\n"},
    };
    for (const Case& c : cases) {
        std::string text = c.before;
        LineTimeChange change;
        std::string why;
        // Success is derived from the row: unchanged text means a refusal is expected. A row that
        // sets a line to the time it already has would therefore be misjudged.
        const bool expected = c.after != c.before;
        EXPECT_EQ(rewriteLineTime(text, c.line, c.seconds, change, why), expected)
            << c.what << ": " << why;
        EXPECT_EQ(text, c.after) << c.what;
    }
}

TEST(LineTimeText, LinesWithoutAPlainNumberAreRefused) {
    struct Case {
        std::string text;
        int line;
        const char* why;
    };
    const Case cases[] = {
        {"1 1 anim\n", 2, "the script has no line 2"},
        {"1 1 anim\n", 0, "the script has no line 0"},
        {"1 1 anim\n\x1A\n2 1 anim\n", 3, "the script has no line 3"},
        {"#3 1 anim\n", 1, "line 1 is a comment"},
        {"8,5 3 anim\n", 1, "line 1 does not start with a plain number of seconds (`8,5`)"},
        {"12s 3 anim\n", 1, "line 1 does not start with a plain number of seconds (`12s`)"},
        {"  \n", 1, "line 1 does not start with a plain number of seconds (``)"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        LineTimeChange change;
        std::string why;
        EXPECT_FALSE(rewriteLineTime(text, c.line, 2, change, why)) << c.text;
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(text, c.text);
    }
    std::string text = "1 1 anim\n";
    LineTimeChange change;
    std::string why;
    // A time can be refused for its own sake on a good line: one far too large and one that is not
    // a number. The text must stay as it was in both cases.
    EXPECT_FALSE(rewriteLineTime(text, 1, 1e300, change, why));
    EXPECT_FALSE(rewriteLineTime(text, 1, 0.0 / 0.0, change, why));
    EXPECT_EQ(text, "1 1 anim\n");
}

// A line's text as the reader gives it: CR LF and 0x1A as Script::read takes them.
TEST(LineTimeText, ALinesTextIsTheReadersText) {
    // The literal is split after \x1A because a hex escape takes in every hex digit that follows,
    // and "after" begins with one.
    const std::string text =
        "a\r\n\r\nb\rc\nlast\r\x1A"
        "after";
    // A CR is dropped only directly before a line feed. The one inside "b\rc" stays, and so does
    // the one after "last", where 0x1A ends the line instead.
    const char* const expected[] = {"a", "", "b\rc", "last\r"};
    for (int line = 1; line <= 4; ++line) {
        std::string out;
        ASSERT_TRUE(lineTextAt(text, line, out)) << line;
        EXPECT_EQ(out, expected[line - 1]) << line;
    }
    std::string out;
    EXPECT_FALSE(lineTextAt(text, 5, out));
    EXPECT_FALSE(lineTextAt(text, 0, out));
}

// What is written reads back, through the script's own reader, as the time asked for.
TEST(LineTimeText, TheReaderReadsTheNewTime) {
    testing_support::startHeadlessPlatform();
    std::string text = ".track\r\n0 1 image ( name a.png )\r\n\t3.0\t1 anim ( angle 9 )\r\n";
    LineTimeChange change;
    std::string why;
    ASSERT_TRUE(rewriteLineTime(text, 3, 7.125, change, why)) << why;
    // The change reports both spellings of the number, which is what replaceLineTime needs to take
    // the step back.
    EXPECT_EQ(change.before, "3.0");
    EXPECT_EQ(change.after, "7.125");
    Script script;
    ASSERT_TRUE(script.read(script_test::writeFile("line-time-read.txt", text)));
    ASSERT_EQ(script.lines.size(), 3u);
    // 7.125 is exact in binary, so comparing the floats for equality holds.
    EXPECT_EQ(script.lines[2].floatArg(0), 7.125f);
    // Putting the old spelling back restores the text byte for byte, with the tabs, the CR LF ends
    // and the ".0".
    ASSERT_TRUE(replaceLineTime(text, 3, "7.125", "3.0", why)) << why;
    EXPECT_EQ(text, ".track\r\n0 1 image ( name a.png )\r\n\t3.0\t1 anim ( angle 9 )\r\n");
    // The number must still read as the expected old text before it is replaced. The step back has
    // already been taken, so the same call now finds `3.0` and refuses, naming both spellings.
    EXPECT_FALSE(replaceLineTime(text, 3, "7.125", "3.0", why));
    EXPECT_EQ(why, "line 3 has changed since: its time reads `3.0`, not `7.125`");
}

}  // namespace
