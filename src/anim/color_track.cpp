/*
 * Locates the time between two colour keys and blends each component linearly; the packed form
 * goes through the same blend before its channels are converted to bytes.
 */
#include "anim/color_track.h"

namespace {

ColorValue valueOf(const ColorKey& key) {
    return {key.red, key.green, key.blue, key.alpha};
}

// The limits are tested before the cast because converting an out-of-range float to an integer is
// undefined. Half intensity scales to 127.5 and becomes 127.
std::uint32_t channel(float component) {
    const float scaled = component * 255.0f;
    if (!(scaled > 0.0f)) {  // NaN too
        return 0;
    }
    if (scaled >= 255.0f) {
        return 255;
    }
    return static_cast<std::uint32_t>(scaled);
}

}  // namespace

ColorValue ColorTrack::evaluate(float t) {
    if (keys.size() < 2) {
        return keys.empty() ? ColorValue{} : valueOf(keys[0]);
    }
    const TrackPoint point = locate(t, false);
    const ColorKey& a = keys[point.key];
    if (point.held) {
        return valueOf(a);
    }
    const ColorKey& b = keys[point.key + 1];
    const float u = point.u;
    return {(1.0f - u) * a.red + u * b.red, (1.0f - u) * a.green + u * b.green,
            (1.0f - u) * a.blue + u * b.blue, (1.0f - u) * a.alpha + u * b.alpha};
}

std::uint32_t ColorTrack::evaluateArgb(float t) {
    const ColorValue c = evaluate(t);
    return channel(c.alpha) << 24 | channel(c.red) << 16 | channel(c.green) << 8 | channel(c.blue);
}
