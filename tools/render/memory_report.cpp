/*
 * Reads the process's resident page count from /proc and prints it in units of 1048576 bytes
 * beside the rounded timeline time.
 */
#include "memory_report.h"

#include <unistd.h>

long residentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) {
        return 0;
    }
    long size = 0, resident = 0;
    const bool read = std::fscanf(statm, "%ld %ld", &size, &resident) == 2;
    std::fclose(statm);
    return read ? resident * sysconf(_SC_PAGESIZE) : 0;
}

void reportResidentMemory(double timelineSeconds, std::FILE* out) {
    // 125.6 seconds round to 126 and print as 2:06.
    const long seconds = static_cast<long>(timelineSeconds + 0.5);
    std::fprintf(out, "nuppeliko-render: resident memory at %ld:%02ld of timeline: %.1f MB\n",
                 seconds / 60, seconds % 60, residentBytes() / 1048576.0);
    std::fflush(out);
}
