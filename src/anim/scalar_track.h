#pragma once
// ScalarTrack: float keys joined by straight lines. Image-layer angles (seconds) and camera
// field of view and roll (3DS frames). See track.h for the calling order.

#include "anim/track.h"

struct ScalarKey {
    float time = 0.0f;
    float value = 0.0f;
};

class ScalarTrack : public Track<ScalarKey> {
  public:
    // Straight segments have nothing to work out: `when` changes nothing.
    void prepare(Controls when = Controls::now) { prepareRange(); }
    // 0 for a track without keys.
    float evaluate(float t);
};
