/*
 * Evaluates an ease with quadratic ends and a linear middle, and a Hermite blend from four cubic
 * weights.
 */
#include "anim/curves.h"

float easeCurve(float u, float from, float to) {
    const float sum = from + to;
    if (sum == 0.0f) {
        return u;
    }
    if (sum > 1.0f) {
        from /= sum;
        to /= sum;
    }
    // This slope makes the pieces meet: with both eases 0.25 it is 2/3, and at u = 0.25 both
    // formulas give 1/6.
    const float k = 1.0f / (2.0f - from - to);
    if (u < from) {
        return k / from * u * u;
    }
    if (u < 1.0f - to) {
        return k * (2.0f * u - from);
    }
    if (to == 0.0f) {
        return 1.0f;
    }
    return 1.0f - k / to * (1.0f - u) * (1.0f - u);
}

Vector3 hermite(Vector3 p0, Vector3 t0, Vector3 p1, Vector3 t1, float s) {
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h1 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h2 = 3.0f * s2 - 2.0f * s3;
    const float h3 = s3 - 2.0f * s2 + s;
    const float h4 = s3 - s2;
    return h1 * p0 + h3 * t0 + h2 * p1 + h4 * t1;
}
