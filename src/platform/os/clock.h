#pragma once
// The millisecond clock standing in for the multimedia timer.

namespace os {

// Milliseconds since os::start (not since boot: callers keep instants in 32-bit floats). On a
// headless platform, and on a web page with a fixed step, this is whatever setClock last set.
double milliseconds();

// Sets the fixed-step clock of a headless platform; fractions of a millisecond are kept.
void setClock(double milliseconds);

}  // namespace os
