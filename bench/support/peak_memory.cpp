/*
 * Measures peak resident memory through /proc/self, with -1 as the failure value that each
 * function passes on to its caller.
 */
#include "support/peak_memory.h"

#include <cstdio>
#include <cstring>

namespace {

// A "Vm...:  N kB" line of /proc/self/status in bytes, -1 when absent.
double statusBytes(const char* field) {
    std::FILE* file = std::fopen("/proc/self/status", "r");
    if (!file) {
        return -1;
    }
    char line[256];
    double bytes = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, file)) {
        // The colon makes the whole field name match, not just its beginning.
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            double kilobytes = 0;
            if (std::sscanf(line + length + 1, "%lf", &kilobytes) == 1) {
                bytes = kilobytes * 1024;
            }
            break;
        }
    }
    std::fclose(file);
    return bytes;
}

}  // namespace

double bench::resetPeakMemory() {
    std::FILE* file = std::fopen("/proc/self/clear_refs", "w");
    if (!file) {
        return -1;
    }
    const bool written = std::fputs("5", file) >= 0;
    // The text is buffered, so a refused write may show only when the file is closed; both results
    // count.
    const bool closed = std::fclose(file) == 0;
    return written && closed ? statusBytes("VmRSS") : -1;
}

double bench::peakMemoryAbove(double before) {
    const double peak = statusBytes("VmHWM");
    // A failed reset arrives here as a negative `before` and stays unknown.
    return peak < 0 || before < 0 ? -1 : peak - before;
}
