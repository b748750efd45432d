/*
 * Checks the linearly interpolated scalar and color tracks. Each test builds a prepared track from
 * a key list and compares evaluated values inside, at and outside the key range. Scalar tracks may
 * wrap according to their flags, while color tracks hold their end values even when a wrap flag is
 * set. The last test covers packing a color into one 32-bit number.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "anim/color_track.h"
#include "anim/scalar_track.h"

namespace {

// Each key is a time followed by a value. Flags are in place before prepare runs, and the keys are
// added in list order.
ScalarTrack scalarTrack(std::initializer_list<ScalarKey> keys, std::uint32_t flags = 0) {
    ScalarTrack track;
    track.flags = flags;
    for (const ScalarKey& key : keys) {
        track.addKey(key);
    }
    track.prepare();
    return track;
}

// A color key lists red, green, blue and alpha first and its time last, unlike a scalar key.
ColorTrack colorTrack(std::initializer_list<ColorKey> keys, std::uint32_t flags = 0) {
    ColorTrack track;
    track.flags = flags;
    for (const ColorKey& key : keys) {
        track.addKey(key);
    }
    track.prepare();
    return track;
}

TEST(ScalarTrack, InterpolatesLinearlyAndHoldsItsEnds) {
    ScalarTrack track = scalarTrack({{0, 0}, {10, 90}, {12, 30}});
    EXPECT_EQ(track.firstTime, 0.0f);
    EXPECT_EQ(track.lastTime, 12.0f);
    struct Case {
        float t, expected;
    };
    // Time 11 is halfway from 90 to 30 and gives 60. Times -1 and 100 lie outside the keys and
    // give the end values 0 and 30.
    for (const Case& c : {Case{5, 45}, Case{0, 0}, Case{10, 90}, Case{11, 60}, Case{-1, 0},
                          Case{100, 30}, Case{2.5f, 22.5f}}) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(track.evaluate(c.t), c.expected);
    }
}

// A single key spans no time, so there is no period to wrap by; the value must come back unchanged
// even with a wrap flag set.
TEST(ScalarTrack, OneKeyIgnoresRangeAndWrap) {
    ScalarTrack track = scalarTrack({{5, 7}}, 1);
    for (float t : {-10.0f, 0.0f, 5.0f, 50.0f}) {
        EXPECT_EQ(track.evaluate(t), 7.0f) << t;
    }
}

TEST(ScalarTrack, WrapsWhenItsFlagsSaySo) {
    ScalarTrack track = scalarTrack({{0, 0}, {10, 90}}, 2);
    // The period is 10, so 25 becomes 5, halfway to 90. The last key's own time already belongs to
    // the next round, so 10 gives the first value and not 90.
    EXPECT_FLOAT_EQ(track.evaluate(25), 45.0f);
    EXPECT_FLOAT_EQ(track.evaluate(10), 0.0f);
}

TEST(ScalarTrack, TwoKeysAtOneTimeGiveTheSecondValue) {
    ScalarTrack track = scalarTrack({{2, 1}, {2, 5}});
    EXPECT_EQ(track.evaluate(2), 5.0f);
    // Around a segment of zero length only a finite result is required, not a particular value.
    EXPECT_TRUE(std::isfinite(track.evaluate(1)));
    EXPECT_TRUE(std::isfinite(track.evaluate(3)));
}

TEST(ColorTrack, InterpolatesEveryComponentAndNeverWraps) {
    // Time 1 of 4 is fraction 0.25, so red is 0.25, green 0.125 and blue, which falls from 1, is
    // 0.75.
    ColorTrack track = colorTrack({{0, 0, 1, 0, 0}, {1, 0.5f, 0, 1, 4}}, 1);
    const ColorValue mid = track.evaluate(1);
    EXPECT_FLOAT_EQ(mid.red, 0.25f);
    EXPECT_FLOAT_EQ(mid.green, 0.125f);
    EXPECT_FLOAT_EQ(mid.blue, 0.75f);
    EXPECT_FLOAT_EQ(mid.alpha, 0.25f);
    // Past the last key it holds, whatever the flags say.
    const ColorValue late = track.evaluate(6);
    EXPECT_EQ(late.red, 1.0f);
    EXPECT_EQ(late.green, 0.5f);
    EXPECT_EQ(late.alpha, 1.0f);
}

TEST(ColorTrack, EvaluateArgbPacksTruncatedAndClampedChannels) {
    struct Case {
        ColorKey key;
        std::uint32_t expected;
    };
    // Expected numbers hold alpha, red, green and blue from the highest byte down. Channels are
    // scaled by 255 and truncated: 0.5 becomes 127.5 and then 0x7F, where rounding would give
    // 0x80.
    const Case cases[] = {
        {{1, 0.5f, 0, 1, 0}, 0xFF'FF'7F'00u},
        {{0, 0, 0, 0, 0}, 0x00'00'00'00u},
        {{0.2f, 0.4f, 0.6f, 0.8f, 0}, 0xCC'33'66'99u},
        // 300 / 255 and below zero: each channel stays in its own byte.
        {{300.0f / 255, -0.5f, 2, 1, 0}, 0xFF'FF'00'FFu},
        {{0, 1, 0, -3, 0}, 0x00'00'FF'00u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.expected);
        ColorTrack track = colorTrack({c.key});
        EXPECT_EQ(track.evaluateArgb(0), c.expected);
    }
}

}  // namespace
