/*
 * Replaces the number that starts one line of a script held as a string. Both rewriting functions
 * first go through findTime, which counts line feeds to reach the line and accepts its first word
 * only if all of it is a number. One then formats a new value in the old number's style; the other
 * inserts a ready text once the old one matches. The string is changed as the last step, after
 * every check has passed.
 */
#include "script/line_time_text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

namespace {

constexpr char kEndOfText = 0x1A;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::size_t lineStart(const std::string& text, int line);

struct Place {
    std::size_t offset = 0;
    std::size_t length = 0;
};

// Where line `line`'s first word is, and whether it is wholly a real number as the reader
// reads one: sign, digits, "." and digits, an exponent.
bool findTime(const std::string& text, int line, Place& place, std::string& why) {
    const std::string number = std::to_string(line);
    std::size_t at = lineStart(text, line);
    if (at == std::string::npos) {
        why = "the script has no line " + number;
        return false;
    }
    // Only a "#" in the first column makes a comment here; an indented one is refused further down
    // as not a number.
    if (text[at] == '#') {
        why = "line " + number + " is a comment";
        return false;
    }
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    std::size_t end = at;
    // A CR just before the line feed is the line's end, not a part of the word.
    while (end < text.size() && !isBlank(text[end]) && text[end] != '\n' &&
           text[end] != kEndOfText &&
           !(text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')) {
        ++end;
    }
    std::size_t i = at;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    // Counts digits on both sides of the point, so "12." and ".5" pass while "." alone does not.
    std::size_t digits = 0;
    for (; i < end && isDigit(text[i]); ++i) {
        ++digits;
    }
    if (i < end && text[i] == '.') {
        for (++i; i < end && isDigit(text[i]); ++i) {
            ++digits;
        }
    }
    if (digits > 0 && i + 1 < end &&
        (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::size_t j = i + 1;
        if (text[j] == '+' || text[j] == '-') {
            ++j;
        }
        // The exponent is taken only if a digit follows. In "12e" or "12e+" `i` stays on the
        // letter, and the word is refused below.
        if (j < end && isDigit(text[j])) {
            for (; j < end && isDigit(text[j]); ++j) {
            }
            i = j;
        }
    }
    // Reaching the end of the word is what proves it wholly numeric. A blank line has an empty
    // word and fails for want of digits.
    if (digits == 0 || i != end) {
        why = "line " + number + " does not start with a plain number of seconds (`" +
              text.substr(at, std::min<std::size_t>(end - at, 40)) + "`)";
        return false;
    }
    place = {at, end - at};
    return true;
}

// Where line `line` (from 1) begins; npos when the text has no such line.
std::size_t lineStart(const std::string& text, int line) {
    if (line < 1) {
        return std::string::npos;
    }
    std::size_t at = 0;
    for (int feeds = 1; feeds < line; ++at) {
        if (at >= text.size() || text[at] == kEndOfText) {
            return std::string::npos;
        }
        feeds += text[at] == '\n' ? 1 : 0;
    }
    return at < text.size() && text[at] != kEndOfText ? at : std::string::npos;
}

}  // namespace

bool lineTextAt(const std::string& text, int line, std::string& out) {
    const std::size_t start = lineStart(text, line);
    if (start == std::string::npos) {
        return false;
    }
    std::size_t end = text.find_first_of(std::string("\n") + kEndOfText, start);
    if (end == std::string::npos) {
        end = text.size();
    }
    // A CR before the 0x1A byte or at the very end of the text is kept as part of the line.
    if (end > start && end < text.size() && text[end] == '\n' && text[end - 1] == '\r') {
        --end;
    }
    out.assign(text, start, end - start);
    return true;
}

std::string formatLikeWritten(const std::string& written, double seconds) {
    // The bound keeps the thousandths within 1e10, which the conversion to long long below can
    // hold.
    seconds = std::isfinite(seconds) ? std::clamp(seconds, -1e7, 1e7) : 0.0;
    const double thousandths = std::round(seconds * 1000.0);
    const double value = thousandths / 1000.0;
    const std::size_t point = written.find('.');
    // An exponent form counts no decimals of its own, so only the value decides how many are
    // shown.
    const bool exponent = written.find_first_of("eEdD") != std::string::npos;
    int decimals = 0;
    if (point != std::string::npos && !exponent) {
        for (std::size_t i = point + 1; i < written.size() && isDigit(written[i]); ++i) {
            ++decimals;
        }
    }
    // The fewest decimals that hold the value exactly, up to thousandths.
    int needed = 0;
    // For 12.5, `scaled` is 12500, which leaves 500, then 125000, which leaves nothing: one
    // decimal. 12.346 needs all three.
    for (long long scaled = std::llabs(static_cast<long long>(thousandths));
         needed < 3 && scaled % 1000 != 0; scaled *= 10) {
        ++needed;
    }
    // "12.00" rewritten to 12.5 keeps its two decimals and becomes "12.50".
    const int shown = std::max(decimals, needed);
    char text[64];
    // -0.0002 rounds to minus zero; putting in plain 0.0 avoids printing "-0".
    std::snprintf(text, sizeof text, "%.*f", shown, value == 0.0 ? 0.0 : value);
    std::string result = text;
    const bool bare =
        !written.empty() && (written[0] == '.' || (written.size() > 1 && written[1] == '.' &&
                                                   (written[0] == '+' || written[0] == '-')));
    // After ".5", 0.75 is written ".75" and -0.75 is written "-.75"; 1.5 has no leading zero to
    // drop.
    if (bare && result.compare(0, 2, "0.") == 0) {
        result.erase(0, 1);
    } else if (bare && result.compare(0, 3, "-0.") == 0) {
        result.erase(1, 1);
    }
    if (point != std::string::npos && point + 1 == written.size() && shown == 0) {
        result += '.';  // "12." stays "13."
    }
    // Comes after the bare-point step, which expects the zero at the front: "+.5" set to 0.75 goes
    // "0.75", ".75", "+.75".
    if (!written.empty() && written[0] == '+' && result[0] != '-') {
        result.insert(0, "+");
    }
    return result;
}

bool rewriteLineTime(std::string& text, int line, double seconds, LineTimeChange& change,
                     std::string& why) {
    // The timeline's own times stay far below this; beyond it a float has no thousandths.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e7) {
        why = "the time lies outside the timeline";
        return false;
    }
    Place place;
    if (!findTime(text, line, place, why)) {
        return false;
    }
    change.before = text.substr(place.offset, place.length);
    change.after = formatLikeWritten(change.before, seconds);
    text.replace(place.offset, place.length, change.after);
    return true;
}

bool replaceLineTime(std::string& text, int line, const std::string& expected,
                     const std::string& after, std::string& why) {
    Place place;
    if (!findTime(text, line, place, why)) {
        return false;
    }
    // Compares the written text, not the value: "12.0" does not match an expected "12".
    if (text.compare(place.offset, place.length, expected) != 0) {
        why = "line " + std::to_string(line) + " has changed since: its time reads `" +
              text.substr(place.offset, place.length) + "`, not `" + expected + "`";
        return false;
    }
    text.replace(place.offset, place.length, after);
    return true;
}
