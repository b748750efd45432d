/*
 * Turns a count of finished frames into either a redrawn bar or lines at each tenth, chosen once
 * from whether the stream is a terminal. Rates are averages since construction. finish adds the
 * newline the bar leaves out, if one was drawn.
 */
#include "progress.h"

#include <unistd.h>

#include <algorithm>

// The total is at least 1, so the divisions by it hold for an empty run.
Progress::Progress(long totalFrames, bool show, std::FILE* stream)
    : total(std::max(totalFrames, 1L)),
      enabled(show),
      out(stream),
      terminal(isatty(fileno(stream)) != 0) {}

void Progress::update(long done) {
    if (!enabled) {
        return;
    }
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - started).count();
    if (terminal) {
        // Ten times a second is as often as an eye can follow.
        if (done >= total || now - lastDrawn >= std::chrono::milliseconds(100)) {
            lastDrawn = now;
            drawBar(done, seconds);
        }
        return;
    }
    // With 250 frames in all, 75 done gives 3 tenths; the loop then prints each tenth not yet
    // shown, so a jump yields several lines.
    const int tenths = static_cast<int>(std::min<long>(10, done * 10 / total));
    while (tenthsShown < tenths) {
        ++tenthsShown;
        std::fprintf(out, "nuppeliko-render: %d %% (%ld of %ld frames, %.1f frames/s)\n",
                     tenthsShown * 10, done, total, seconds > 0 ? done / seconds : 0.0);
    }
    std::fflush(out);
}

void Progress::drawBar(long done, double seconds) {
    constexpr int kWidth = 30;
    // 50 of 200 frames fill 7 of the 30 places; a count beyond the total stops at 30.
    const int filled = static_cast<int>(std::min<long>(kWidth, done * kWidth / total));
    char bar[kWidth + 1];
    std::fill(bar, bar + kWidth, '-');
    std::fill(bar, bar + filled, '#');
    bar[kWidth] = '\0';
    const double rate = seconds > 0 ? done / seconds : 0.0;
    const long left = rate > 0 ? static_cast<long>((total - done) / rate + 0.5) : 0;
    std::fprintf(out, "\r[%s] %ld/%ld frames  %.1f frames/s  %ld:%02ld left ", bar, done, total,
                 rate, left / 60, left % 60);
    std::fflush(out);
    barShown = true;
}

void Progress::finish() {
    if (enabled && terminal && barShown) {
        std::fputc('\n', out);
        std::fflush(out);
    }
}
