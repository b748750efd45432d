#pragma once
// The curve helpers the spline tracks share: the ease curve that reshapes a segment's fraction
// and the cubic Hermite blend.

#include "anim/vector3.h"

// Maps the segment fraction u (0 to 1) through an ease-in of `from` and an ease-out of `to`,
// both fractions of the segment; eases that add up to more than 1 are scaled down together.
float easeCurve(float u, float from, float to);

// The cubic Hermite curve from p0 (tangent t0) to p1 (tangent t1) at s, per component.
Vector3 hermite(Vector3 p0, Vector3 t0, Vector3 p1, Vector3 t1, float s);
