/*
 * Computes matrices and vectors straight from their formulas, with no shared state. Most builders
 * start from the identity and overwrite the cells they need; the perspective matrix starts from
 * zeros. Vectors are rows, so component j of a transformed vector is summed down column j of the
 * matrix. The view matrix and the mirror test are built from the same dot and cross products.
 */
#include "platform/gfx/math.h"

#include <cmath>

namespace gfx {

Matrix identity() {
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        r.m[i][i] = 1;
    }
    return r;
}

// A positive angle turns +x towards +y: a quarter turn takes (1, 0, 0) to the first row, (0, 1,
// 0), apart from rounding.
Matrix rotationZ(float angle) {
    Matrix r = identity();
    const float c = std::cos(angle), s = std::sin(angle);
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

// The order matters: scaling by 2 and then translating by 1 takes x = 3 to 7, while the swapped
// operands give 8.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
        }
    }
    return r;
}

Matrix scaling(float x, float y, float z) {
    Matrix r = identity();
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

Matrix translation(float x, float y, float z) {
    Matrix r = identity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

// The quaternion is not normalized here, and one of another length does not give a pure rotation.
// With z = w = √½, zz and wz are both 0.5, so the first row is (0, 1, 0), the same quarter turn as
// rotationZ(π/2). Negating all four components gives the same matrix, since each term is a product
// of two of them.
Matrix rotationQuaternion(const Quaternion& q) {
    Matrix r = identity();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.m[0][0] = 1 - 2 * (yy + zz);
    r.m[0][1] = 2 * (xy + wz);
    r.m[0][2] = 2 * (xz - wy);
    r.m[1][0] = 2 * (xy - wz);
    r.m[1][1] = 1 - 2 * (xx + zz);
    r.m[1][2] = 2 * (yz + wx);
    r.m[2][0] = 2 * (xz + wy);
    r.m[2][1] = 2 * (yz - wx);
    r.m[2][2] = 1 - 2 * (xx + yy);
    return r;
}

float dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Swapping the operands flips the sign; x × y gives +z.
Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 normalize(const Vector3& v) {
    const float lengthSquared = dot(v, v);
    // Written as a negated "greater than" so that a NaN length also takes this branch. The
    // threshold corresponds to a length of about 1e-5.
    if (!(lengthSquared > 1e-10f)) {
        return {};
    }
    const float inv = 1.0f / std::sqrt(lengthSquared);
    return {v.x * inv, v.y * inv, v.z * inv};
}

// Builds the camera's axes: z forward, x to the right, y up. The last needs no normalize, being
// the cross product of two perpendicular unit vectors. If `eye` equals `at`, or `up` is parallel
// to the view direction, normalize returns zero and the matrix has no inverse.
Matrix lookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
    const Vector3 z = normalize({at.x - eye.x, at.y - eye.y, at.z - eye.z});
    const Vector3 x = normalize(cross(up, z));
    const Vector3 y = cross(z, x);
    Matrix r = identity();
    // The axes go into columns, so transforming a point takes its dot product with each axis.
    r.m[0][0] = x.x;
    r.m[1][0] = x.y;
    r.m[2][0] = x.z;
    r.m[0][1] = y.x;
    r.m[1][1] = y.y;
    r.m[2][1] = y.z;
    r.m[0][2] = z.x;
    r.m[1][2] = z.y;
    r.m[2][2] = z.z;
    // These offsets move `eye` to the origin: its dot product with each axis is cancelled.
    r.m[3][0] = -dot(x, eye);
    r.m[3][1] = -dot(y, eye);
    r.m[3][2] = -dot(z, eye);
    return r;
}

// Requires zNear and zFar to differ, and a nonzero aspect and angle. With zNear 1 and zFar 101,
// m[2][2] is 1.01 and m[3][2] is -1.01, so z = 1 gives 0 / 1 = 0 and z = 101 gives 101 / 101 = 1.
Matrix perspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    Matrix r;
    const float yScale = 1.0f / std::tan(fovY / 2);
    r.m[0][0] = yScale / aspect;
    r.m[1][1] = yScale;
    r.m[2][2] = zFar / (zFar - zNear);
    // Copies the view-space z into w, which the later division uses for foreshortening; m[3][3]
    // must stay 0 for this.
    r.m[2][3] = 1;
    r.m[3][2] = -zNear * zFar / (zFar - zNear);
    return r;
}

bool inverse(const Matrix& matrix, Matrix& out, float* determinant) {
    // Cofactor expansion in double precision: scene preparation calls it once per mesh.
    double a[16], inv[16];
    // Working from a copy lets `out` be the same object as `matrix`.
    for (int i = 0; i < 16; ++i) {
        a[i] = matrix.m[i / 4][i % 4];
    }
    // The cofactors are stored already transposed, so dividing by the determinant is all that
    // remains. For example, inv[4] is the cofactor of a[1]; keep that pairing when editing a term.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first row, reusing its four cofactors.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Written even when the function returns false. Rely on the return value for invertibility: a
    // determinant of 1e-48 is nonzero as a double but becomes 0 as a float.
    if (determinant) {
        *determinant = static_cast<float>(det);
    }
    // Only an exact zero, an infinity or a NaN is refused; a nearly singular matrix still gets an
    // inverse, possibly with huge entries.
    if (det == 0 || !std::isfinite(det)) {
        return false;
    }
    for (int i = 0; i < 16; ++i) {
        out.m[i / 4][i % 4] = static_cast<float>(inv[i] / det);
    }
    return true;
}

Vector3 transformCoord(const Vector3& v, const Matrix& m) {
    const float x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0];
    const float y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1];
    const float z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2];
    const float w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + m.m[3][3];
    // A point with w = 0 has no finite position, so the undivided sums are returned.
    if (w == 0) {
        return {x, y, z};
    }
    return {x / w, y / w, z / w};
}

// Row 3 is left out, so translation has no effect. The length is not restored: scaling(2, 2, 2)
// takes (0, 0, 1) to (0, 0, 2).
Vector3 transformNormal(const Vector3& v, const Matrix& m) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

// The triple product of the rows is the determinant. scaling(-1, 1, 1) gives -1 and mirrors; two
// negative axes cancel out, and a flattened matrix with 0 does not count.
bool mirrors(const Matrix& m) {
    const Vector3 x{m.m[0][0], m.m[0][1], m.m[0][2]};
    const Vector3 y{m.m[1][0], m.m[1][1], m.m[1][2]};
    const Vector3 z{m.m[2][0], m.m[2][1], m.m[2][2]};
    return dot(x, cross(y, z)) < 0.0f;
}

}  // namespace gfx
