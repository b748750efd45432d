/*
 * Keeps a time that runs, loops and pauses within a start and an end. Playing, stepping and
 * seeking all pass through `jumpTo`, which clamps the time and pauses at the end. The loop setters
 * and `setLimits` keep the loop points in step with the timeline.
 */
#include "transport.h"

#include <algorithm>
#include <cmath>

Transport::Transport(double startTime, double endTime, double at)
    : start(startTime),
      end(std::max(startTime, endTime)),
      time(startTime),
      loopIn(start),
      loopOut(end) {
    jumpTo(at);
}

void Transport::advance(double realSeconds) {
    if (paused) {
        return;
    }
    double next = time + realSeconds * speed;
    const double span = loopOut - loopIn;
    if (looping && span > 0 && next >= loopOut) {
        // Keeps the overshoot: in a loop from 10 to 14, reaching 14.9 continues at 10.9. The
        // remainder also covers steps longer than the loop.
        next = loopIn + std::fmod(std::max(0.0, next - loopIn), span);
    }
    jumpTo(next);
}

void Transport::stepFrames(int count) {
    paused = true;
    jumpTo(time + count * kFrameSeconds);
}

void Transport::setLoopIn() {
    loopIn = time;
    if (loopOut <= loopIn) {
        loopOut = end;
    }
}

void Transport::setLoopOut() {
    loopOut = time;
    if (loopIn >= loopOut) {
        loopIn = start;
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
    // Loop ends left at the timeline's ends follow them.
    const bool inAtStart = loopIn <= start;
    // Both tests need the old limits, so they come before the new ones are stored.
    const bool outAtEnd = loopOut >= end;
    start = startTime;
    end = std::max(startTime, endTime);
    const bool wasPaused = paused;
    loopIn = inAtStart ? start : std::clamp(loopIn, start, end);
    loopOut = outAtEnd ? end : std::clamp(loopOut, start, end);
    jumpTo(time);
    paused = wasPaused || time >= end;
}
