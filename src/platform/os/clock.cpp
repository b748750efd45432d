/*
 * Time comes from a steady clock measured from a resettable origin, or, when the state is headless
 * or fixed, from a stored number that stands still between calls.
 */
#include "platform/os/clock.h"

#include <chrono>

#include "platform/os/os_state.h"

namespace os {

namespace {
std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();
double fixedClock = 0.0;
}  // namespace

void resetClockOrigin() {
    origin = std::chrono::steady_clock::now();
    fixedClock = 0.0;
}

double milliseconds() {
    const auto& s = detail::state();
    if (s.config.headless || s.fixedClock) {
        return fixedClock;
    }
    const auto elapsed = std::chrono::steady_clock::now() - origin;
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

void setClock(double ms) {
    // Stored in either case, but read only while the clock is fixed.
    fixedClock = ms;
}

}  // namespace os
