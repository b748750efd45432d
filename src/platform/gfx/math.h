#pragma once
// Matrix and vector helpers of the device. Matrices are 4 × 4 floats, row-major, used with row
// vectors (v × M), left-handed: m[3][0..2] holds a translation.
//
//   gfx::Matrix world = gfx::multiply(gfx::scaling(2, 2, 2), gfx::translation(0, 1, 0));

#include "platform/gfx/types.h"

namespace gfx {

struct Matrix {
    float m[4][4] = {};
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;  // w is the scalar part
};

Matrix identity();
// Rotation about z by `angle` radians: m11 = cos, m12 = sin, m21 = -sin, m22 = cos.
Matrix rotationZ(float angle);
// a × b: first a, then b.
Matrix multiply(const Matrix& a, const Matrix& b);
Matrix scaling(float x, float y, float z);
Matrix translation(float x, float y, float z);
// The rotation of a unit quaternion.
Matrix rotationQuaternion(const Quaternion& q);
// View matrix looking from `eye` at `at`, left-handed.
Matrix lookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);
// Projection with the vertical field of view `fovY` in radians, left-handed, depth 0..1.
Matrix perspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
// False (and `out` untouched) when the matrix has no inverse; the determinant if asked for.
bool inverse(const Matrix& m, Matrix& out, float* determinant = nullptr);
// True when the matrix's linear part (its upper 3 × 3) has a negative determinant: it mirrors.
bool mirrors(const Matrix& m);
// The unit vector; the zero vector when the squared length is not above 1e-10.
Vector3 normalize(const Vector3& v);

Vector3 transformCoord(const Vector3& v, const Matrix& m);   // (v, 1) × m, divided by w
Vector3 transformNormal(const Vector3& v, const Matrix& m);  // (v, 0) × m
float dot(const Vector3& a, const Vector3& b);
Vector3 cross(const Vector3& a, const Vector3& b);

}  // namespace gfx
