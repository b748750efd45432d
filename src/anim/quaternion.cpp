/*
 * Builds rotations, exponentials and spherical blends from the inline operations in the header.
 * Normalisation divides by a length that is never reported as zero, and the blend ends with it, so
 * its result has unit length even when linear weights were used, unless the sum is zero.
 */
#include "anim/quaternion.h"

#include <cmath>

float quatLength(Quaternion q) {
    const float length = std::sqrt(quatDot(q, q));
    return length == 0.0f ? 1.0f : length;
}

Quaternion quatNormalize(Quaternion q) {
    return quatScale(1.0f / quatLength(q), q);
}

Quaternion quatFromAxisAngle(float angle, float x, float y, float z) {
    const float s = std::sin(angle / 2.0f);
    return {x * s, y * s, z * s, std::cos(angle / 2.0f)};
}

Quaternion quatExp(Quaternion q) {
    const float theta = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    const float sinTheta = std::sin(theta);
    // For a tiny theta the ratio sin(theta) / theta is practically 1, and at 0 it would be 0 / 0.
    if (std::fabs(sinTheta) < 0.001f) {
        return {q.x, q.y, q.z, std::cos(theta)};
    }
    const float k = sinTheta / theta;
    return {q.x * k, q.y * k, q.z * k, std::cos(theta)};
}

Quaternion quatSlerp(Quaternion a, Quaternion b, float t) {
    const float cosTheta = quatDot(a, b);
    float k0 = 1.0f - t;
    float k1 = t;
    // Outside [-1, 1] acos is undefined: fall back to the linear weights.
    if (cosTheta >= -1.0f && cosTheta <= 1.0f) {
        const float theta = std::acos(cosTheta);
        const float sinTheta = std::sin(theta);
        // Nearly equal inputs keep the linear weights, since the sine below would be close to
        // zero.
        if (theta >= 0.001f && sinTheta != 0.0f) {
            k0 = std::sin((1.0f - t) * theta) / sinTheta;
            k1 = std::sin(t * theta) / sinTheta;
        }
    }
    return quatNormalize(quatAdd(quatScale(k0, a), quatScale(k1, b)));
}
