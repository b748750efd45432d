#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>

#include "core/error_box.h"
#include "script/line_report.h"
#include "script/script.h"

namespace {

// The C library's idea of leading white space, which its number conversions skip.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipSpace(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && isSpace(s[i])) {
        ++i;
    }
    return i;
}

std::int32_t readInt(const std::string& s) {
    std::size_t i = skipSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // Saturate rather than overflow: a long run of digits reads as the largest value.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    std::int64_t value = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        value = std::min(value * 10 + (s[i] - '0'), kLimit);
    }
    if (negative) {
        return static_cast<std::int32_t>(-value);
    }
    return static_cast<std::int32_t>(std::min(value, kLimit - 1));
}

float readFloat(const std::string& s) {
    std::size_t i = skipSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // Gather the number in a form strtof reads the same everywhere: digits, the C library's
    // decimal point, digits, "e", exponent. Nothing else (hex, "inf", "nan") can get in.
    std::string number;
    std::size_t digits = 0;
    for (; i < s.size() && isDigit(s[i]); ++i, ++digits) {
        number += s[i];
    }
    if (i < s.size() && s[i] == '.') {
        number += std::localeconv()->decimal_point;
        for (++i; i < s.size() && isDigit(s[i]); ++i, ++digits) {
            number += s[i];
        }
    }
    if (digits == 0) {
        return 0.0f;
    }
    if (i + 1 < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        const bool exponentNegative = s[j] == '-';
        if (s[j] == '+' || s[j] == '-') {
            ++j;
        }
        if (j < s.size() && isDigit(s[j])) {
            number += exponentNegative ? "e-" : "e";
            for (; j < s.size() && isDigit(s[j]); ++j) {
                number += s[j];
            }
        }
    }
    // Rounded once, straight to the nearest float: through a double first, a decimal just above
    // the largest float (its own printed form, 3.4028235e38) would become infinite. Out of range
    // is already the right answer: infinity above, the nearest subnormal or zero below.
    const float value = std::strtof(number.c_str(), nullptr);
    return negative ? -value : value;
}

}  // namespace

std::int32_t ScriptLine::intArg(std::size_t index) const {
    if (index >= tokens.size()) {
        reportLine(*this);
        showError("Missing integer argument at the line %d !", number + 1);
        return 0;
    }
    return readInt(tokens[index]);
}

float ScriptLine::floatArg(std::size_t index) const {
    if (index >= tokens.size()) {
        reportLine(*this);
        showError("Missing float argument at the line %d !", number + 1);
        return 0.0f;
    }
    return readFloat(tokens[index]);
}

std::string ScriptLine::textArg(std::size_t index) const {
    if (index >= tokens.size()) {
        reportLine(*this);
        showError("Missing text argument at the line %d !", number + 1);
        return {};
    }
    return tokens[index];
}

std::int32_t ScriptLine::find(const std::string& wanted) const {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == wanted) {
            return static_cast<std::int32_t>(i);
        }
    }
    reportLine(*this);
    showError("Could not found instance '%s' !", wanted.c_str());
    return -1;
}
