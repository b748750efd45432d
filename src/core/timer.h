#pragma once
// The timeline clock: seconds as 32-bit floats, from the platform's millisecond clock. The Demo
// owns the one the production runs on; layers and the overlay read it.

struct Timer {
    float origin = 0.0f;  // seconds; lowered by the start second after start()

    // origin = the clock now, in seconds.
    void start();
    // Timeline seconds: the clock minus origin (computed in double, kept by callers as float).
    double now() const;
};
