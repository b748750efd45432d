/*
 * Accumulates keys that each turn relative to the one before into absolute quaternions, and plays
 * them back as a smooth curve. prepare makes the angles non-negative, splits off whole turns and
 * picks one evaluator for the track. Orientations build up strictly in key order, with `oriented`
 * marking how far they have got, while controls are kept per key behind `controlsSet`. Either is
 * filled in prepare or by the evaluation that first needs it, so evaluating can write to the keys.
 */
#include "anim/rotation_track.h"

#include <climits>
#include <cmath>

#include "anim/curves.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
constexpr double kAlmostFullTurn = 6.265732;  // a full turn less one degree

// floor(angle / 2 pi) as a count; NaN and absurd angles from a damaged file stay defined.
int wholeTurns(float angle, float& whole) {
    whole = std::floor(angle / kTwoPi);
    // Written as a negation so that NaN, which fails every ordered comparison, also lands here.
    if (!(whole >= 0.0f)) {
        whole = 0.0f;
        return 0;
    }
    if (whole >= static_cast<float>(INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(whole);
}

// The half-angle logarithm of a key's own relative rotation.
Quaternion logarithm(const RotationKey& key) {
    float h = kPi / 2.0f;
    if (key.turns == 0) {
        h = key.angle / 2.0f;
        // Past half a turn, take the same rotation the other way round: an angle of 3 pi / 2 gives
        // h = 3 pi / 4, which becomes -pi / 4.
        if (h >= kPi / 2.0f) {
            h -= kPi;
        }
    }
    return {h * key.axis.x, h * key.axis.y, h * key.axis.z, 0.0f};
}

Quaternion negated(Quaternion q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

Quaternion turned(Quaternion q, float angle, Vector3 axis) {
    return quatMultiply(q, quatFromAxisAngle(angle, axis.x, axis.y, axis.z));
}

// The squad blend of a segment from p (control a) to q (control b).
Quaternion squad(Quaternion p, Quaternion a, Quaternion b, Quaternion q, float s) {
    const Quaternion outer = quatSlerp(p, q, s);
    const Quaternion inner = quatSlerp(a, b, s);
    // The weight is 0 at both ends and peaks at 0.5 for s = 0.5, so the curve meets p and q and
    // only leans towards the controls between them.
    return quatSlerp(outer, inner, 2.0f * s * (1.0f - s));
}

}  // namespace

void RotationTrack::controls(RotationKey& key, const RotationKey* before,
                             const RotationKey* after) {
    Quaternion gIn = before ? logarithm(key) : Quaternion{};
    Quaternion gOut = after ? logarithm(*after) : Quaternion{};
    if (!before) {
        gIn = gOut;
    }
    if (!after) {
        gOut = gIn;
    }
    float fp = 1.0f;
    float fn = 1.0f;
    if (before && after && after->time != before->time) {
        // With neighbours at 0 and 40 and the key at 10, fp is 0.5 and fn 1.5; a continuity of 1
        // or -1 brings both back to 1.
        const float d = 2.0f / (after->time - before->time);
        fp = d * (key.time - before->time);
        fn = d * (after->time - key.time);
        const float c = std::fabs(key.continuity);
        fp = fp + c - c * fp;
        fn = fn + c - c * fn;
    }
    const float tm = (1.0f - key.tension) / 2.0f;
    const float cm = 1.0f - key.continuity;
    const float cp = 1.0f + key.continuity;
    const float bm = 1.0f - key.bias;
    const float bp = 1.0f + key.bias;
    // With tension, continuity and bias 0 and even spacing, lin and lout are both (gIn - gOut) /
    // 4, so equal turns on either side leave the controls on the key's own orientation.
    const Quaternion lin = quatScale(0.5f, quatAdd(quatScale(1.0f - tm * cm * bp * fp, gIn),
                                                   quatScale(-(tm * cp * bm * fp), gOut)));
    const Quaternion lout = quatScale(0.5f, quatAdd(quatScale(tm * cp * bp * fn, gIn),
                                                    quatScale(tm * cm * bm * fn - 1.0f, gOut)));
    key.inControl = quatMultiply(key.orientation, quatExp(lin));
    key.outControl = quatMultiply(key.orientation, quatExp(lout));
}

void RotationTrack::prepare(Controls when) {
    // Comes first because it makes a two-key loop a repeat, so the wrap in setControls has at
    // least three keys.
    prepareRange();
    const std::size_t n = keys.size();
    evaluator = &RotationTrack::evaluateConstant;
    if (n == 0) {
        return;
    }
    for (RotationKey& key : keys) {
        if (key.angle < 0.0f) {
            key.angle = -key.angle;
            key.axis = -1.0f * key.axis;
        }
        key.controlsSet = false;
    }
    RotationKey& first = keys[0];
    first.orientation = quatFromAxisAngle(first.angle, first.axis.x, first.axis.y, first.axis.z);
    oriented = 0;
    bool multiTurn = false;
    for (std::size_t i = 1; i < n; ++i) {
        RotationKey& key = keys[i];
        float whole = 0.0f;
        // An angle of 15 becomes 2 turns and about 2.43. A second prepare would find 0 turns, the
        // angle having already lost them.
        key.turns = wholeTurns(key.angle, whole);
        key.angle -= whole * kTwoPi;
        multiTurn = multiTurn || key.turns != 0 || key.angle > kAlmostFullTurn;
    }
    if (when == Controls::now) {
        setOrientations(n - 1);
    }
    if (n == 1) {
        return;
    }
    if (when == Controls::now) {
        for (std::size_t i = 0; i < n; ++i) {
            ready(i);
        }
    }
    evaluator = multiTurn ? &RotationTrack::evaluateMultiTurn : &RotationTrack::evaluateSquad;
}

void RotationTrack::setOrientations(std::size_t last) {
    while (oriented < last) {
        ++oriented;
        RotationKey& key = keys[oriented];
        // The angle lacks its whole turns; each one dropped flips the quaternion's sign but not
        // the rotation, which evaluateMultiTurn has to allow for.
        key.orientation = turned(keys[oriented - 1].orientation, key.angle, key.axis);
    }
}

// A key's controls depend on its own orientation and on the times, angles and axes of its
// neighbours, so any order of calls gives what one pass in order gives. For two keys or more.
const RotationKey& RotationTrack::setControls(std::size_t i) {
    setOrientations(i);
    RotationKey& key = keys[i];
    if (key.controlsSet) {
        return key;
    }
    const std::size_t n = keys.size();
    if (i > 0 && i + 1 < n) {
        controls(key, &keys[i - 1], &keys[i + 1]);
    } else if (loops()) {
        // Close the curve over the wrap: the key after the last is key 1 again.
        RotationKey& last = keys[n - 1];
        if (!last.controlsSet) {
            setOrientations(n - 1);
            // With keys at 0, 10, 30 and 40, this copy of key 1 lands at 50, as far past the last
            // key as key 1 is past key 0.
            RotationKey wrap = keys[1];
            wrap.time = keys[1].time - keys[0].time + last.time;
            controls(last, &keys[n - 2], &wrap);
            last.controlsSet = true;
        }
        if (i == 0) {
            key.outControl = negated(last.outControl);
        }
    } else if (i == 0) {
        controls(key, nullptr, &keys[1]);
    } else {
        controls(key, &keys[n - 2], nullptr);
    }
    key.controlsSet = true;
    return key;
}

Quaternion RotationTrack::evaluateConstant(float) {
    return keys.empty() ? Quaternion{} : keys[0].orientation;
}

Quaternion RotationTrack::evaluateSquad(float t) {
    const TrackPoint point = locate(t, true);
    if (point.held) {
        setOrientations(point.key);
        return keys[point.key].orientation;
    }
    const RotationKey& a = ready(point.key);
    const RotationKey& b = ready(point.key + 1);
    const float s = easeCurve(point.u, a.easeFrom, b.easeTo);
    return squad(a.orientation, a.outControl, b.inControl, b.orientation, s);
}

Quaternion RotationTrack::evaluateMultiTurn(float t) {
    const TrackPoint point = locate(t, true);
    if (point.held) {
        setOrientations(point.key);
        return keys[point.key].orientation;
    }
    const RotationKey& a = ready(point.key);
    const RotationKey& b = ready(point.key + 1);
    const float s = easeCurve(point.u, a.easeFrom, b.easeTo);
    const float theta = static_cast<float>(b.turns) * kTwoPi + b.angle;
    if (b.turns == 0) {
        // Turning about the axis keeps the direction definite when the angle is close to a full
        // turn, where the two orientations are nearly opposite quaternions and a slerp between
        // them has no clear arc.
        const Quaternion outer = turned(a.orientation, theta * s, b.axis);
        const Quaternion inner = quatSlerp(a.outControl, b.inControl, s);
        return quatSlerp(outer, inner, 2.0f * s * (1.0f - s));
    }
    // Half a turn blended in from key a, whole turns about the axis, half a turn blended out.
    const float o = kPi / theta;
    // For theta = 4 pi, o is 0.25 and w is 0.75.
    const float w = 1.0f - o;
    if (s < o) {
        const Quaternion half = turned(a.orientation, o * theta, b.axis);
        const float h = s / o;
        return squad(a.orientation, a.outControl, half, half, h);
    }
    if (s <= w) {
        // The middle covers theta less the two half turns, starting from pi. At theta = 2 pi, o
        // and w are both 0.5 and the division would be by zero, hence the fixed pi.
        const float phi =
            w > o ? std::fmod((s - o) / (w - o) * (theta - kTwoPi) + kPi, kTwoPi) : kPi;
        return turned(a.orientation, phi, b.axis);
    }
    Quaternion start = turned(a.orientation, theta * w, b.axis);
    // Matches the sign of b.orientation, which was accumulated without the whole turns. quatSlerp
    // does not correct to the shorter arc, so after an odd count the mismatched sign would send
    // the last half turn the wrong way.
    if (b.turns % 2 != 0) {
        start = negated(start);
    }
    const float h = (s - w) / o;
    return squad(start, start, b.inControl, b.orientation, h);
}
