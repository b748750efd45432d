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

void VectorTrack::prepare(Controls when) {
    prepareRange();
    const std::size_t n = keys.size();
    if (n < 2) {
        evaluator = &VectorTrack::evaluateConstant;
        return;
    }
    for (VectorKey& key : keys) {
        key.tangentsSet = false;
    }
    if (when == Controls::now) {
        for (std::size_t i = 0; i < n; ++i) {
            setTangents(i);
        }
    }
    evaluator = &VectorTrack::evaluateSpline;
}

// Each key's tangents depend only on the values and spline fields of keys, and the end keys' on
// the tangents of their neighbours, so any order of calls gives what one pass in order gives.
void VectorTrack::setTangents(std::size_t i) {
    VectorKey& key = keys[i];
    if (key.tangentsSet) {
        return;
    }
    const std::size_t n = keys.size();
    VectorKey& first = keys[0];
    VectorKey& last = keys[n - 1];
    if (i > 0 && i + 1 < n) {
        interiorTangents(key, keys[i - 1], keys[i + 1]);
    } else if (loops()) {
        // Close the spline over the wrap: the key after the last is key 1 again.
        if (!last.tangentsSet) {
            VectorKey wrap = keys[1];
            wrap.time = keys[1].time - first.time + last.time;
            interiorTangents(last, keys[n - 2], wrap);
            last.tangentsSet = true;
        }
        if (i == 0) {
            first.outTangent = last.outTangent;
        }
    } else if (n == 2) {
        if (i == 0) {
            first.outTangent = (1.0f - first.tension) * (last.value - first.value);
        } else {
            last.inTangent = (1.0f - last.tension) * (last.value - first.value);
        }
    } else if (i == 0) {
        setTangents(1);
        first.outTangent = (1.0f - first.tension) *
                           (1.5f * (keys[1].value - first.value) - 0.5f * keys[1].inTangent);
    } else {
        setTangents(n - 2);
        last.inTangent = (1.0f - last.tension) *
                         (1.5f * (last.value - keys[n - 2].value) - 0.5f * keys[n - 2].outTangent);
    }
    key.tangentsSet = true;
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
    // Checked here: the calls cost more than the play of most segments whose tangents are set.
    if (!a.tangentsSet) {
        setTangents(point.key);
    }
    if (!b.tangentsSet) {
        setTangents(point.key + 1);
    }
    const float s = easeCurve(point.u, a.easeFrom, b.easeTo);
    return hermite(a.value, a.outTangent, b.value, b.inTangent, s);
}
