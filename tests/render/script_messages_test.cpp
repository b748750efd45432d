// Every message of the script reader, the interpreter and the texture cache, as the renderer
// writes them, with the line numbers and the exit status; each script message has a line before
// its box that names the script line, and a texture's reason comes on its own line too.

#include <filesystem>

#include "render_fixture.h"

namespace {

// Splits a text so that a final newline adds no empty entry, while an empty line in between stays
// as an empty string. An empty text gives an empty list.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // Without a last newline, end is npos and the count is huge; substr clips it to the end of
        // the text, so the unfinished line is kept before the loop stops.
        result.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return result;
}

// One script with the complete standard error expected of it. The status is 0 in the cases where
// only a bracket or a value is missing and the run goes on, and 1 where a line is refused or a
// picture cannot be loaded.
struct MessageCase {
    const char* what;
    const char* script;
    std::vector<std::string> messages;  // standard error, line by line
    int exitCode;
};

class ScriptMessages : public RenderTest {};

TEST_F(ScriptMessages, EachMessageWithItsLineNumberAndTheExitStatus) {
    const MessageCase cases[] = {
        {"unknown directive",
         ".global\n\n@bogus ( a 1 )\n",
         {"nuppeliko: line 3 of the script: @bogus ( a 1 )", "Error!: Parse error in 3th line"},
         1},
        {"track line before .track",
         "# intro\n0 1 image ( name white256.png )\n",
         {"nuppeliko: line 2 of the script: 0 1 image ( name white256.png )",
          "Error!: Parse error in 2th line"},
         1},
        {"@basetime is no global directive",
         "@basetime 5\n",
         {"nuppeliko: line 1 of the script: @basetime 5", "Error!: Parse error in 1th line"},
         1},
        {"track line too short",
         ".track\n0 1\n",
         {"nuppeliko: line 2 of the script: 0 1", "Error!: Parse error in 2th line"},
         1},
        {"unknown track keyword",
         ".track\n\n\n0 1 picture\n",
         {"nuppeliko: line 4 of the script: 0 1 picture", "Error!: Parse error in 4th line"},
         1},
        {"layer already defined",
         ".track\n0 1 image ( name white256.png )\n5 1 image ( name white256.png )\n",
         {"nuppeliko: line 3 of the script: 5 1 image ( name white256.png )",
          "Error!: Error in line 3, layer 1 is already defined"},
         1},
        {"end of an undeclared layer",
         ".track\n5 1 end\n",
         {"nuppeliko: line 2 of the script: 5 1 end",
          "Error!: Error in line 2, layer 1 is undeclared"},
         1},
        {"a second, later end",
         ".track\n0 2 image ( name white256.png )\n8 2 end\n9 2 end\n",
         {"nuppeliko: line 4 of the script: 9 2 end",
          "Error!: Error in line 4, layer 2 is undeclared"},
         1},
        {"anim of a scene layer",
         ".track\n0 2 scene ( name a.3ds )\n3 2 anim ( angle 9 )\n",
         {"nuppeliko: line 3 of the script: 3 2 anim ( angle 9 )",
          "Error!: Error in line 3, image layer 2 is undeclared"},
         1},
        {"anim after the layer ended",
         ".track\n0 2 image ( name white256.png )\n8 2 end\n9 2 anim ( angle 90 )\n",
         {"nuppeliko: line 4 of the script: 9 2 anim ( angle 90 )",
          "Error!: Error in line 4, image layer 2 is undeclared"},
         1},
        {"missing picture",
         ".track\n0 1 image ( name none.png )\n",
         {"nuppeliko: tavara//none.png: cannot open or read the file",
          "Error!: Could not found texturemap: tavara//none.png"},
         1},
        {"missing alpha map",
         ".track\n0 1 image ( name white256.png alphaname none.png )\n",
         {"nuppeliko: tavara//none.png: cannot open or read the file",
          "Error!: Could not found alphamap: tavara//none.png"},
         1},
        {"glued brackets",
         "@end (time 1)\n",
         {"nuppeliko: line 1 of the script: @end (time 1)",
          "Error!: Could not found instance '(' !",
          "nuppeliko: line 1 of the script: @end (time 1)",
          "Error!: Could not found instance ')' !"},
         0},
        {"values past the end of the line",
         "@bgcolor ( color 1 )\n@end ( time 0 )\n",
         {"nuppeliko: line 1 of the script: @bgcolor ( color 1 )",
          "Error!: Missing integer argument at the line 1 !"},
         0},
        {"missing float",
         ".track\n@basetime\n",
         {"nuppeliko: line 2 of the script: @basetime",
          "Error!: Missing float argument at the line 2 !"},
         0},
        {"tcb at the end of its line",
         "@end ( time 0 )\n.track\n0 1 image ( name white256.png tcb 1 )\n",
         {"nuppeliko: line 3 of the script: 0 1 image ( name white256.png tcb 1 )",
          "Error!: Missing float argument at the line 3 !"},
         0},
        // The texture's message comes of the missing block, and its reason line says so.
        {"image line without a block",
         ".track\n0 1 image\n",
         {"nuppeliko: line 2 of the script: 0 1 image", "Error!: Could not found instance '(' !",
          "nuppeliko: line 2 of the script: 0 1 image", "Error!: Could not found instance ')' !",
          "nuppeliko: the layer of line 2 has no name because that line lacks a bracket (the "
          "message before); the next message follows from that one",
          "nuppeliko: tavara//: cannot open or read the file",
          "Error!: Could not found texturemap: tavara//"},
         1},
    };
    for (const MessageCase& c : cases) {
        // --to 0 gives the run an end, which scripts without @end need.
        const Rendered r = render(c.script, {"--to", "0"});
        // The whole list is compared, so an extra line, a missing one or a changed order fails;
        // EXPECT lets the remaining cases run.
        EXPECT_EQ(lines(r.process.err), c.messages) << c.what;
        EXPECT_EQ(r.process.exitCode, c.exitCode) << c.what;
    }
}

// The script's warnings come on standard error with their line, change nothing that plays and
// not the exit status; --quiet (which the fixture gives) keeps them back.
TEST_F(ScriptMessages, WarningsAreWrittenUnlessQuiet) {
    const Rendered quiet =
        render("@end ( time 1 )\n.track\n0,5 1 image ( name white256.png )\n", {"--to", "0"});
    EXPECT_EQ(quiet.process.exitCode, 0);
    EXPECT_EQ(quiet.process.err, "");
    // Runs on the production that render has just used, by a command without --quiet, so the same
    // script now gives its warning.
    const auto loud = testing_support::runProcess(
        testing_support::renderCommand({"--to", "0", production.string()}));
    EXPECT_EQ(loud.exitCode, 0);
    // One warning takes two lines: the message with file, line and the word at fault, then the
    // script line indented by four spaces. The number stops at the comma, so 0,5 is read as 0.
    EXPECT_EQ(lines(loud.err),
              (std::vector<std::string>{
                  "script.txt:3: warning: `0,5`: a decimal comma; the time reads as 0 - write 0.5",
                  "    0,5 1 image ( name white256.png )"}));
}

TEST_F(ScriptMessages, MissingScriptFileIsReported) {
    // The script is taken out of the folder after this run. Since render takes a script text, the
    // run without a script goes through runProcess instead.
    const Rendered r = render("", {"--to", "0"});
    std::filesystem::remove(production / "script.txt");
    const auto result = testing_support::runProcess(
        {testing_support::programPath("nuppeliko-render"), "--to", "0", production.string()});
    EXPECT_EQ(lines(result.err),
              (std::vector<std::string>{"nuppeliko: script.txt: No such file or directory",
                                        "Error!: File not found: script.txt"}));
    EXPECT_EQ(result.exitCode, 1);
}

TEST_F(ScriptMessages, BadUsageIsStatusTwo) {
    // A zero size, an option without its value, an unknown option and a list with an entry that is
    // no number. The first list spells out its type because the range's element type is deduced
    // from it; a bare {"--fps"} gives nothing to deduce.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--size", "0x0"}, {"--fps"}, {"--bogus"}, {"--at", "1,x"}}) {
        std::vector<std::string> argv{testing_support::programPath("nuppeliko-render")};
        argv.insert(argv.end(), args.begin(), args.end());
        EXPECT_EQ(testing_support::runProcess(argv).exitCode, 2) << args[0];
    }
    // A script without an end needs --to.
    const Rendered r = render(".global\n", {});
    // With no @end, no layer and no --to, nothing says where rendering stops; that counts as bad
    // usage, status 2, and not as a failing script, status 1.
    EXPECT_EQ(r.process.exitCode, 2);
}

}  // namespace
