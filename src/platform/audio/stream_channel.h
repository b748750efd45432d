#pragma once
// Private: a sampled file presented at 44100 Hz stereo. Output frame n plays the file at
// n / 44100 seconds: resampled with cubic interpolation when the file has another rate, mono
// doubled, more channels folded into two. The tail is kept: the last source frame is heard.

#include <memory>
#include <vector>

#include "platform/audio/channel.h"
#include "platform/audio/decoder.h"

namespace audio::detail {

class StreamChannel : public Channel {
  public:
    explicit StreamChannel(std::unique_ptr<Decoder> source);

    int mixInto(float* out, int frames) override;
    bool seek(std::int64_t frame) override;
    std::int64_t frame() const override { return outFrame; }

  private:
    // Source frames [windowStart, windowStart + windowCount) as stereo.
    void fill(std::int64_t last);
    void sourceFrame(std::int64_t index, float& left, float& right) const;
    bool restart();

    std::unique_ptr<Decoder> decoder;
    std::int64_t outFrame = 0;
    std::vector<float> window;   // stereo frames
    std::vector<float> decoded;  // the decoder's own channels
    std::int64_t windowStart = 0;
    std::int64_t windowCount = 0;
    std::int64_t sourceEnd = -1;  // frames in the file, once the decoder has reached its end
};

}  // namespace audio::detail
