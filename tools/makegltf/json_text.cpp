/*
 * Builds JSON by appending to one string. Values and keys pass through separate(), which decides
 * on the comma from two pieces of state: a flag per open array or object, and afterKey. Begin and
 * end calls must pair up, and a key must be followed by its value, as nothing here checks either.
 */
#include "json_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace makegltf {

std::string formatNumber(double value) {
    char text[32];
    std::to_chars_result end;
    // Negative zero keeps its sign through the general form.
    if (std::trunc(value) == value && std::fabs(value) < 1e15 &&
        !(value == 0 && std::signbit(value))) {
        // The 1e15 bound keeps this cast in range, and 3.0 comes out as 3.
        end = std::to_chars(text, text + sizeof text, static_cast<long long>(value));
    } else {
        // Nine digits bring a float back exactly, also through a reader's double.
        const bool isFloat = static_cast<double>(static_cast<float>(value)) == value;
        // 0.1f widened to double is written as 0.100000001, while the double 0.1 needs 17 digits.
        end = std::to_chars(text, text + sizeof text, value, std::chars_format::general,
                            isFloat ? 9 : 17);
    }
    return std::string(text, end.ptr);
}

void JsonText::separate() {
    // The key already took the comma and cleared the level's first flag, so its value adds
    // nothing.
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (!firstInLevel.empty()) {
        if (!firstInLevel.back()) {
            out += ',';
        }
        firstInLevel.back() = false;
    }
}

JsonText& JsonText::beginObject() {
    separate();
    out += '{';
    // Pushed after separate(), so that the comma is decided by the enclosing level.
    firstInLevel.push_back(true);
    return *this;
}

JsonText& JsonText::endObject() {
    out += '}';
    firstInLevel.pop_back();
    return *this;
}

JsonText& JsonText::beginArray() {
    separate();
    out += '[';
    firstInLevel.push_back(true);
    return *this;
}

JsonText& JsonText::endArray() {
    out += ']';
    firstInLevel.pop_back();
    return *this;
}

JsonText& JsonText::key(std::string_view name) {
    string(name);
    out += ':';
    // Must be set after string(), whose own separate() call would otherwise use it up.
    afterKey = true;
    return *this;
}

JsonText& JsonText::string(std::string_view value) {
    separate();
    out += '"';
    for (char c : value) {
        // Where char is signed, bytes from 0x80 would count as below 0x20 and be escaped;
        // unsigned, UTF-8 passes through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return *this;
}

JsonText& JsonText::number(double value) {
    separate();
    if (!std::isfinite(value)) {
        // The 0 keeps the text well formed, and the flag stays set for failed() to report.
        notFinite = true;
        out += '0';
        return *this;
    }
    out += formatNumber(value);
    return *this;
}

JsonText& JsonText::boolean(bool value) {
    separate();
    out += value ? "true" : "false";
    return *this;
}

}  // namespace makegltf
