/*
 * Checks the quaternion helpers and the rotation track built on them. Tests fill a track with
 * relative angle and axis keys, prepare it, and then compare either the prepared keys or the
 * evaluated orientation with results worked out from the helpers. Prepared keys hold accumulated
 * orientations in the arithmetic component order, while evaluate returns x and y exchanged, so
 * expected values for evaluate pass through exchanged first. The later tests cover turns beyond
 * half a circle, looping and degenerate keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "anim/quaternion.h"
#include "anim/rotation_track.h"

namespace {

constexpr float kPi = 3.14159265f;

// The angle is in radians and is relative to the orientation reached by the previous key.
struct KeyInput {
    float time;
    float angle;
    Vector3 axis;
};

// Keys are added in the order given, and flags are set before prepare, which may change them: a
// two-key loop leaves with other flags than it was given.
RotationTrack makeTrack(const std::vector<KeyInput>& inputs, std::uint32_t flags = 0) {
    RotationTrack track;
    track.flags = flags;
    for (const KeyInput& input : inputs) {
        RotationKey key;
        key.time = input.time;
        key.angle = input.angle;
        key.axis = input.axis;
        track.addKey(key);
    }
    track.prepare();
    return track;
}

// The quaternion that evaluate returns for the arithmetic quaternion q.
Quaternion exchanged(Quaternion q) {
    return {q.y, q.x, q.z, q.w};
}

// Gives (0, 0, sin(angle / 2), cos(angle / 2)). Adding a full turn to the angle therefore flips
// the sign of the quaternion.
Quaternion aboutZ(float angle) {
    return quatFromAxisAngle(angle, 0, 0, 1);
}

// Compares component by component, so q and -q count as different here. A tolerance of 0 asks for
// equal values.
void expectNear(Quaternion actual, Quaternion expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// The same rotation: q and -q are equal as orientations.
void expectSameRotation(Quaternion actual, Quaternion expected, float tolerance = 1e-4f) {
    // For unit quaternions the dot product is 1 or -1 exactly when they describe the same
    // orientation. aboutZ(a) and aboutZ(a + 2 pi), for example, give -1.
    EXPECT_NEAR(std::fabs(quatDot(actual, expected)), 1.0f, tolerance)
        << actual.x << " " << actual.y << " " << actual.z << " " << actual.w;
}

TEST(Quaternion, OperationsGiveTheirDefinedResults) {
    const Quaternion a{1, 2, 3, 4};
    const Quaternion b{-2, 0.5f, 1, 3};
    // The order of the factors matters. Here x = 4 * -2 + 3 * 1 + (2 * 1 - 3 * 0.5) = -4.5; with a
    // and b swapped the bracket changes sign and x would be -5.5.
    expectNear(quatMultiply(a, b), {-4.5f, 1, 17.5f, 10});
    expectNear(quatMultiply(aboutZ(kPi / 2), aboutZ(kPi / 2)), aboutZ(kPi));
    expectNear(quatAdd(a, b), {-1, 2.5f, 4, 7});
    expectNear(quatScale(2, a), {2, 4, 6, 8});
    EXPECT_FLOAT_EQ(quatDot(a, b), 14.0f);
    EXPECT_FLOAT_EQ(quatLength({0, 3, 0, 4}), 5.0f);
    // A zero quaternion reports length 1, which fits the check below that normalising it gives
    // zero again and not a division by zero.
    EXPECT_FLOAT_EQ(quatLength({0, 0, 0, 0}), 1.0f);
    expectNear(quatNormalize({0, 3, 0, 4}), {0, 0.6f, 0, 0.8f});
    expectNear(quatNormalize({0, 0, 0, 0}), {0, 0, 0, 0});
    // The axis is not normalised.
    expectNear(quatFromAxisAngle(kPi, 0, 2, 0), {0, 2, 0, 0});
}

TEST(Quaternion, ExpOfAPureQuaternion) {
    // The input's w of 99 must have no effect. The vector part has length pi / 4, giving sin(pi /
    // 4) along z and cos(pi / 4) in w, which is a turn of pi / 2.
    expectNear(quatExp({0, 0, kPi / 4, 99}), aboutZ(kPi / 2));
    // For a vector this short the sine equals its argument and the cosine equals 1 within the
    // tolerance.
    expectNear(quatExp({0.0001f, 0, 0, 5}), {0.0001f, 0, 0, 1});
    expectNear(quatExp({0, 0, 0, 1}), {0, 0, 0, 1});
}

TEST(Quaternion, SlerpHasNoShortestArcCorrection) {
    const Quaternion start = aboutZ(0);
    const Quaternion end = aboutZ(3 * kPi / 2);  // dot -0.707: the long way round
    // A shortest-arc slerp would negate one end and pass through -pi / 4; this one must go through
    // 3 pi / 4.
    expectNear(quatSlerp(start, end, 0.5f), aboutZ(3 * kPi / 4));
    expectNear(quatSlerp(start, aboutZ(kPi / 2), 0.5f), aboutZ(kPi / 4));
    // Nearly equal and out-of-domain inputs use the linear weights.
    expectNear(quatSlerp(start, start, 0.3f), start);
    // The dot product is 4, outside the domain of acos. Half of each input adds up to w = 2, so
    // the expected 1 also requires a result of unit length.
    expectNear(quatSlerp({0, 0, 0, 2}, {0, 0, 0, 2}, 0.5f), {0, 0, 0, 1});
}

TEST(RotationTrack, OneKeyHoldsItsOrientation) {
    RotationTrack track = makeTrack({{3, kPi / 3, {0, 0, 1}}});
    for (float t : {-50.0f, 0.0f, 3.0f, 1000.0f}) {
        SCOPED_TRACE(t);
        expectNear(track.evaluate(t), exchanged(aboutZ(kPi / 3)));
    }
}

// Turning by -a about an axis equals turning by a about the opposite axis, so prepared angles are
// not negative. The second axis keeps its length of 0.5 and is not normalised.
TEST(RotationTrack, NegativeAnglesFlipTheAxis) {
    RotationTrack track = makeTrack({{0, -kPi / 2, {0, 0, 1}}, {1, -kPi / 2, {0.5f, 0, 0}}});
    EXPECT_FLOAT_EQ(track.keys[0].angle, kPi / 2);
    EXPECT_EQ(track.keys[0].axis.z, -1.0f);
    EXPECT_FLOAT_EQ(track.keys[1].angle, kPi / 2);
    EXPECT_EQ(track.keys[1].axis.x, -0.5f);
}

// With no tension, continuity or bias set, both controls coincide with the key's orientation. The
// squad's inner and outer slerps then agree, leaving the slerp from q0 to q1; time 2.5 of 10 is
// fraction 0.25.
TEST(RotationTrack, TwoNeutralKeysAreAPlainSlerp) {
    RotationTrack track = makeTrack({{0, 0.4f, {0, 1, 0}}, {10, 1.1f, {0.6f, 0, 0.8f}}});
    EXPECT_EQ(track.evaluator, &RotationTrack::evaluateSquad);
    for (const RotationKey& key : track.keys) {
        expectNear(key.inControl, key.orientation);
        expectNear(key.outControl, key.orientation);
    }
    const Quaternion q0 = track.keys[0].orientation;
    const Quaternion q1 = track.keys[1].orientation;
    // Each key's rotation is multiplied on the right of the orientation before it.
    expectNear(q1, quatMultiply(q0, quatFromAxisAngle(1.1f, 0.6f, 0, 0.8f)));
    for (float t : {0.0f, 2.5f, 5.0f, 9.0f, 10.0f}) {
        SCOPED_TRACE(t);
        expectNear(track.evaluate(t), exchanged(quatSlerp(q0, q1, t / 10)));
    }
}

TEST(RotationTrack, ThreeQuarterTurnTakesTheLongWay) {
    RotationTrack track = makeTrack({{0, 0, {0, 0, 1}}, {2, 3 * kPi / 2, {0, 0, 1}}});
    expectNear(track.evaluate(1), exchanged(aboutZ(3 * kPi / 4)));
}

TEST(RotationTrack, MultiTurnKeysTurnAboutTheirAxis) {
    struct Case {
        float s;
        float turnedBy;  // radians past the first key
    };
    // Two and a half turns: turns 2, reduced angle pi, theta 5 pi, o = 0.2.
    RotationTrack track = makeTrack({{0, 0, {0, 0, 1}}, {1, 5 * kPi, {0, 0, 1}}});
    // 5 pi is two whole turns of 2 pi plus pi. The whole turns are kept apart because the
    // quaternion of the key alone cannot show them.
    EXPECT_EQ(track.keys[1].turns, 2);
    EXPECT_NEAR(track.keys[1].angle, kPi, 1e-5f);
    EXPECT_EQ(track.evaluator, &RotationTrack::evaluateMultiTurn);
    // The expected turn is s * 5 pi: 0.35 gives 1.75 pi and 0.65 gives 3.25 pi. The speed is
    // constant through the whole segment.
    for (const Case& c : {Case{0.2f, kPi}, Case{0.5f, 2.5f * kPi}, Case{0.35f, 1.75f * kPi},
                          Case{0.65f, 3.25f * kPi}}) {
        SCOPED_TRACE(c.s);
        expectSameRotation(track.evaluate(c.s), exchanged(aboutZ(c.turnedBy)));
    }
    expectNear(track.evaluate(1), exchanged(track.keys[1].orientation));

    // Exactly one turn: half-way is half a turn.
    RotationTrack full = makeTrack({{0, 0, {0, 0, 1}}, {1, 2 * kPi, {0, 0, 1}}});
    // After a full turn both keys describe the same orientation, so an interpolation between the
    // orientations alone would show no movement.
    EXPECT_EQ(full.keys[1].turns, 1);
    EXPECT_EQ(full.evaluator, &RotationTrack::evaluateMultiTurn);
    expectSameRotation(full.evaluate(0.5f), exchanged(aboutZ(kPi)));

    // Just under a full turn still needs the explicit turn.
    RotationTrack almost = makeTrack({{0, 0, {0, 0, 1}}, {1, 6.27f, {0, 0, 1}}});
    // 6.27 is just below 2 pi, about 6.283, so no whole turn is counted. The two quaternions are
    // nearly opposite, with a dot product close to -1, and the multi-turn evaluator is chosen all
    // the same.
    EXPECT_EQ(almost.keys[1].turns, 0);
    EXPECT_EQ(almost.evaluator, &RotationTrack::evaluateMultiTurn);
    expectSameRotation(almost.evaluate(0.5f), exchanged(aboutZ(3.135f)));
}

// Two quarter turns about z give pi at key 1, and key 2 adds a quarter turn about x on the right.
// Evaluating at 2 before 1 also moves the track backwards.
TEST(RotationTrack, KeysAccumulateRelativeRotations) {
    RotationTrack track =
        makeTrack({{0, kPi / 2, {0, 0, 1}}, {1, kPi / 2, {0, 0, 1}}, {2, kPi / 2, {1, 0, 0}}});
    expectNear(track.keys[1].orientation, aboutZ(kPi));
    expectNear(track.keys[2].orientation,
               quatMultiply(aboutZ(kPi), quatFromAxisAngle(kPi / 2, 1, 0, 0)));
    expectNear(track.evaluate(2), exchanged(track.keys[2].orientation));
    expectNear(track.evaluate(1), exchanged(track.keys[1].orientation));
}

TEST(RotationTrack, FullTensionTurnsTheControlsHalfAKeyAngleEachWay) {
    // Evenly spaced keys turning 1 rad each about z; key 1 with tension 1: Lin = gIn / 2 and
    // Lout = -gOut / 2, with gIn = gOut = (0, 0, 0.5).
    RotationTrack track;
    for (int i = 0; i < 3; ++i) {
        RotationKey key;
        key.time = static_cast<float>(i);
        key.angle = i == 0 ? 0.0f : 1.0f;
        key.axis = {0, 0, 1};
        key.tension = i == 1 ? 1.0f : 0.0f;
        track.addKey(key);
    }
    track.prepare();
    expectNear(track.keys[1].orientation, aboutZ(1));
    // Lin is (0, 0, 0.25), and the exponential of a vector of length h turns by 2h, so the control
    // lies 0.5 rad beyond the key: 1 + 0.5 = 1.5. Lout has the opposite sign and gives 0.5.
    expectNear(track.keys[1].inControl, aboutZ(1.5f));
    expectNear(track.keys[1].outControl, aboutZ(0.5f));
}

TEST(RotationTrack, LoopWithTwoKeysIsARepeat) {
    RotationTrack loop = makeTrack({{0, 0.3f, {0, 1, 0}}, {4, 1.2f, {0, 1, 0}}}, 3);
    RotationTrack repeat = makeTrack({{0, 0.3f, {0, 1, 0}}, {4, 1.2f, {0, 1, 0}}}, 1);
    // Two keys are too few for a closed loop, so prepare changes flags 3 to 2. Times 5.5 and 9 lie
    // past the last key and wrap to 1.5 and 1.
    EXPECT_EQ(loop.flags, 2u);
    for (float t : {1.0f, 3.0f, 5.5f, 9.0f}) {
        SCOPED_TRACE(t);
        expectNear(loop.evaluate(t), repeat.evaluate(t), 0.0f);
    }
}

TEST(RotationTrack, LoopNegatesTheFirstOutControl) {
    RotationTrack track = makeTrack(
        {{0, 0, {0, 0, 1}}, {1, 1, {0, 0, 1}}, {2, 1, {0, 1, 0}}, {3, 0.5f, {1, 0, 0}}}, 3);
    // Both controls describe the same orientation and differ only in sign, so the components are
    // compared exactly; expectSameRotation would accept either sign.
    const Quaternion last = track.keys[3].outControl;
    expectNear(track.keys[0].outControl, {-last.x, -last.y, -last.z, -last.w}, 0.0f);
}

TEST(RotationTrack, EvaluateExchangesXAndY) {
    // 2 acos(0.8) about x gives the orientation (0.6, 0, 0, 0.8).
    RotationTrack track = makeTrack({{0, 2 * std::acos(0.8f), {1, 0, 0}}});
    // The stored orientation keeps x in place. The exchange shows only in what evaluate returns.
    expectNear(track.keys[0].orientation, {0.6f, 0, 0, 0.8f});
    expectNear(track.evaluate(0), {0, 0.6f, 0, 0.8f});
}

TEST(RotationTrack, DegenerateKeysGiveFiniteResults) {
    // The cases cover two keys at one time, three keys at one time, times out of order with angles
    // above a full turn, and huge angles, one of them with a zero axis. Only finite results are
    // required, not particular values.
    const std::vector<std::vector<KeyInput>> cases = {
        {{2, 1, {0, 0, 1}}, {2, 1, {0, 0, 1}}},
        {{0, 1, {0, 0, 1}}, {1, 2, {1, 0, 0}}, {1, 3, {0, 1, 0}}, {1, 0.5f, {0, 0, 1}}},
        {{5, 1, {0, 0, 1}}, {0, 7, {1, 0, 0}}, {3, 20, {0, 1, 0}}},
        {{0, 1e30f, {0, 0, 1}}, {1, 1e30f, {1, 0, 0}}, {2, -1e30f, {0, 0, 0}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        for (std::uint32_t flags : {0u, 1u, 3u}) {
            SCOPED_TRACE(testing::Message() << "case " << i << ", flags " << flags);
            RotationTrack track = makeTrack(cases[i], flags);
            // The final 0.2 follows 6, so the track must also cope with going back after reaching
            // its end.
            for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f, 2.5f, 4.0f, 6.0f, 0.2f}) {
                const Quaternion q = track.evaluate(t);
                ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
                            std::isfinite(q.w))
                    << t;
            }
        }
    }
}

}  // namespace
