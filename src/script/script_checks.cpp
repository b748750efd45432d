// Warnings: what the script reads without a message but an author rarely means.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "script/script.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// How many characters of the token a number reads, in the reader's syntax: sign, digits, for a
// real number "." and digits and an exponent. Also the digits read, to tell a word from a number.
struct NumberScan {
    std::size_t length = 0;
    std::size_t digits = 0;
};

// An "e" or "d" with no digit after it stays outside the number: "1e5" gives length 3, "25e" and
// "25e+" give 2. With `whole` set the scan stops at the ".", so "2.5" gives 1. The rules must stay
// in step with readInt and readFloat, or the warnings would quote a value other than the one used.
NumberScan scanNumber(const std::string& s, bool whole) {
    NumberScan scan;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    for (; i < s.size() && isDigit(s[i]); ++i) {
        ++scan.digits;
    }
    if (!whole && i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && isDigit(s[i]); ++i) {
            ++scan.digits;
        }
    }
    if (!whole && scan.digits > 0 && i + 1 < s.size() &&
        (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        if (s[j] == '+' || s[j] == '-') {
            ++j;
        }
        if (j < s.size() && isDigit(s[j])) {
            for (; j < s.size() && isDigit(s[j]); ++j) {
            }
            i = j;
        }
    }
    // A lone sign or "." has no digits and gives length 0, whatever was stepped over.
    scan.length = scan.digits > 0 ? i : 0;
    return scan;
}

}  // namespace

std::string warningLine(const ScriptWarning& warning, const std::string& file) {
    return file + ":" + std::to_string(warning.line) + ": warning: " + warning.message;
}

void Script::warn(const ScriptLine& line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    warnWith(line, format, args);
    va_end(args);
}

// The list holds at most kMaxWarnings + 1 entries: the closing note brings the size past
// kMaxWarnings, so later calls match neither push.
void Script::warnWith(const ScriptLine& line, const char* format, va_list args) {
    // Bounded, however many mistakes a file holds: the first ones are what an author reads.
    if (warnings.size() >= kMaxWarnings) {
        if (warnings.size() == kMaxWarnings) {
            warnings.push_back({line.number + 1, {}, "further warnings are left out"});
        }
        return;
    }
    char text[1024];
    // A longer message is cut to 1023 characters plus the terminating zero.
    std::vsnprintf(text, sizeof text, format, args);
    warnings.push_back({line.number + 1, line.text.substr(0, kMaxWarningText), text});
}

// Only adds warnings; the value itself is read elsewhere. `whole` has to match that reader: true
// for intArg, false for floatArg.
void Script::checkNumber(const ScriptLine& line, std::size_t index, bool whole,
                         const std::string& what, int valueCount) {
    if (index >= line.tokens.size()) {
        return;  // "Missing ... argument" has been shown
    }
    const std::string& token = line.tokens[index];
    const char* name = what.c_str();
    // Tested before the scan, which would call a bracket merely not a number and hide that the
    // value was left out.
    if (token == ")" || token == "(") {
        warn(line, "`%s` is missing a value: `%s` stands where a number should, and reads as 0",
             name, token.c_str());
        return;
    }
    const NumberScan scan = scanNumber(token, whole);
    if (scan.digits == 0) {
        warn(line, "`%s` for `%s` is not a number; it reads as 0", token.c_str(), name);
        return;
    }
    if (scan.length == token.size()) {
        return;
    }
    // Something is left unread from here on, so scan.length is a valid index into the token.
    const std::string read = token.substr(0, scan.length);
    const char next = token[scan.length];
    // For "12,5" the scan stops at length 2 and a digit follows the comma: `read` is "12", `point`
    // "12.5" and `apart` "12 5". "12," has no digit there and falls through to the last warning.
    if (next == ',' && scan.length + 1 < token.size() && isDigit(token[scan.length + 1])) {
        std::string point = token;
        point[scan.length] = '.';
        if (whole) {
            warn(line, "`%s`: a decimal comma; `%s` reads as %s (it takes whole numbers)",
                 token.c_str(), name, read.c_str());
        } else if (valueCount > 1) {
            std::string apart = token;
            apart[scan.length] = ' ';
            warn(line,
                 "`%s`: a comma in a number; `%s` reads as %s - write %s, or `%s` for two "
                 "values",
                 token.c_str(), name, read.c_str(), point.c_str(), apart.c_str());
        } else {
            warn(line, "`%s`: a decimal comma; the %s reads as %s - write %s", token.c_str(), name,
                 read.c_str(), point.c_str());
        }
        return;
    }
    if (whole && next == '.') {
        warn(line, "`%s`: `%s` takes whole numbers; it reads as %s", token.c_str(), name,
             read.c_str());
        return;
    }
    // Any other tail, as in "25fps", where 25 is read.
    warn(line, "`%s` for `%s`: only `%s` of it is read", token.c_str(), name, read.c_str());
}
