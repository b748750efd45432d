#pragma once
// Private: one stream or module as the mixer sees it, producing 44100 Hz stereo floats.

#include <cstdint>

namespace audio::detail {

class Channel {
  public:
    virtual ~Channel() = default;
    // Adds up to `frames` frames of the channel into `out` (interleaved stereo); the count
    // added, fewer only when the channel has ended (it then stops playing).
    virtual int mixInto(float* out, int frames) = 0;
    // Moves to an output frame (44100 Hz) counted from the start; false past the end.
    virtual bool seek(std::int64_t frame) = 0;
    // The output frame the next mixInto starts at.
    virtual std::int64_t frame() const = 0;
    // One pass in seconds; negative when not known (yet).
    virtual double length() const = 0;

    bool playing = false;
    bool loop = false;
};

}  // namespace audio::detail
