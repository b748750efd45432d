#pragma once
// The benchmark table: one Markdown row for every comparison a program measured. Benchmarks are
// named "<measure>/<case>/<who>"; in each measure and case the first run is ours and every later
// run (a peer, or the same work at another size) is compared with it.
//
// What a run reports:
//   SetBytesProcessed         the figure is MB/s (more is better)
//   SetItemsProcessed         the figure is nanoseconds per item (less is better)
//   neither                   the figure is the time per iteration
//   counter "at_least" = x    target: ours at least x times the peer's speed
//   counter "at_most" = x     target: ours at most x times slower than the reference
//   counter "faces", "nodes", "triangles"  ours against the peer's count; fewer is missing
//   counter "allocations"     shown for a run without a peer
//   counter "peak_bytes"      the figure is that peak of memory (beside "texture_bytes", the
//                             size of what was made)
//   counter "bytes"           the figure is that size (less is better)
//   counter "within" = x      target on ours alone: its figure at most x (bytes, or seconds)
// With --benchmark_repetitions each benchmark is shown by its median.
//
// `bench_<name> --table` prints these rows; scripts/bench.sh prints the header once and the rows
// of every program under it.

#include <benchmark/benchmark.h>

#include <vector>

namespace bench {

class TableReporter : public benchmark::BenchmarkReporter {
  public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;

  private:
    std::vector<Run> runs;
};

// The table's header line and its separator.
void printTableHeader();

}  // namespace bench
