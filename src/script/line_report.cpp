/*
 * Prints a script line to standard error under its one-based number.
 */
#include "script/line_report.h"

#include <cstdio>

#include "script/script.h"

void reportLine(const ScriptLine& line) {
    std::fprintf(stderr, "nuppeliko: line %d of the script: %s\n", line.number + 1,
                 line.text.c_str());
}
