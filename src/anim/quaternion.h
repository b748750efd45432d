#pragma once
// Quaternion math for rotation tracks. A rotation by angle a (radians) about the unit axis n is
// (n * sin(a/2), cos(a/2)); w is the scalar part. All functions are pure and allocate nothing.

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

// Hamilton product a * b (apply b first, then a, for row vectors the other way round).
Quaternion quatMultiply(Quaternion a, Quaternion b);
Quaternion quatAdd(Quaternion a, Quaternion b);
Quaternion quatScale(float s, Quaternion q);
float quatDot(Quaternion a, Quaternion b);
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
