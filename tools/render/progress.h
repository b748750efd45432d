#pragma once
// Progress of a long run on standard error: a bar with frames done, frames per second and the
// time left when standard error is a terminal, one line per tenth of the run when it is not.

#include <chrono>
#include <cstdio>

class Progress {
  public:
    // `total` frames; `enabled` false shows nothing. `out` is for tests: standard error by
    // default, whose being a terminal chooses the bar.
    Progress(long total, bool enabled, std::FILE* out = stderr);
    // `done` frames are complete.
    void update(long done);
    // Ends the bar's line.
    void finish();

  private:
    using Clock = std::chrono::steady_clock;
    void drawBar(long done, double seconds);

    const long total;
    const bool enabled;
    std::FILE* const out;
    const bool terminal;
    const Clock::time_point started = Clock::now();
    Clock::time_point lastDrawn{};
    int tenthsShown = 0;
    bool barShown = false;
};
