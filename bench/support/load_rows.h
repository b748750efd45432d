#pragma once
// The rows of the load benchmarks (3DS and glTF): a file loaded by ours or by a peer.

#include <benchmark/benchmark.h>

#include <string>

namespace bench {

// Skips the benchmark, and says why, unless the file (`path` not empty) and the peer are there.
bool readyToLoad(benchmark::State& state, const std::string& path, const std::string& missingPeer);
// Bytes read per second, how many `what` (faces, triangles) were loaded, and the ratio to ours a
// peer's row is held to as `at_least` (0: none). A negative count is a failed load.
void reportLoad(benchmark::State& state, long bytes, const char* what, long count, double target);

}  // namespace bench
