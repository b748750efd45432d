// Every benchmark program's main: Google Benchmark's console output; with --table the rows of the
// benchmark table instead, and with --table-header only that table's header.
//
// glibc hands freed memory back to the system once the free top of its heap passes a threshold
// that moves with the sizes freed before, so whether a row's loads found warm memory or paid a
// page fault per 4 kB depended on which rows ran first (one glTF row measured 2 ms or 15 ms).
// Fixed thresholds give every row, ours and the peers', the same warm heap.

#include <benchmark/benchmark.h>

#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "support/table.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // glibc's largest
#endif
    const char* option = argc > 1 ? argv[1] : "";
    if (std::strcmp(option, "--table-header") == 0) {
        bench::printTableHeader();
        return 0;
    }
    const bool table = std::strcmp(option, "--table") == 0;
    if (table) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (table) {
        bench::TableReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
