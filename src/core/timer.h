#pragma once
// The timeline clock: seconds as 32-bit floats, from the platform's millisecond clock. The Demo
// owns the one the production runs on; layers and the overlay read it.

struct Timer {
    float origin = 0.0f;  // seconds; lowered by the start second after start()
    // A tool that sets the time itself (the preview) holds it here: while `held`, now() is
    // `heldTime` exactly, so a paused picture stays the same.
    bool held = false;
    double heldTime = 0.0;

    // origin = the clock now, in seconds.
    void start();
    // Timeline seconds: the clock minus origin (computed in double, kept by callers as float).
    double now() const;
};
