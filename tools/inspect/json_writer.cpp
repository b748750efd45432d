/*
 * Appends JSON text to one string and, when there is a file, hands it over in blocks. Values, keys
 * and opening brackets go through beforeValue, which takes the comma and line break from the flag
 * of the innermost open container, or skips both right after a key. An end call needs its begin
 * before it, because close reads and pops that flag.
 */
#include "json_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A threshold, not a cap: it is tested at line breaks, so a long string can push the buffer past
// 65536 bytes first.
constexpr size_t kBufferBytes = 1 << 16;

}  // namespace

void JsonWriter::spill() {
    if (file && out.size() >= kBufferBytes) {
        // The text is dropped even after a failed write, so it does not pile up; |= keeps the
        // failure until finish() reports it.
        writeFailed |= std::fwrite(out.data(), 1, out.size(), file) != out.size();
        out.clear();
    }
}

bool JsonWriter::finish() {
    out += '\n';
    if (file) {
        writeFailed |= std::fwrite(out.data(), 1, out.size(), file) != out.size();
        out.clear();
        writeFailed |= std::fflush(file) != 0;
    }
    return !writeFailed;
}

void JsonWriter::newline() {
    spill();
    out += '\n';
    out.append(std::min(hasItems.size(), kMaxIndentLevels) * 2, ' ');
}

void JsonWriter::beforeValue() {
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (!hasItems.empty()) {
        if (hasItems.back()) {
            out += ',';
        }
        hasItems.back() = true;
        newline();
    }
}

JsonWriter& JsonWriter::beginObject() {
    beforeValue();
    out += '{';
    hasItems.push_back(false);
    return *this;
}

void JsonWriter::close(char bracket) {
    const bool any = hasItems.back();
    // Popped before the line break, so the bracket lines up with the parent's level; an empty
    // container closes at once as {} or [].
    hasItems.pop_back();
    if (any) {
        newline();
    }
    out += bracket;
}

JsonWriter& JsonWriter::endObject() {
    close('}');
    return *this;
}

JsonWriter& JsonWriter::beginArray() {
    beforeValue();
    out += '[';
    hasItems.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endArray() {
    close(']');
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    // Written as a value to get its comma and escaping; afterKey must be set afterwards, or this
    // call would use it up.
    value(name);
    out += ": ";
    afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    beforeValue();
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x80) {
            // Names are bytes without a code page: anything outside ASCII as its byte value.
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

void JsonWriter::appendNumber(double number) {
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    char text[32];
    // Nine significant digits are enough to bring a float back exactly; a double can lose digits.
    std::snprintf(text, sizeof text, "%.9g", number);
    out += text;
}

JsonWriter& JsonWriter::value(double number) {
    beforeValue();
    appendNumber(number);
    return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
    beforeValue();
    out += flag ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::null() {
    beforeValue();
    out += "null";
    return *this;
}

// Number lists stay on one line.
JsonWriter& JsonWriter::numbers(std::initializer_list<double> list) {
    beforeValue();
    out += '[';
    const char* separator = "";
    for (double number : list) {
        out += separator;
        appendNumber(number);
        separator = ", ";
    }
    out += ']';
    return *this;
}

JsonWriter& JsonWriter::numbers(const float* list, int count) {
    beforeValue();
    out += '[';
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            out += ", ";
        }
        appendNumber(list[i]);
    }
    out += ']';
    return *this;
}
