/*
 * Checks the vector track's spline and the ease curve that reshapes time within a segment. Tests
 * build a prepared track and compare its tangents, its evaluated points and its cursor, which
 * remembers the current segment between calls, with values worked out by hand. They go from plain
 * segments through tension, continuity and bias to holding, wrapping and looping, and then to
 * backward movement and badly ordered key times. The ease curve is also tested directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "anim/curves.h"
#include "anim/vector_track.h"

namespace {

// Tension, continuity and bias default to 0, so a test names them only when they matter. Eases are
// not included; the ease test builds its keys itself.
struct KeyInput {
    float time;
    Vector3 value;
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
};

// The keys keep the order of the list, even when their times do not rise. prepare comes last
// because tangents depend on neighbouring keys and on the flags.
VectorTrack makeTrack(const std::vector<KeyInput>& inputs, std::uint32_t flags = 0) {
    VectorTrack track;
    track.flags = flags;
    for (const KeyInput& input : inputs) {
        VectorKey key;
        key.time = input.time;
        key.value = input.value;
        key.tension = input.tension;
        key.continuity = input.continuity;
        key.bias = input.bias;
        track.addKey(key);
    }
    track.prepare();
    return track;
}

void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// With one key there is neither a segment nor a period, so even flags 3 must leave the value
// exactly as given at all the sampled times.
TEST(VectorTrack, OneKeyHoldsItsValueAtEveryTime) {
    VectorTrack track = makeTrack({{4.0f, {1, 2, 3}}}, 3);
    EXPECT_EQ(track.keyCount, 1);
    for (float t : {-100.0f, 0.0f, 4.0f, 9.5f, 1e6f}) {
        SCOPED_TRACE(t);
        expectNear(track.evaluate(t), {1, 2, 3}, 0.0f);
    }
}

// Both tangents equal the whole difference between the keys. The Hermite weights then add up to
// the plain fraction, so time 0.3 of 2 gives 0.15 of the way.
TEST(VectorTrack, TwoKeysMoveAlongTheLineAtConstantSpeed) {
    VectorTrack track = makeTrack({{0, {0, 0, 0}}, {2, {4, -2, 8}}});
    expectNear(track.keys[0].outTangent, {4, -2, 8});
    expectNear(track.keys[1].inTangent, {4, -2, 8});
    for (float t : {0.0f, 0.3f, 1.0f, 1.7f, 2.0f}) {
        SCOPED_TRACE(t);
        expectNear(track.evaluate(t), (t / 2.0f) * Vector3{4, -2, 8});
    }
}

TEST(VectorTrack, ContinuityMinusOneMakesEverySegmentStraight) {
    // The script's default tension, continuity and bias: 0, -1, 0.
    VectorTrack track = makeTrack({{0, {0, 0, 0}, 0, -1, 0},
                                   {1, {10, 5, 0}, 0, -1, 0},
                                   {3, {-4, 5, 2}, 0, -1, 0},
                                   {4, {0, 0, 0}, 0, -1, 0}});
    struct Case {
        float t;
        Vector3 expected;
    };
    for (const Case& c : {Case{0.25f, {2.5f, 1.25f, 0}}, Case{1.5f, {6.5f, 5, 0.5f}},
                          Case{2.0f, {3, 5, 1}}, Case{3.75f, {-1, 1.25f, 0.5f}}}) {
        SCOPED_TRACE(c.t);
        expectNear(track.evaluate(c.t), c.expected);
    }
}

TEST(VectorTrack, ThreeKeySplineHasTheExpectedTangentsAndValues) {
    VectorTrack track = makeTrack({{0, {0, 0, 0}}, {1, {10, 0, 0}}, {2, {0, 0, 0}}});
    // The differences on the two sides are 10 and -10, and their mean is 0.
    EXPECT_FLOAT_EQ(track.keys[1].inTangent.x, 0.0f);
    EXPECT_FLOAT_EQ(track.keys[1].outTangent.x, 0.0f);
    // An end key has one neighbour only. The expected 15 is one and a half times the difference of
    // 10, less half of the neighbour's tangent, which is 0.
    EXPECT_FLOAT_EQ(track.keys[0].outTangent.x, 15.0f);
    EXPECT_FLOAT_EQ(track.keys[2].inTangent.x, -15.0f);
    // At the middle of a segment the end points count half each, giving 5, and the tangents count
    // 1/8 and -1/8. Tangent 15 adds 15 / 8 here; on the second segment, tangent -15 with weight
    // -1/8 adds the same.
    EXPECT_FLOAT_EQ(track.evaluate(0.5f).x, 5.0f + 15.0f / 8.0f);
    EXPECT_FLOAT_EQ(track.evaluate(1.5f).x, 5.0f + 15.0f / 8.0f);
}

TEST(VectorTrack, TensionContinuityAndBiasShapeInteriorTangents) {
    // P- = 0, P = 2, P+ = 8 in x; T = 0.5, C = 0.5, B = -0.5.
    VectorTrack track =
        makeTrack({{0, {0, 0, 0}}, {1, {2, 0, 0}, 0.5f, 0.5f, -0.5f}, {2, {8, 0, 0}}});
    // in = (1-T)((1-C)(1+B)/2 * 2 + (1+C)(1-B)/2 * 6), out = (1-T)((1+C)(1+B)/2 * 2 + ...).
    EXPECT_FLOAT_EQ(track.keys[1].inTangent.x, 0.5f * (0.125f * 2 + 1.125f * 6));
    // The incoming tangent works out at 3.5 and this outgoing one at 1.5. They differ because
    // continuity is not 0, which puts a corner at the key.
    EXPECT_FLOAT_EQ(track.keys[1].outTangent.x, 0.5f * (0.375f * 2 + 0.375f * 6));
}

// Without wrap flags, times before the first key and after the last give those keys' values, even
// just outside the range at 0.99 and 4.01.
TEST(VectorTrack, HoldingTrackClampsOutsideItsKeysAndHitsKeysExactly) {
    VectorTrack track = makeTrack({{1, {1, 0, 0}}, {2, {5, 0, 0}}, {4, {-3, 0, 0}}});
    struct Case {
        float t;
        float x;
    };
    for (const Case& c : {Case{-5, 1}, Case{0.99f, 1}, Case{1, 1}, Case{2, 5}, Case{4, -3},
                          Case{4.01f, -3}, Case{1e9f, -3}}) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(track.evaluate(c.t).x, c.x);
    }
}

TEST(VectorTrack, WrappingTrackRepeatsItsPeriod) {
    // Either flag alone makes the track wrap, and both must give the same results.
    for (std::uint32_t flags : {1u, 2u}) {
        SCOPED_TRACE(flags);
        VectorTrack track = makeTrack({{0, {0, 0, 0}}, {10, {20, 0, 0}}}, flags);
        EXPECT_FLOAT_EQ(track.evaluate(25).x, track.evaluate(5).x);
        EXPECT_FLOAT_EQ(track.evaluate(5).x, 10.0f);
        EXPECT_FLOAT_EQ(track.evaluate(10).x, 0.0f);
        // Times before the first key wrap the same way instead of extending the curve.
        EXPECT_FLOAT_EQ(track.evaluate(-5).x, 10.0f);
        // Adding whole periods of 10 brings -12 to 8, and 8 tenths of 20 is 16.
        EXPECT_FLOAT_EQ(track.evaluate(-12).x, 16.0f);
    }
}

// The first key is at 10 and the period is 10, so 37.5 wraps to 17.5 and gives 15, while 7 wraps
// forward to 17 and gives 14. Measuring from 0 would miss the key range.
TEST(VectorTrack, WrapMeasuresThePeriodFromTheFirstKey) {
    VectorTrack track = makeTrack({{10, {0, 0, 0}}, {20, {20, 0, 0}}}, 1);
    EXPECT_FLOAT_EQ(track.evaluate(25).x, 10.0f);
    EXPECT_FLOAT_EQ(track.evaluate(37.5f).x, 15.0f);
    EXPECT_FLOAT_EQ(track.evaluate(20).x, 0.0f);
    EXPECT_FLOAT_EQ(track.evaluate(7).x, 14.0f);
}

TEST(VectorTrack, LoopWithTwoKeysIsARepeat) {
    VectorTrack loop = makeTrack({{0, {0, 0, 0}}, {4, {8, 2, 0}, 0.3f}}, 3);
    VectorTrack repeat = makeTrack({{0, {0, 0, 0}}, {4, {8, 2, 0}, 0.3f}}, 1);
    // A loop needs more than two keys, so prepare turns flags 3 into 2, and the track must then
    // match plain repetition exactly.
    EXPECT_EQ(loop.flags, 2u);
    for (float t : {1.0f, 3.0f, 5.5f, 9.0f}) {
        SCOPED_TRACE(t);
        expectNear(loop.evaluate(t), repeat.evaluate(t), 0.0f);
    }
}

TEST(VectorTrack, LoopClosesTheSplineOverTheWrap) {
    // Keys 0, 10, 0 at 0, 1, 2: the last key's neighbours are key 1 and key 1 again.
    VectorTrack track = makeTrack({{0, {0, 0, 0}}, {1, {10, 0, 0}}, {2, {0, 0, 0}}}, 3);
    // Seen over the wrap, the last key has differences of -10 before it and 10 after it, which
    // average to 0. Without the loop, the same keys give this end a tangent of -15.
    EXPECT_FLOAT_EQ(track.keys[2].inTangent.x, 0.0f);
    EXPECT_FLOAT_EQ(track.keys[2].outTangent.x, 0.0f);
    EXPECT_FLOAT_EQ(track.keys[0].outTangent.x, track.keys[2].outTangent.x);
    // Both segments are the same symmetric hump: 5 at their middles.
    EXPECT_FLOAT_EQ(track.evaluate(0.5f).x, 5.0f);
    // Time 2.5 wraps to 0.5. With zero tangents at both ends, the middle is the mean of 0 and 10.
    EXPECT_FLOAT_EQ(track.evaluate(2.5f).x, 5.0f);
}

TEST(VectorTrack, EasesReshapeTheSegmentFraction) {
    VectorTrack track;
    VectorKey a;
    // The ease set on key a acts on the segment that leaves it: the motion starts slowly, reaching
    // 1/12 of the way at a quarter of the time and 2/3 at three quarters.
    a.easeFrom = 0.5f;
    VectorKey b;
    b.time = 1;
    b.value = {12, 0, 0};
    track.addKey(a);
    track.addKey(b);
    track.prepare();
    // Straight line of length 12 with tangents 12: value = 12 * easeCurve(u, 0.5, 0).
    EXPECT_NEAR(track.evaluate(0.25f).x, 12.0f / 12.0f, 1e-5f);
    EXPECT_NEAR(track.evaluate(0.75f).x, 12.0f * 2.0f / 3.0f, 1e-5f);
}

TEST(VectorTrack, GoingBackInTimeGivesTheSameValues) {
    VectorTrack track = makeTrack(
        {{0, {0, 0, 0}}, {1, {3, 1, 0}}, {2, {-1, 4, 2}}, {3, {2, 2, 2}}, {5, {0, 0, 0}}});
    // Copied before the first evaluation, so each reference made from it starts with an unused
    // cursor. A difference would show that the result depends on earlier calls.
    VectorTrack fresh = track;
    const Vector3 late = track.evaluate(4.5f);
    // Time 4.5 lies between the keys at 3 and 5, which have indices 3 and 4; the cursor holds the
    // index of the segment's first key.
    EXPECT_EQ(track.cursor, 3u);
    for (float t : {3.2f, 2.0f, 0.7f, 0.0f}) {
        SCOPED_TRACE(t);
        VectorTrack reference = fresh;
        expectNear(track.evaluate(t), reference.evaluate(t), 0.0f);
    }
    expectNear(track.evaluate(4.5f), late, 0.0f);
}

TEST(VectorTrack, MovingForwardAdvancesTheCursorAKeyAtATime) {
    VectorTrack track;
    for (int i = 0; i < 1000; ++i) {
        VectorKey key;
        key.time = static_cast<float>(i);
        key.value = {static_cast<float>(i % 7), 0, 0};
        track.addKey(key);
    }
    track.prepare();
    std::size_t previous = track.cursor;
    for (float t = 0.0f; t < 999.0f; t += 0.4f) {
        track.evaluate(t);
        // Keys are 1 apart and time moves by 0.4, so at most one key is passed per step. The
        // subtraction is unsigned: a cursor that moved backwards would wrap to a huge number and
        // fail here too.
        ASSERT_LE(track.cursor - previous, 1u) << t;
        previous = track.cursor;
    }
    // The lower bound shows that the cursor really followed the time; one stuck at the start would
    // pass the check in the loop.
    EXPECT_GE(track.cursor, 997u);
}

TEST(VectorTrack, EqualAndOutOfOrderKeyTimesGiveFiniteValues) {
    struct Case {
        const char* name;
        std::vector<KeyInput> keys;
    };
    const Case cases[] = {
        {"two keys at one time", {{3, {1, 0, 0}}, {3, {7, 0, 0}}}},
        {"a repeated interior time",
         {{0, {0, 0, 0}}, {2, {4, 0, 0}}, {2, {9, 0, 0}}, {5, {1, 0, 0}}}},
        {"backwards", {{5, {1, 0, 0}}, {2, {4, 0, 0}}, {0, {9, 0, 0}}}},
        {"shuffled", {{0, {1, 0, 0}}, {8, {4, 0, 0}}, {3, {9, 0, 0}}, {6, {2, 0, 0}}}},
    };
    for (const Case& c : cases) {
        for (std::uint32_t flags : {0u, 1u, 3u}) {
            SCOPED_TRACE(testing::Message() << c.name << ", flags " << flags);
            VectorTrack track = makeTrack(c.keys, flags);
            // The times first rise and then fall, so the cursor has to move both ways over keys
            // that may be out of order.
            for (float t : {-3.0f, 0.0f, 2.0f, 3.0f, 4.0f, 5.0f, 7.0f, 11.0f, 2.0f, 0.5f}) {
                const Vector3 v = track.evaluate(t);
                ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << t;
                // The cursor must name a key that has a successor, since a segment needs both of
                // its ends.
                ASSERT_LT(track.cursor + 1, track.keys.size());
            }
        }
    }
    // A zero-length segment stands for its second key.
    VectorTrack same = makeTrack({{3, {1, 0, 0}}, {3, {7, 0, 0}}});
    EXPECT_FLOAT_EQ(same.evaluate(3).x, 7.0f);
}

TEST(EaseCurve, MatchesTheKnownPoints) {
    struct Case {
        float u, from, to, expected;
    };
    // Swapping the two eases mirrors the curve: 1/12 at 0.25 with eases 0.5 and 0 pairs with 11/12
    // at 0.75 with eases 0 and 0.5. Without eases the fraction comes back unchanged.
    const Case cases[] = {
        {0.3f, 0, 0, 0.3f},
        {0.9f, 0, 0, 0.9f},
        {0.5f, 0.5f, 0.5f, 0.5f},
        {1, 0.5f, 0.5f, 1},
        {1, 1, 0, 1},
        {0.25f, 0.5f, 0, 1.0f / 12},
        {0.75f, 0.5f, 0, 2.0f / 3},
        {0.5f, 1, 1, 0.5f},
        {0, 0.3f, 0.3f, 0},
        {0.25f, 0, 0.5f, 1.0f / 3},
        {0.75f, 0, 0.5f, 11.0f / 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "u " << c.u << " from " << c.from << " to " << c.to);
        EXPECT_NEAR(easeCurve(c.u, c.from, c.to), c.expected, 1e-6f);
    }
}

// Eases are shares of one segment, so a sum above 1 is divided out while their ratio is kept: 3
// and 1 add up to 4 and become 0.75 and 0.25.
TEST(EaseCurve, EasesAboveOneAreScaledDownTogether) {
    for (float u : {0.1f, 0.3f, 0.5f, 0.8f}) {
        SCOPED_TRACE(u);
        EXPECT_FLOAT_EQ(easeCurve(u, 1.0f, 1.0f), easeCurve(u, 0.5f, 0.5f));
        EXPECT_FLOAT_EQ(easeCurve(u, 3.0f, 1.0f), easeCurve(u, 0.75f, 0.25f));
    }
}

}  // namespace
