// The matrix and vector helpers, with row vectors (v × M), left-handed.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/math.h"

namespace {

using namespace gfx;

constexpr float kPi = 3.14159265f;

// The tolerance is absolute and applies to each component by itself, so for large coordinates it
// is stricter than it looks.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Math, RotationZTurnsXTowardY) {
    const Matrix r = rotationZ(kPi / 2);
    EXPECT_NEAR(r.m[0][1], 1, 1e-6f);   // m12 = sin
    EXPECT_NEAR(r.m[1][0], -1, 1e-6f);  // m21 = -sin
    expectNear(transformCoord({1, 0, 0}, r), {0, 1, 0});
}

TEST(Math, MultiplyAppliesTheLeftMatrixFirst) {
    // (1, 1, 1) is scaled to (2, 3, 4) and then moved to (3, 4, 5). In the other order it is moved
    // to (2, 2, 2) first and scaled to (4, 6, 8).
    const Matrix m = multiply(scaling(2, 3, 4), translation(1, 1, 1));
    expectNear(transformCoord({1, 1, 1}, m), {3, 4, 5});
    const Matrix n = multiply(translation(1, 1, 1), scaling(2, 3, 4));
    expectNear(transformCoord({1, 1, 1}, n), {4, 6, 8});
}

TEST(Math, QuaternionRotationMatchesTheAxisRotation) {
    // A quaternion holds the sine and cosine of half the angle, so 45 degrees here stands for a
    // turn of 90.
    const float s = std::sin(kPi / 4), c = std::cos(kPi / 4);
    const Matrix q = rotationQuaternion({0, 0, s, c});  // 90 degrees about z
    const Matrix z = rotationZ(kPi / 2);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(q.m[i][j], z.m[i][j], 1e-6f) << i << ", " << j;
        }
    }
    // The same turn about x takes y to z, which fixes the direction of rotation for a second axis.
    expectNear(transformCoord({0, 1, 0}, rotationQuaternion({s, 0, 0, c})), {0, 0, 1});
}

TEST(Math, LookAtPutsTheTargetAheadOnPositiveZ) {
    const Matrix view = lookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    expectNear(transformCoord({0, 0, 0}, view), {0, 0, 5});
    expectNear(transformCoord({1, 2, 0}, view), {1, 2, 5});  // left-handed: x right, y up
    // A roll of 90 degrees: the up vector (-1, 0, 0) makes world -x the screen's up.
    const Matrix rolled = lookAtLH({0, 0, -5}, {0, 0, 0}, {-1, 0, 0});
    expectNear(transformCoord({-1, 0, 0}, rolled), {0, 1, 5});
}

TEST(Math, PerspectiveMapsNearAndFarToZeroAndOne) {
    // The angle is the vertical one: tan(45°) = 1 leaves y unscaled, and x is divided by the
    // aspect of 1.6. So x = 16 at depth 10 gives 16 / 1.6 / 10 = 1.
    const Matrix p = perspectiveFovLH(kPi / 2, 1.6f, 1, 1000);
    expectNear(transformCoord({0, 0, 1}, p), {0, 0, 0});
    expectNear(transformCoord({0, 0, 1000}, p), {0, 0, 1}, 1e-4f);
    // 90 degrees: at depth 10 the edges are at y = ±10 and x = ±16.
    expectNear(transformCoord({16, 10, 10}, p), {1, 1, transformCoord({0, 0, 10}, p).z});
    // This element copies the depth into w, by which transformCoord then divides; a positive 1 is
    // what makes the projection left-handed.
    EXPECT_EQ(p.m[2][3], 1.0f);
}

TEST(Math, InverseUndoesAndRefusesSingularMatrices) {
    const Matrix m =
        multiply(multiply(scaling(2, 0.5f, 3), rotationZ(0.7f)), translation(4, -2, 9));
    Matrix inv;
    float determinant = 0;
    ASSERT_TRUE(inverse(m, inv, &determinant));
    // Only the scaling changes the volume: 2 × 0.5 × 3 = 3, while the rotation and the translation
    // each contribute 1.
    EXPECT_NEAR(determinant, 3, 1e-5f);
    const Matrix product = multiply(m, inv);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(product.m[i][j], i == j ? 1 : 0, 1e-5f);
        }
    }
    // A scale of 0 on y makes the determinant 0. The output must then keep its old contents, so a
    // caller can go on using what it had.
    Matrix untouched = translation(7, 7, 7);
    EXPECT_FALSE(inverse(scaling(1, 0, 1), untouched));
    EXPECT_EQ(untouched.m[3][0], 7);
}

TEST(Math, NormalizeGivesZeroForTinyVectors) {
    struct Case {
        Vector3 in, out;
    };
    // The cut-off is on the squared length: 2e-5 squared is 4e-10 and still counts as a direction,
    // so the limit lies between 1e-10 and that.
    const Case cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}}, {{0, 0, -2}, {0, 0, -1}},
        {{1e-5f, 0, 0}, {0, 0, 0}},  // squared length 1e-10 is not above the limit
        {{2e-5f, 0, 0}, {1, 0, 0}},   {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        expectNear(normalize(c.in), c.out);
    }
}

}  // namespace
