/*
 * Measures timeline seconds as the platform clock minus an origin, unless time is held.
 */
#include "core/timer.h"

#include "platform/os/clock.h"

void Timer::start() {
    origin = static_cast<float>(os::milliseconds() * 0.001);
}

double Timer::now() const {
    if (held) {
        return heldTime;
    }
    return os::milliseconds() * 0.001 - origin;
}
