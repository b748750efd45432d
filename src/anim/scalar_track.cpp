/*
 * Interpolates linearly between the two keys around the time, honouring the track's repeat or loop
 * setting.
 */
#include "anim/scalar_track.h"

float ScalarTrack::evaluate(float t) {
    if (keys.size() < 2) {
        return keys.empty() ? 0.0f : keys[0].value;
    }
    const TrackPoint point = locate(t, true);
    const float a = keys[point.key].value;
    if (point.held) {
        return a;
    }
    const float b = keys[point.key + 1].value;
    return (1.0f - point.u) * a + point.u * b;
}
