// Tracks prepared with Controls::whenUsed play exactly as tracks prepared with all their
// tangents and controls at once, whatever order the times come in.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "anim/rotation_track.h"
#include "anim/vector_track.h"

namespace {

constexpr std::uint32_t kHold = 0;
constexpr std::uint32_t kRepeat = 2;
constexpr std::uint32_t kLoop = 3;

// Times that start after the end (held on the last key unless the track wraps), then in the
// last segment and the first, then go back and forth over the whole track and beyond both ends:
// a deferred track meets its end keys before their neighbours.
std::vector<float> scrambledTimes(float first, float last) {
    const float span = last - first;
    std::vector<float> times = {last + 0.25f * span, last - 0.1f * span, first + 0.05f * span};
    for (int i = 0; i < 97; ++i) {
        const float step = static_cast<float>((i * 37) % 97) / 96.0f;
        times.push_back(first - 0.5f * span + 2.0f * span * step);
    }
    return times;
}

template <typename Value>
bool sameBits(const Value& a, const Value& b) {
    return std::memcmp(&a, &b, sizeof(Value)) == 0;
}

struct Spline {
    float tension;
    float continuity;
    float bias;
    float easeFrom;
    float easeTo;
};

// Key i of a track of `count`: times unevenly apart, splines that differ from key to key.
template <typename Key>
Key keyAt(int i) {
    static const Spline splines[] = {{0, 0, 0, 0, 0},
                                     {0.5f, 0, 0, 0.3f, 0},
                                     {0, -0.6f, 0.4f, 0, 0},
                                     {-0.3f, 0.2f, -0.5f, 0, 0.6f},
                                     {0, 0, 0, 0.5f, 0.5f}};
    const Spline& spline = splines[i % 5];
    Key key;
    key.time = static_cast<float>(i * 10 + (i % 3) * 4);
    key.tension = spline.tension;
    key.continuity = spline.continuity;
    key.bias = spline.bias;
    key.easeFrom = spline.easeFrom;
    key.easeTo = spline.easeTo;
    return key;
}

TEST(DeferredControls, VectorTracksPlayAsWhenPreparedAtOnce) {
    for (const int count : {2, 3, 4, 9}) {
        for (const std::uint32_t flags : {kHold, kRepeat, kLoop}) {
            VectorTrack now;
            VectorTrack later;
            for (int i = 0; i < count; ++i) {
                auto key = keyAt<VectorKey>(i);
                const float f = static_cast<float>(i);
                key.value = {3.0f * f, (i % 2 == 0 ? 1.0f : -2.0f) * f, 10.0f - f * f};
                now.addKey(key);
                later.addKey(key);
            }
            now.flags = later.flags = flags;
            now.prepare();
            later.prepare(Controls::whenUsed);
            for (const float t : scrambledTimes(now.keys.front().time, now.keys.back().time)) {
                const Vector3 a = now.evaluate(t);
                const Vector3 b = later.evaluate(t);
                EXPECT_TRUE(sameBits(a, b)) << count << " keys, flags " << flags << ", t " << t
                                            << ": " << a.x << " " << b.x;
            }
        }
    }
}

TEST(DeferredControls, RotationTracksPlayAsWhenPreparedAtOnce) {
    struct Turn {
        float angle;  // relative to the key before
        Vector3 axis;
    };
    const std::vector<Turn> gentle = {{0.3f, {0, 0, 1}}, {0.8f, {0, 1, 0}}, {-0.5f, {1, 1, 0}},
                                      {1.2f, {0, 0, 1}}, {0.4f, {1, 0, 0}}, {2.0f, {0, 1, 1}}};
    // Beyond a full turn and a negative angle: the multi-turn evaluator.
    const std::vector<Turn> spinning = {{0.0f, {0, 0, 1}},
                                        {7.5f, {0, 0, 1}},
                                        {-14.0f, {0, 1, 0}},
                                        {0.5f, {1, 0, 0}},
                                        {6.3f, {0, 1, 0}}};
    for (const auto* turns : {&gentle, &spinning}) {
        for (const int count : {2, 3, 5}) {
            for (const std::uint32_t flags : {kHold, kRepeat, kLoop}) {
                RotationTrack now;
                RotationTrack later;
                for (int i = 0; i < count; ++i) {
                    auto key = keyAt<RotationKey>(i);
                    key.angle = (*turns)[static_cast<std::size_t>(i)].angle;
                    key.axis = (*turns)[static_cast<std::size_t>(i)].axis;
                    now.addKey(key);
                    later.addKey(key);
                }
                now.flags = later.flags = flags;
                now.prepare();
                later.prepare(Controls::whenUsed);
                ASSERT_EQ(now.evaluator, later.evaluator);
                for (const float t : scrambledTimes(now.keys.front().time, now.keys.back().time)) {
                    const Quaternion a = now.evaluate(t);
                    const Quaternion b = later.evaluate(t);
                    EXPECT_TRUE(sameBits(a, b))
                        << (turns == &gentle ? "gentle" : "spinning") << ", " << count
                        << " keys, flags " << flags << ", t " << t << ": " << a.w << " " << b.w;
                }
            }
        }
    }
}

}  // namespace
