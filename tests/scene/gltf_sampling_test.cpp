// glTF samplers by glTF's rules: each interpolation between its keys, the values before and
// after them, rotations along the shortest arc and normalised.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gltf_fixtures.h"
#include "scene/gltf_sampling.h"

namespace {

using gltf_test::sampler;
constexpr auto kLinear = GltfInterpolation::Linear;
constexpr auto kStep = GltfInterpolation::Step;
constexpr auto kCubic = GltfInterpolation::CubicSpline;

TEST(GltfSampling, InterpolationsBetweenAndBeyondTheKeys) {
    struct Case {
        const char* name;
        GltfSampler sampler;
        float time;
        std::vector<float> expected;
    };
    const std::vector<float> twoPoints = {0, 0, 0, 2, 4, -6};
    const Case cases[] = {
        {"linear translation", sampler(kLinear, {0, 2}, twoPoints, 3), 0.5f, {0.5f, 1, -1.5f}},
        {"before the first key: the first value",
         sampler(kLinear, {1, 3}, twoPoints, 3),
         0.0f,
         {0, 0, 0}},
        {"after the last key: the last value",
         sampler(kLinear, {1, 3}, twoPoints, 3),
         7.0f,
         {2, 4, -6}},
        {"one key", sampler(kLinear, {1}, {5, 6, 7}, 3), 2.0f, {5, 6, 7}},
        {"step scale holds up to the next key",
         sampler(kStep, {0, 1}, {1, 1, 1, 2, 2, 2}, 3),
         0.99f,
         {1, 1, 1}},
        {"step scale at the next key",
         sampler(kStep, {0, 1}, {1, 1, 1, 2, 2, 2}, 3),
         1.0f,
         {2, 2, 2}},
        // Keys: (in-tangent, value, out-tangent). Key 0's out-tangent 3 scaled by the key
        // interval 2: 6 (u³ − 2u² + u) = 0.75 at u = 0.5 (0.375 without the scaling).
        {"cubic spline tangents scale with the key interval",
         sampler(kCubic, {0, 2}, {0, 0, 3, 0, 0, 0}, 1),
         1.0f,
         {0.75f}},
        {"cubic spline between the values",
         sampler(kCubic, {0, 2}, {0, 0, 0, 0, 2, 0}, 1),
         0.5f,
         {0.3125f}},
        {"cubic spline after the last key: its value, not a tangent",
         sampler(kCubic, {0, 2}, {9, 1, 9, 9, 2, 9}, 1),
         3.0f,
         {2}},
        {"linear weights, one value per target",
         sampler(kLinear, {0, 1}, {0, 1, 0.5f, 1, 0, 0.5f}, 3),
         0.25f,
         {0.25f, 0.75f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> out(c.expected.size(), -99.0f);
        ASSERT_TRUE(sampleGltf(c.sampler, c.time, false, out.data()));
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i], c.expected[i], 1e-5f) << i;
        }
    }
}

// The same rotation written as q and as -q: the 90° turn about y between them is taken the short
// way, 45° at the middle, where the long way would give 135°.
TEST(GltfSampling, RotationsTakeTheShortestArcAndStayUnit) {
    const float h = std::sqrt(0.5f);
    const GltfSampler rotation = sampler(kLinear, {0, 1}, {0, 0, 0, 1, 0, -h, 0, -h}, 4);
    float q[4];
    ASSERT_TRUE(sampleGltf(rotation, 0.5f, true, q));
    const float sign = q[3] < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(sign * q[1], std::sin(0.3926991f), 1e-5f);
    EXPECT_NEAR(sign * q[3], std::cos(0.3926991f), 1e-5f);
    EXPECT_NEAR(q[0], 0.0f, 1e-6f);
    EXPECT_NEAR(q[2], 0.0f, 1e-6f);

    // A cubic spline's blend of unit quaternions is not unit by itself.
    const GltfSampler cubic =
        sampler(kCubic, {0, 1},
                {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 4);
    ASSERT_TRUE(sampleGltf(cubic, 0.5f, true, q));
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5f);
    EXPECT_NEAR(q[1], 1.0f / std::sqrt(2.0f), 1e-5f);
}

TEST(GltfSampling, SamplersThatDoNotFitAreRefused) {
    float out[3] = {7, 7, 7};
    EXPECT_FALSE(sampleGltf(sampler(kLinear, {}, {}, 3), 0.0f, false, out));
    EXPECT_FALSE(sampleGltf(sampler(kLinear, {0, 1}, {1, 2, 3}, 3), 0.5f, false, out));
    EXPECT_FALSE(sampleGltf(sampler(kCubic, {0, 1}, {1, 2, 3, 4, 5, 6}, 3), 0.5f, false, out));
    EXPECT_EQ(out[0], 7.0f);
}

}  // namespace
