#pragma once
// The part every keyframe track shares: the key array, the end behaviour in `flags`, the time
// range and the cursor that makes the segment search incremental.
//
// Usage (through VectorTrack, ScalarTrack, ColorTrack or RotationTrack):
//   track.flags = flagsFromFile;       // 0 = hold, 1 or 2 = repeat, 3 = loop
//   track.addKey(key); ...             // keys in increasing time
//   track.prepare();                   // once, after the last key (Controls::whenUsed: later)
//   value = track.evaluate(time);      // any number of times, any time; moves `cursor`

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// When a spline track works out its tangents or controls: all in prepare, or each key's when an
// evaluation first needs it (a scene's thousands of keys cost nothing at load until they play).
// Both give the same values.
enum class Controls { now, whenUsed };

// Bits 0-1 of a track's flags.
constexpr std::uint32_t kTrackEndMask = 3;
constexpr std::uint32_t kTrackHold = 0;
constexpr std::uint32_t kTrackLoop = 3;

// Where an evaluation falls: on one key whose value is held, or inside the segment from `key` to
// `key + 1` at the fraction `u`.
struct TrackPoint {
    std::size_t key = 0;
    float u = 0.0f;
    bool held = true;
};

template <typename Key>
class Track {
  public:
    // Appends a copy of the key. Keys must come in increasing time; the track does not check.
    void addKey(const Key& key) {
        keys.push_back(key);
        ++keyCount;
    }
    // Appends a default key to be filled in where it lies (no copy of a key built elsewhere).
    Key& appendKey() {
        ++keyCount;
        return keys.emplace_back();
    }

    // False when evaluate gives the same value at every time (a track of one key or none).
    bool varies() const { return keys.size() > 1; }

    std::uint32_t flags = 0;  // bits 0-1: end behaviour (kTrackHold, repeat, kTrackLoop)
    float firstTime = 0.0f;   // time of the first key, set by prepare
    float lastTime = 0.0f;    // time of the last key, set by prepare
    int keyCount = 0;
    std::vector<Key> keys;
    std::size_t cursor = 0;  // first key of the segment used by the last evaluation

  protected:
    // Count, time range and cursor. A loop with two keys has nothing to close and becomes a
    // repeat (3 -> 2); a repeat written as 1 stays a repeat.
    void prepareRange() {
        keyCount = static_cast<int>(keys.size());
        if (keys.size() == 2 && loops()) {
            flags &= ~1u;
        }
        firstTime = keys.empty() ? 0.0f : keys.front().time;
        lastTime = keys.empty() ? 0.0f : keys.back().time;
        cursor = 0;
    }

    bool wraps() const { return (flags & kTrackEndMask) != kTrackHold; }
    bool loops() const { return (flags & kTrackEndMask) == kTrackLoop; }

    // The local time and segment at t, for a track of two or more keys. Holding tracks clamp to
    // the end keys; wrapping ones measure the period from the first key, times before it
    // included, so the fraction always lies in 0 to 1. Keys out of order or at equal times still
    // give a segment inside the array and a finite fraction.
    TrackPoint locate(float t, bool mayWrap) {
        const std::size_t last = keys.size() - 1;
        float tau = t;
        if (mayWrap && wraps()) {
            const float period = lastTime - firstTime;
            float offset = period > 0.0f ? std::fmod(t - firstTime, period) : 0.0f;
            if (offset < 0.0f) {
                offset += period;
            }
            tau = firstTime + offset;
        } else if (t < firstTime) {
            return {0, 0.0f, true};
        } else if (t > lastTime) {
            return {last, 0.0f, true};
        }
        if (cursor >= last || tau < keys[cursor].time) {
            cursor = 0;
        }
        while (cursor + 1 < last && keys[cursor + 1].time < tau) {
            ++cursor;
        }
        const float t0 = keys[cursor].time;
        const float t1 = keys[cursor + 1].time;
        // A zero-length (or backwards) segment stands for its second key.
        const float u = t1 > t0 ? std::clamp((tau - t0) / (t1 - t0), 0.0f, 1.0f) : 1.0f;
        return {cursor, u, false};
    }
};
