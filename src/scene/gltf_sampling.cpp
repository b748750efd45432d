// glTF's sampler interpolations: LINEAR, STEP and CUBICSPLINE, with the key found by binary
// search so that a long animation costs no more per frame than a short one.

#include "scene/gltf_sampling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

void normalizeQuaternion(float* q) {
    const Quaternion n = quatNormalize({q[0], q[1], q[2], q[3]});
    q[0] = n.x;
    q[1] = n.y;
    q[2] = n.z;
    q[3] = n.w;
}

}  // namespace

Quaternion shortestSlerp(Quaternion a, Quaternion b, float t) {
    float cosine = quatDot(a, b);
    if (cosine < 0.0f) {
        // q and -q are the same rotation; the other sign is the shorter way.
        b = quatScale(-1.0f, b);
        cosine = -cosine;
    }
    float wa = 1.0f - t;
    float wb = t;
    if (cosine < 0.9995f) {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    // Nearly equal rotations: the straight line, normalised, is as good and does not divide by
    // a sine near 0.
    return quatNormalize(quatAdd(quatScale(wa, a), quatScale(wb, b)));
}

bool samplerFits(const GltfSampler& sampler) {
    if (sampler.times.empty() || sampler.components <= 0) {
        return false;
    }
    const std::size_t groups = sampler.interpolation == GltfInterpolation::CubicSpline ? 3 : 1;
    return sampler.values.size() ==
           sampler.times.size() * groups * static_cast<std::size_t>(sampler.components);
}

bool sampleGltf(const GltfSampler& sampler, float time, bool rotation, float* out) {
    if (!samplerFits(sampler)) {
        return false;
    }
    const std::size_t n = static_cast<std::size_t>(sampler.components);
    const bool cubic = sampler.interpolation == GltfInterpolation::CubicSpline;
    const std::size_t stride = cubic ? 3 * n : n;
    const std::size_t valueOffset = cubic ? n : 0;  // past the in-tangent
    const auto& times = sampler.times;
    const float* values = sampler.values.data();
    auto copyKey = [&](std::size_t key) {
        std::copy_n(values + key * stride + valueOffset, n, out);
    };
    // The first key after `time`: before it the key interval [k, k + 1] that holds the time.
    const std::size_t next = static_cast<std::size_t>(
        std::upper_bound(times.begin(), times.end(), time) - times.begin());
    if (next == 0 || std::isnan(time)) {
        copyKey(0);
        return true;
    }
    if (next == times.size()) {
        copyKey(times.size() - 1);
        return true;
    }
    const std::size_t k = next - 1;
    const float interval = times[next] - times[k];
    const float u = interval > 0.0f ? (time - times[k]) / interval : 0.0f;
    const float* a = values + k * stride;
    const float* b = values + next * stride;
    switch (sampler.interpolation) {
        case GltfInterpolation::Step:
            copyKey(k);
            return true;
        case GltfInterpolation::Linear:
            if (rotation && n == 4) {
                const Quaternion q =
                    shortestSlerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, u);
                out[0] = q.x;
                out[1] = q.y;
                out[2] = q.z;
                out[3] = q.w;
                return true;
            }
            for (std::size_t i = 0; i < n; ++i) {
                out[i] = a[i] + u * (b[i] - a[i]);
            }
            return true;
        case GltfInterpolation::CubicSpline: {
            // Key k: value a[n + i], out-tangent a[2n + i]; key k + 1: in-tangent b[i], value
            // b[n + i].
            const float u2 = u * u;
            const float u3 = u2 * u;
            const float h00 = 2 * u3 - 3 * u2 + 1;
            const float h10 = u3 - 2 * u2 + u;
            const float h01 = -2 * u3 + 3 * u2;
            const float h11 = u3 - u2;
            for (std::size_t i = 0; i < n; ++i) {
                out[i] = h00 * a[n + i] + h10 * interval * a[2 * n + i] + h01 * b[n + i] +
                         h11 * interval * b[i];
            }
            if (rotation && n == 4) {
                normalizeQuaternion(out);
            }
            return true;
        }
    }
    return true;
}
