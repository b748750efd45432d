#pragma once
// RotationTrack: the orientation of a scene node, in 3DS frames. Each key turns by `angle`
// radians about `axis` relative to the key before it; prepare accumulates the keys into absolute
// orientations and squad controls. Segments of a full turn or more are played by an evaluator
// that turns about the key's axis explicitly. See track.h for the calling order.

#include "anim/quaternion.h"
#include "anim/track.h"
#include "anim/vector3.h"

struct RotationKey {
    float time = 0.0f;
    float angle = 0.0f;  // radians, relative to the previous key; prepare makes it 0 to 2 pi
    Vector3 axis;        // not normalised; prepare negates it along with a negative angle
    float bias = 0.0f;
    float tension = 0.0f;
    float continuity = 0.0f;
    float easeFrom = 0.0f;   // ease at the start of the segment leaving this key
    float easeTo = 0.0f;     // ease at the end of the segment arriving here
    int turns = 0;           // whole turns split off the angle by prepare (keys after the first)
    Quaternion orientation;  // absolute, set by prepare
    Quaternion inControl;    // set by prepare; used by the segment ending here
    Quaternion outControl;   // set by prepare; used by the segment starting here
};

class RotationTrack : public Track<RotationKey> {
  public:
    // Rewrites angle, axis and turns in place, computes orientations and controls and picks the
    // evaluator; call once after the last key (at least one key).
    void prepare();
    // The evaluator's quaternion with x and y exchanged, as the scene's matrices expect.
    Quaternion evaluate(float t) {
        const Quaternion q = (this->*evaluator)(t);
        return {q.y, q.x, q.z, q.w};
    }

    Quaternion evaluateConstant(float t);
    Quaternion evaluateSquad(float t);
    Quaternion evaluateMultiTurn(float t);

    Quaternion (RotationTrack::*evaluator)(float) = &RotationTrack::evaluateConstant;

  private:
    static void controls(RotationKey& key, const RotationKey* before, const RotationKey* after);
};
