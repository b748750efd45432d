#pragma once
// The math the scene uses: the animation's Vector3, Quaternion and tracks, and the device's
// matrices. The two libraries each have their own small vector and quaternion types; the
// conversions live here.

#include <cmath>

#include "anim/quaternion.h"
#include "anim/rotation_track.h"
#include "anim/scalar_track.h"
#include "anim/vector3.h"
#include "anim/vector_track.h"
#include "platform/gfx/math.h"

using Matrix = gfx::Matrix;

inline Matrix identityMatrix() {
    return gfx::identity();
}

inline gfx::Vector3 toGfx(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 fromGfx(const gfx::Vector3& v) {
    return {v.x, v.y, v.z};
}
inline gfx::Quaternion toGfx(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}

// False (and `out` untouched) when m has no inverse.
inline bool invertMatrix(const Matrix& m, Matrix& out) {
    return gfx::inverse(m, out);
}

// The point p (as a row vector with w = 1) through the affine part of m.
inline Vector3 transformPoint(const Vector3& p, const Matrix& m) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

// The device library's normalisation, inline for the normals of large meshes: a vector whose
// squared length is not above 1e-10 becomes (0, 0, 0).
inline Vector3 normalized(const Vector3& v) {
    const float lengthSquared = v.x * v.x + v.y * v.y + v.z * v.z;
    if (!(lengthSquared > 1e-10f)) {
        return {};
    }
    const float inverse = 1.0f / std::sqrt(lengthSquared);
    return {v.x * inverse, v.y * inverse, v.z * inverse};
}
inline Vector3 crossProduct(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
