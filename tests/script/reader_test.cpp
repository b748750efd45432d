/*
 * Checks that a script on disk becomes numbered lines with tokens, and that a path which cannot be
 * read as a script is refused cleanly. The tests write exact bytes with writeFile, call
 * Script::read and compare number, text and tokens through expectLines. A refusal has several
 * visible parts that must agree: a false result, one message box, a reason on stderr and an empty
 * list of lines. The remaining tests cover name lookup, reading twice with one object, and sizes
 * beyond a read buffer.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "script/script.h"
#include "script_test_util.h"
#include "support/headless.h"

namespace {

using namespace std::string_literals;

// The number counts from 0 and includes empty lines, so it can run ahead of the index in the list.
// The text lacks the line ending, and a comment keeps its text but has no tokens.
struct ExpectedLine {
    int number;
    std::string text;
    std::vector<std::string> tokens;
};

void expectLines(const Script& script, const std::vector<ExpectedLine>& expected) {
    // A fatal failure returns from this helper before the loop could index past the shorter list;
    // the calling test goes on.
    ASSERT_EQ(script.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(script.lines[i].number, expected[i].number);
        EXPECT_EQ(script.lines[i].text, expected[i].text);
        EXPECT_EQ(script.lines[i].tokens, expected[i].tokens);
    }
}

TEST(ScriptRead, LexicalRules) {
    testing_support::startHeadlessPlatform();
    struct Case {
        const char* name;
        // A std::string, so that a row can hold a NUL through the s suffix; a plain literal would
        // be cut at the first one.
        std::string bytes;
        std::vector<ExpectedLine> lines;
    };
    // Only the CR directly before an LF belongs to the line ending: "c\r\r\n" keeps one CR, and a
    // CR at the end of the file stays. A line of blanks is stored without tokens, whereas an empty
    // line is not stored. The "ab\x1A" literal is split because c and d would otherwise be read as
    // more hex digits of the escape.
    const Case cases[] = {
        {"LF and CR LF end lines",
         "a b\nc\r\nd",
         {{0, "a b", {"a", "b"}}, {1, "c", {"c"}}, {2, "d", {"d"}}}},
        {"a lone CR is a character",
         "a\rb c\r\r\nx\r",
         {{0, "a\rb c\r", {"a\rb", "c\r"}}, {1, "x\r", {"x\r"}}}},
        {"0x1A ends the text", "a\n\x1A b\nc\n", {{0, "a", {"a"}}}},
        {"0x1A inside a line keeps its start",
         "ab\x1A"
         "cd",
         {{0, "ab", {"ab"}}}},
        {"empty lines count but are not stored",
         "\n\r\n\nx\n\n\ny",
         {{3, "x", {"x"}}, {6, "y", {"y"}}}},
        {"comments only as the first character",
         "#a b\n  # c\n#\nx#y #",
         {{0, "#a b", {}}, {1, "  # c", {"#", "c"}}, {2, "#", {}}, {3, "x#y #", {"x#y", "#"}}}},
        {"space and tab are the blanks",
         " \t a\t\tb   c \t\n \t \n",
         {{0, " \t a\t\tb   c \t", {"a", "b", "c"}}, {1, " \t ", {}}}},
        {"other control bytes are ordinary", "a\vb\fc", {{0, "a\vb\fc", {"a\vb\fc"}}}},
        {"NUL and invalid UTF-8 are ordinary",
         "a\0b \xff\xfe\n"s,
         {{0, "a\0b \xff\xfe"s, {"a\0b"s, "\xff\xfe"}}}},
        {"brackets are tokens only apart",
         "x (w 6) ( y )",
         {{0, "x (w 6) ( y )", {"x", "(w", "6)", "(", "y", ")"}}}},
        {"comments and empty lines only", "# one\n\n#two\r\n", {{0, "# one", {}}, {2, "#two", {}}}},
        {"an empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::MessageBoxCapture capture;
        Script script;
        ASSERT_TRUE(script.read(script_test::writeFile("lexical.txt", c.bytes)));
        EXPECT_EQ(script.file, nullptr);
        expectLines(script, c.lines);
        EXPECT_TRUE(capture.texts().empty());
    }
}

TEST(ScriptRead, WhatCannotBeReadIsReportedWithItsReason) {
    testing_support::startHeadlessPlatform();
    namespace fs = std::filesystem;
    // The process id keeps test programs that run at the same time out of each other's folder.
    const fs::path folder =
        fs::path(testing::TempDir()) / ("unreadable-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "folder.txt");
    // Opening a FIFO for reading normally waits for a writer, so a reader that does not allow for
    // it would hang here instead of failing.
    mkfifo((folder / "fifo.txt").c_str(), 0600);
    // The link names itself, so following it cannot end and the system reports a loop.
    fs::create_symlink("loop.txt", folder / "loop.txt");
    std::ofstream(folder / "large.txt") << ".global\n";
    // One byte over the limit, the smallest size that must be refused. The file is extended rather
    // than written out.
    fs::resize_file(folder / "large.txt", Script::kMaxFileBytes + 1);
    std::ofstream(folder / "closed.txt") << ".global\n";
    fs::permissions(folder / "closed.txt", fs::perms::none);
    struct Case {
        std::string path;
        std::string reason;  // the line beside the box; the box says "File not found" for all
    };
    std::vector<Case> cases = {
        {(folder / "no/such/script.txt").string(), "No such file or directory"},
        {(folder / "folder.txt").string(), "Is a directory"},
        {(folder / "fifo.txt").string(), "not a regular file (a FIFO)"},
        {"/dev/zero", "not a regular file (a device)"},
        {(folder / "loop.txt").string(), "Too many levels of symbolic links"},
        {(folder / "large.txt").string(), "larger than the 16 MB a script may have"},
    };
    if (geteuid() != 0) {  // the superuser reads every file
        cases.push_back({(folder / "closed.txt").string(), "Permission denied"});
    }
    for (const Case& c : cases) {
        testing_support::MessageBoxCapture capture;
        Script script;
        // A planted line, so that the check for an empty list shows that a failed read drops
        // earlier content.
        script.lines.push_back({});
        testing::internal::CaptureStderr();
        EXPECT_FALSE(script.read(c.path)) << c.path;
        // Fetched before the first ASSERT, whose early return would otherwise leave stderr
        // redirected.
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(capture.boxes().size(), 1u) << c.path;
        EXPECT_EQ(capture.boxes()[0].caption, "Error!");
        EXPECT_EQ(capture.boxes()[0].text, "File not found: " + c.path);
        // Searched for rather than compared whole, since other output may share stderr.
        EXPECT_NE(err.find("nuppeliko: " + c.path + ": " + c.reason + "\n"), std::string::npos)
            << err;
        EXPECT_TRUE(script.lines.empty()) << c.path;
    }
    fs::remove_all(folder);
}

TEST(ScriptRead, LetterCaseOfTheNameDoesNotMatter) {
    testing_support::startHeadlessPlatform();
    const std::string path = script_test::writeFile("CaseScript.TXT", "@start ( time 3 )\n");
    Script script;
    // The file was written as "CaseScript.TXT". Where the file system tells letter case apart,
    // opening the asked name as it stands would fail, so the read has to find the match itself.
    ASSERT_TRUE(script.read(testing::TempDir() + "casescript.txt"));
    ASSERT_EQ(script.lines.size(), 1u);
    EXPECT_EQ(script.lines[0].tokens.size(), 5u);
}

TEST(ScriptRead, ReadingAgainReplacesTheLines) {
    testing_support::startHeadlessPlatform();
    Script script;
    ASSERT_TRUE(script.read(script_test::writeFile("first.txt", "a\nb\nc\n")));
    // The second file is shorter, so lines left from the first would show up in the count.
    ASSERT_TRUE(script.read(script_test::writeFile("second.txt", "z\n")));
    expectLines(script, {{0, "z", {"z"}}});
}

TEST(ScriptRead, HugeLinesAndTokensAreReadWhole) {
    testing_support::startHeadlessPlatform();
    // Longer than any read buffer, with a CR LF split across the buffer boundary.
    const std::string token(200000, 'x');
    // 200000 % 65536 is 3392, which gives 62142 letters y. With the token and the space that makes
    // 262143 bytes, so the CR is the last byte of the fourth 65536-byte block and the LF the first
    // of the fifth.
    std::string bytes = token + " " + std::string(65536 - token.size() % 65536 - 2, 'y');
    bytes += "\r\n";
    std::string many;
    for (int i = 0; i < 50000; ++i) {
        many += "t ";
    }
    bytes += many + "\n";
    Script script;
    ASSERT_TRUE(script.read(script_test::writeFile("huge.txt", bytes)));
    ASSERT_EQ(script.lines.size(), 2u);
    ASSERT_EQ(script.lines[0].tokens.size(), 2u);
    EXPECT_EQ(script.lines[0].tokens[0], token);
    // A CR kept because its LF came in the next block would be the last character here.
    EXPECT_EQ(script.lines[0].text.back(), 'y');
    EXPECT_EQ(script.lines[1].number, 1);
    // The space after the last "t" must not add an empty token.
    EXPECT_EQ(script.lines[1].tokens.size(), 50000u);
}

}  // namespace
