/*
 * Keeps the latest text in one static buffer that write and format overwrite, so a view from
 * last() holds only until the next of them.
 */
#include "core/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Log {

namespace {
char lastText[4096];
bool linesRead = false;
}  // namespace

void write(std::string_view text) {
    // Leaves room for the terminator by which last() finds the end: 5000 characters are cut to
    // 4095.
    const size_t count = text.size() < sizeof lastText - 1 ? text.size() : sizeof lastText - 1;
    std::memcpy(lastText, text.data(), count);
    lastText[count] = '\0';
}

void format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(lastText, sizeof lastText, fmt, args);
    va_end(args);
}

std::string_view last() {
    return lastText;
}

bool enabled() {
    return linesRead;
}

void setEnabled(bool on) {
    linesRead = on;
}

}  // namespace Log
