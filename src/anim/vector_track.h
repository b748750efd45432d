#pragma once
// VectorTrack: Vector3 keys joined by Kochanek-Bartels Hermite splines (tension, continuity,
// bias per key) with ease curves. Positions and scales of image layers (seconds) and of scene
// nodes (3DS frames). See track.h for the calling order.

#include "anim/track.h"
#include "anim/vector3.h"

struct VectorKey {
    float time = 0.0f;
    float bias = 0.0f;        // B; 0 = neutral
    float tension = 0.0f;     // T; 0 = neutral
    float continuity = 0.0f;  // C; -1 with T = B = 0 makes the segments straight
    float easeFrom = 0.0f;    // ease at the start of the segment leaving this key
    float easeTo = 0.0f;      // ease at the end of the segment arriving here
    Vector3 value;
    Vector3 inTangent;         // set by prepare; used by the segment ending here
    Vector3 outTangent;        // set by prepare; used by the segment starting here
    bool tangentsSet = false;  // false until the two tangents are worked out (Controls)
};

class VectorTrack : public Track<VectorKey> {
  public:
    // The evaluator, and the tangents now or when first used; call once after the last key (at
    // least one key).
    void prepare(Controls when = Controls::now);
    Vector3 evaluate(float t) { return (this->*evaluator)(t); }

    Vector3 evaluateConstant(float t);
    Vector3 evaluateSpline(float t);

    Vector3 (VectorTrack::*evaluator)(float) = &VectorTrack::evaluateConstant;

  private:
    // The tangents of key i (and of the keys they are made from), unless already set.
    void setTangents(std::size_t i);
    static void interiorTangents(VectorKey& key, const VectorKey& before, const VectorKey& after);
};
