// Every benchmark program's main: Google Benchmark's console output; with --table the rows of the
// benchmark table instead, and with --table-header only that table's header.

#include <benchmark/benchmark.h>

#include <cstring>

#include "support/table.h"

int main(int argc, char** argv) {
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
