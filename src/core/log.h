#pragma once
// The diagnostic sink: formats what it is given and shows nothing. The 3DS import sends its
// progress lines here.

#include <string_view>

namespace Log {

void write(std::string_view text);
// printf-style into a bounded buffer (4095 characters at most).
void format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The last text formatted or written, for tests.
std::string_view last();

// Whether anybody reads the lines: off unless a test or a tool switches it on. Callers that would
// format a line per element (a 3DS key, a vertex count) skip the formatting while it is off; the
// texts are the same either way.
bool enabled();
void setEnabled(bool on);

}  // namespace Log
