#pragma once
// The process's peak resident memory, from /proc/self: reset it, do the work, read how far it
// rose above where it stood at the reset.
//
//   const double before = bench::resetPeakMemory();
//   ...load...
//   state.counters["peak_bytes"] = bench::peakMemoryAbove(before);

namespace bench {
// Sets the peak back to the memory in use now (Linux 4.0 and later): that memory in bytes, or
// -1 when it cannot.
double resetPeakMemory();
// How far the peak since the last reset rose above `before`, in bytes; -1 when unknown.
double peakMemoryAbove(double before);
}  // namespace bench
