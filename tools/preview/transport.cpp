#include "transport.h"

#include <algorithm>

Transport::Transport(double startTime, double endTime, double at)
    : start(startTime), end(std::max(startTime, endTime)), time(startTime) {
    jumpTo(at);
}

void Transport::advance(double realSeconds) {
    if (!paused) {
        jumpTo(time + realSeconds * speed);
    }
}

void Transport::jumpTo(double seconds) {
    time = std::clamp(seconds, start, end);
    if (time >= end) {
        paused = true;  // the picture stays on the last moment rather than ending the preview
    }
}

void Transport::togglePause() {
    if (paused && time >= end) {
        time = start;  // from the end, playing again begins at the start
    }
    paused = !paused;
}

void Transport::setSpeed(double newSpeed) {
    speed = std::clamp(newSpeed, 1.0 / 64, 64.0);
}

void Transport::setLimits(double startTime, double endTime) {
    start = startTime;
    end = std::max(startTime, endTime);
    const bool wasPaused = paused;
    jumpTo(time);
    paused = wasPaused || time >= end;
}
