/*
 * Checks how a tokenized line turns its words into integers, reals and text, and how it looks a
 * token up. The tests start the headless platform, build a line from a string through makeLine,
 * which runs the tokenizer, and compare what the accessors return. Message boxes are the error
 * channel: a token that is present but malformed must stay silent, while an absent one must give
 * an exact text. The locale test also changes state of the whole process, the numeric locale and
 * LOCPATH, and so has cleanup of its own.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "script/script.h"
#include "script_test_util.h"
#include "support/headless.h"
#include "support/process.h"

namespace {

using script_test::makeLine;

// Reading stops at the first character that cannot continue an integer, so "3.9" gives 3 and "1e5"
// gives 1; with no digit to read the answer is 0. Values outside 32 bits clamp to the nearer
// limit. A carriage return can be part of a token, and in front of the digits it is skipped.
TEST(ScriptLineArgs, IntegersReadTheirLeadingDigits) {
    testing_support::startHeadlessPlatform();
    struct Case {
        const char* token;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"42", 42},
        {"-17", -17},
        {"+8", 8},
        {"007", 7},
        {"12abc", 12},
        {"3.9", 3},
        {"1e5", 1},
        {")", 0},
        {"abc", 0},
        {"-", 0},
        {"+-3", 0},
        {"\r5", 5},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"99999999999999999999999", INT_MAX},
        {"-99999999999999999999999", INT_MIN},
    };
    // Made before the loop so that the final check covers each row: an unreadable token is a
    // silent 0, unlike a missing one.
    testing_support::MessageBoxCapture capture;
    for (const Case& c : cases) {
        EXPECT_EQ(makeLine(c.token).intArg(0), c.expected) << c.token;
    }
    EXPECT_TRUE(capture.texts().empty());
}

// The rows differ from what strtof accepts: d and D work as exponent letters ("2d2" is 200), while
// "0x10", "inf" and "nan" read as 0. An exponent letter without digits is dropped, so "1.5e" is
// 1.5.
TEST(ScriptLineArgs, RealsReadCStyleNumbersWithDExponents) {
    testing_support::startHeadlessPlatform();
    struct Case {
        const char* token;
        float expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"1.5", 1.5f},
        {"-2.25", -2.25f},
        {"+3", 3.0f},
        {".5", 0.5f},
        {"-.25", -0.25f},
        {"5.", 5.0f},
        {"1e3", 1000.0f},
        {"1E-2", 0.01f},
        {"2d2", 200.0f},
        {"2D-1", 0.2f},
        {"4e+1", 40.0f},
        {"1.5e", 1.5f},
        {"1e+", 1.0f},
        {"7d", 7.0f},
        {"12.5px", 12.5f},
        {"1,5", 1.0f},
        {"0.1", 0.1f},
        {"abc", 0.0f},
        {")", 0.0f},
        {".", 0.0f},
        {"-", 0.0f},
        {"e5", 0.0f},
        {"0x10", 0.0f},
        {"inf", 0.0f},
        {"nan", 0.0f},
        {"1e999", inf},
        {"-1e999", -inf},
        {"1e-999", 0.0f},
        {"1e39", inf},
        {"3.4e38", 3.4e38f},
        {"0.0000001e7", 1.0f},
        {"1e99999999999999999999", inf},
        // Rounded once to the nearest float: the largest float's own printed form is that
        // float, and only what rounds above it is infinite (halfway rounds to the even side).
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"-3.4028235e38", -std::numeric_limits<float>::max()},
        {"3.4028235677973366e38", std::numeric_limits<float>::max()},
        {"3.40282356779733661637539395458142568448e38", inf},
        {"3.4028236e38", inf},
        {"1.17549435e-38", std::numeric_limits<float>::min()},
        {"1e-45", std::numeric_limits<float>::denorm_min()},
    };
    testing_support::MessageBoxCapture capture;
    for (const Case& c : cases) {
        // Compared exactly, because a tolerance would hide double rounding.
        // "3.4028235677973366e38" lies just below the halfway point above the largest float; read
        // as a double first it would land on that point, and narrowing would then give infinity.
        EXPECT_EQ(makeLine(c.token).floatArg(0), c.expected) << c.token;
    }
    EXPECT_TRUE(capture.texts().empty());
}

TEST(ScriptLineArgs, RealsReadTheSameWhenTheCLibraryUsesADecimalComma) {
    testing_support::startHeadlessPlatform();
    // A German locale, compiled for this test alone: the system may have none installed.
    char folder[] = "/tmp/nuppeliko-locale-XXXXXX";
    // mkdtemp writes the final name over the X characters, which is why folder is a writable
    // array.
    ASSERT_NE(mkdtemp(folder), nullptr);
    const testing_support::ProcessResult made = testing_support::runProcess(
        {"localedef", "-i", "de_DE", "-f", "UTF-8", std::string(folder) + "/de_DE.UTF-8"});
    // glibc looks for locales in this folder, so it must be set before the setlocale call that
    // switches.
    setenv("LOCPATH", folder, 1);
    // A null locale only asks for the current name. It is copied because a later setlocale call
    // may overwrite the returned buffer.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool switched = made.exitCode == 0 && std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (switched) {
        // Proves that the comma is in force; without it the rows below could pass under a decimal
        // point and show nothing.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        struct Case {
            const char* token;
            float expected;
        };
        const Case cases[] = {
            {"1.5", 1.5f},
            {"-.25", -0.25f},
            {"2d-1", 0.2f},
            {"1,5", 1.0f},
            {"3.4028235e38", std::numeric_limits<float>::max()},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(makeLine(c.token).floatArg(0), c.expected) << c.token;
        }
    }
    // The cleanup stands before the skip because GTEST_SKIP returns from the test, which would
    // leave LOCPATH set and the folder on disk.
    std::setlocale(LC_NUMERIC, previous.c_str());
    unsetenv("LOCPATH");
    std::filesystem::remove_all(folder);
    if (!switched) {
        GTEST_SKIP() << "no de_DE locale could be made with localedef: " << made.err;
    }
}

TEST(ScriptLineArgs, VeryLongNumbersReadInFull) {
    testing_support::startHeadlessPlatform();
    // The 1 stands 100001 places after the point, so the value is 10^-100001 times 10^100003,
    // which is 100. Cutting off the digits or clamping the exponent early would give another
    // result.
    const std::string digits = "0." + std::string(100000, '0') + "1e100003";
    EXPECT_FLOAT_EQ(makeLine(digits).floatArg(0), 100.0f);
    const std::string ones(100000, '1');
    EXPECT_EQ(makeLine(ones).intArg(0), INT_MAX);
    EXPECT_EQ(makeLine(ones).floatArg(0), std::numeric_limits<float>::infinity());
}

TEST(ScriptLineArgs, TextIsACopyOfTheToken) {
    testing_support::startHeadlessPlatform();
    // Tokens count from 0 and brackets are tokens too: "(" is 3, "name" is 4 and "Logo.JPG" is 5,
    // with its letter case kept.
    const ScriptLine line = makeLine("0 1 image ( name Logo.JPG )");
    EXPECT_EQ(line.textArg(5), "Logo.JPG");
    EXPECT_EQ(line.textArg(3), "(");
}

TEST(ScriptLineArgs, MissingArgumentsAreReportedWithTheLineNumber) {
    testing_support::startHeadlessPlatform();
    testing_support::MessageBoxCapture capture;
    // Line numbers are stored from 0 and reported from 1, so 4 appears as 5 in the messages. The
    // two tokens have indexes 0 and 1, which makes 2 the first missing one.
    const ScriptLine line = makeLine("a b", 4);
    EXPECT_EQ(line.intArg(2), 0);
    EXPECT_EQ(line.floatArg(7), 0.0f);
    EXPECT_EQ(line.textArg(2), "");
    // An argument that is present adds no message, so the list below holds three texts for four
    // calls.
    EXPECT_EQ(line.textArg(1), "b");
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{
                                   "Missing integer argument at the line 5 !",
                                   "Missing float argument at the line 5 !",
                                   "Missing text argument at the line 5 !",
                               }));
    for (const auto& box : capture.boxes()) {
        EXPECT_EQ(box.caption, "Error!");
    }
}

TEST(ScriptLineArgs, FindGivesTheFirstEqualToken) {
    testing_support::startHeadlessPlatform();
    testing_support::MessageBoxCapture capture;
    // "(" stands at 1 and 4, and the lower index wins. "name" skips "Name" at 2, because letter
    // case counts.
    const ScriptLine line = makeLine("x ( Name name ( )");
    EXPECT_EQ(line.find("("), 1);
    EXPECT_EQ(line.find("name"), 3);
    EXPECT_EQ(line.find(")"), 5);
    // Checked before the failing lookups, since the capture keeps adding to one list.
    EXPECT_TRUE(capture.texts().empty());
    EXPECT_EQ(line.find("nam"), -1);
    EXPECT_EQ(line.find("NAME"), -1);
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Could not found instance 'nam' !",
                                                         "Could not found instance 'NAME' !"}));
}

}  // namespace
