/*
 * Plays vector keys as a Hermite spline whose tangents are computed once in advance from
 * neighbouring keys. Interior tangents come first because the open ends are derived from them;
 * evaluation then combines the located segment, its eases and the stored tangents.
 */
#include "anim/vector_track.h"

#include "anim/curves.h"

void VectorTrack::interiorTangents(VectorKey& key, const VectorKey& before,
                                   const VectorKey& after) {
    // Values 0, 2 and 6 with zero parameters give g = 2, k = 4 and both tangents 3. Tension 1
    // makes both tangents zero, and nonzero continuity makes them differ, which puts a corner at
    // the key.
    const Vector3 g = (1.0f + key.bias) * (key.value - before.value);
    const Vector3 k = (1.0f - key.bias) * (after.value - key.value);
    const Vector3 d = k - g;
    key.inTangent = (1.0f - key.tension) * (g + ((1.0f + key.continuity) / 2.0f) * d);
    key.outTangent = (1.0f - key.tension) * (g + ((1.0f - key.continuity) / 2.0f) * d);
}

void VectorTrack::prepare() {
    prepareRange();
    const std::size_t n = keys.size();
    if (n < 2) {
        evaluator = &VectorTrack::evaluateConstant;
        return;
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
        interiorTangents(keys[i], keys[i - 1], keys[i + 1]);
    }
    VectorKey& first = keys[0];
    VectorKey& last = keys[n - 1];
    if (loops()) {
        // Close the spline over the wrap: the key after the last is key 1 again.
        VectorKey wrap = keys[1];
        wrap.time = keys[1].time - first.time + last.time;
        interiorTangents(last, keys[n - 2], wrap);
        // The same outgoing tangent on both sides of the wrap lets the motion start again in the
        // direction it would have continued.
        first.outTangent = last.outTangent;
    } else if (n == 2) {
        first.outTangent = (1.0f - first.tension) * (last.value - first.value);
        last.inTangent = (1.0f - last.tension) * (last.value - first.value);
    } else {
        // Extrapolates the end tangent from the neighbouring one: a first step of 2 and an inner
        // tangent of 2 give 3 - 1 = 2, so even motion stays even.
        first.outTangent = (1.0f - first.tension) *
                           (1.5f * (keys[1].value - first.value) - 0.5f * keys[1].inTangent);
        last.inTangent = (1.0f - last.tension) *
                         (1.5f * (last.value - keys[n - 2].value) - 0.5f * keys[n - 2].outTangent);
    }
    evaluator = &VectorTrack::evaluateSpline;
}

Vector3 VectorTrack::evaluateConstant(float) {
    return keys.empty() ? Vector3{} : keys[0].value;
}

Vector3 VectorTrack::evaluateSpline(float t) {
    const TrackPoint point = locate(t, true);
    const VectorKey& a = keys[point.key];
    if (point.held) {
        return a.value;
    }
    const VectorKey& b = keys[point.key + 1];
    const float s = easeCurve(point.u, a.easeFrom, b.easeTo);
    return hermite(a.value, a.outTangent, b.value, b.inTangent, s);
}
