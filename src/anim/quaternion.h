#pragma once
// Quaternion math for rotation tracks. A rotation by angle a (radians) about the unit axis n is
// (n * sin(a/2), cos(a/2)); w is the scalar part. All functions are pure and allocate nothing.

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

// The four small operations are inline: preparing a track of thousands of keys calls them
// millions of times.

// Hamilton product a * b (apply b first, then a, for row vectors the other way round).
inline Quaternion quatMultiply(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline Quaternion quatAdd(Quaternion a, Quaternion b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline Quaternion quatScale(float s, Quaternion q) {
    return {s * q.x, s * q.y, s * q.z, s * q.w};
}
inline float quatDot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
// The Euclidean length; a zero quaternion reports 1 so that normalising it is harmless.
float quatLength(Quaternion q);
Quaternion quatNormalize(Quaternion q);
// The axis is used as given, not normalised.
Quaternion quatFromAxisAngle(float angle, float x, float y, float z);
// Exponential of the pure quaternion (x, y, z, 0); q.w is ignored.
Quaternion quatExp(Quaternion q);
// Spherical interpolation from a (t = 0) to b (t = 1), normalised. Deliberately no shortest-arc
// correction: a negative dot product takes the long way, which accumulated orientations rely on.
Quaternion quatSlerp(Quaternion a, Quaternion b, float t);
