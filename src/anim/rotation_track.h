#pragma once
// RotationTrack: the orientation of a scene node, in 3DS frames. Each key turns by `angle`
// radians about `axis` relative to the key before it; prepare accumulates the keys into absolute
// orientations and squad controls (with Controls::whenUsed, those an evaluation first needs: the
// orientations up to its key, the controls of its segment's two keys). Segments of a full turn
// or more are played by an evaluator that turns about the key's axis explicitly. See track.h for
// the calling order.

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
    float easeFrom = 0.0f;     // ease at the start of the segment leaving this key
    float easeTo = 0.0f;       // ease at the end of the segment arriving here
    int turns = 0;             // whole turns split off the angle by prepare (keys after the first)
    Quaternion orientation;    // absolute, set by prepare
    Quaternion inControl;      // set by prepare; used by the segment ending here
    Quaternion outControl;     // set by prepare; used by the segment starting here
    bool controlsSet = false;  // false until the two controls are worked out (Controls)
};

class RotationTrack : public Track<RotationKey> {
  public:
    // Rewrites angle, axis and turns in place, picks the evaluator, and computes orientations and
    // controls now or when first used; call once after the last key (at least one key).
    void prepare(Controls when = Controls::now);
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
    // Key i with its orientation and controls, worked out (with the orientations before it)
    // unless already set.
    const RotationKey& ready(std::size_t i) {
        return i <= oriented && keys[i].controlsSet ? keys[i] : setControls(i);
    }
    const RotationKey& setControls(std::size_t i);
    void setOrientations(std::size_t last);
    static void controls(RotationKey& key, const RotationKey* before, const RotationKey* after);

    std::size_t oriented = 0;  // the keys up to this one have their orientation
};
