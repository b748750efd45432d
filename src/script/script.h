#pragma once
// The script: script.txt read into numbered lines of blank-separated tokens, the ways the
// interpreter takes values from a line, and the interpreter itself (run), which turns the lines
// into a description of the production.
//
// Usage:
//   Script script;
//   if (!script.read("script.txt")) return;      // "File not found: ..." already shown
//   for (ScriptLine& line : script.lines) {
//       float fps = line.floatArg(3);             // by position
//       script.bindFloat("fps", &fps, 1);         // or by key in "( fps 25 )"
//       script.parseParams(line);                 // fills, then drops the bindings
//   }
// Every problem is shown through showError and reading goes on with a default value. What the
// script accepts but an author almost never means (a decimal comma, an unknown key) is kept in
// `warnings` and changes nothing that plays:
//   for (const ScriptWarning& w : script.warnings) printf("%d: %s\n", w.line, w.message.c_str());

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

struct ProductionDescription;

struct ScriptLine {
    // Position in the file counted from 0 (the line feeds before it); messages show number + 1.
    int number = -1;
    std::string text;                 // the line without its line end
    std::vector<std::string> tokens;  // empty for comments and blank lines

    // The token at index as a number: C-style syntax, "." always the decimal point, "d" and "D"
    // also exponents, leading part only, 0 when nothing reads. Past the last token: a "Missing
    // ... argument" message and 0. Integers saturate at the 32-bit range.
    std::int32_t intArg(std::size_t index) const;
    float floatArg(std::size_t index) const;
    // A copy of the token at index; past the last token a message and an empty text.
    std::string textArg(std::size_t index) const;
    // Index of the first token equal to `wanted`; -1 after "Could not found instance '...' !".
    std::int32_t find(const std::string& wanted) const;
};

// Something a line says that the script accepts but that an author almost never means.
struct ScriptWarning {
    int line = 0;         // counted from 1
    std::string text;     // the line as written
    std::string message;  // what is odd, what it reads as and what was likely meant
};

// "<file>:<line>: warning: <message>", the form editors jump to; without a line end.
std::string warningLine(const ScriptWarning& warning, const std::string& file = "script.txt");

// One key that the next parameter block may hold; `destination` belongs to the caller and must
// live until parseParams has returned.
struct ScriptParam {
    enum class Kind { Integer, Real, Flag, Text };
    Kind kind = Kind::Integer;
    std::string key;
    std::variant<std::int32_t*, float*, bool*, std::string*> destination;
    std::int32_t count = 0;  // value tokens after the key; 1 for a flag, which takes none
};

class Script {
  public:
    enum class Section { Global, Track };

    // Reads and tokenises the whole file (through os::openFile), replacing any earlier lines.
    // False, after "File not found: ..." and a line on standard error that says why, when it
    // cannot be opened or read, is not a regular file or is larger than kMaxFileBytes.
    bool read(const std::string& fileName);
    // Splits a line's text into its tokens; a line starting with "#" gets none.
    static void tokenize(ScriptLine& line);

    // Keys for the parameter block of the line parsed next, tried in binding order. A key may
    // be bound twice (a flag first, to learn whether it was written, then its values).
    void bindInt(const std::string& key, std::int32_t* values, std::int32_t count);
    void bindFloat(const std::string& key, float* values, std::int32_t count);
    void bindFlag(const std::string& key, bool* flag);
    void bindText(const std::string& key, std::string* values, std::int32_t count);
    // Fills the bound destinations from the block between the line's "(" and ")" tokens, each
    // key taking the `count` tokens after it whatever they are, then drops every binding. False
    // when the line has no such block (after the missing bracket's message).
    bool parseParams(const ScriptLine& line);

    // The interpreter: walks the lines into `production`, whose mode holds the setup dialog's
    // choice on entry. False after the message of the line that stops it; with `keepGoing` every
    // line is interpreted and false comes at the end when any line failed.
    bool run(ProductionDescription& production);

    // Adds a warning for the line (printf-style text); nothing is shown.
    void warn(const ScriptLine& line, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    void warnWith(const ScriptLine& line, const char* format, va_list args)
        __attribute__((format(printf, 3, 0)));
    // Warns about the token at index when it does not read as the number it looks like: a
    // decimal comma, a fraction where whole numbers are read, a missing value, a word. `what`
    // names the value ("time", the key).
    void checkNumber(const ScriptLine& line, std::size_t index, bool whole, const std::string& what,
                     int valueCount = 1);

    // No script comes near this; a larger file is refused before it is read.
    static constexpr long long kMaxFileBytes = 16ll << 20;
    // Warnings kept at most (then one that says so), and of each line's text.
    static constexpr std::size_t kMaxWarnings = 1000;
    static constexpr std::size_t kMaxWarningText = 240;

    Section section = Section::Global;
    std::FILE* file = nullptr;  // open only while read runs
    std::vector<ScriptLine> lines;
    std::vector<ScriptParam> bindings;  // for the next parseParams; empty between lines
    // The line run() is interpreting, for whoever shows its messages; null outside run().
    const ScriptLine* running = nullptr;
    std::vector<ScriptWarning> warnings;  // of the last run, in line order
    bool keepGoing = false;               // run goes on past a failing line (the production check)
};
