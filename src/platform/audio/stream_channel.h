#pragma once
// Private: a sampled file presented at 44100 Hz stereo. Output frame n plays the file at
// n / 44100 seconds: resampled with cubic interpolation when the file has another rate, mono
// doubled, more channels folded into two. The tail is kept: the last source frame is heard.
// A looping stream is resampled as if the file repeated without end, so that the seam is as
// smooth as the file's own end and start allow.

#include <memory>
#include <vector>

#include "platform/audio/channel.h"
#include "platform/audio/decoder.h"

namespace audio::detail {

class StreamChannel : public Channel {
  public:
    explicit StreamChannel(std::unique_ptr<Decoder> source);

    int mixInto(float* out, int frames) override;
    double length() const override;
    bool seek(std::int64_t frame) override;
    // Within the file, also when looping.
    std::int64_t frame() const override;

  private:
    bool moveTo(std::int64_t index, std::int64_t fraction);
    // Decodes until source frame `last` is in the window or the file has ended.
    void fill(std::int64_t last);
    void sourceFrame(std::int64_t index, float& left, float& right) const;

    std::unique_ptr<Decoder> decoder;
    // Where playback is: source frame `index` + `fraction` / 44100. Source frames are counted
    // from the start of the pass being played; those of the next pass follow on from its end.
    std::int64_t index = 0;
    std::int64_t fraction = 0;
    std::vector<float> window;   // stereo frames
    std::vector<float> decoded;  // the decoder's own channels
    std::int64_t windowStart = 0;
    std::int64_t windowCount = 0;
    std::int64_t decodeBase = 0;   // the source frame that the decoder's frame 0 became
    std::int64_t fileFrames = -1;  // frames in the file, once the decoder has reached its end
    bool decoderEnded = false;     // nothing follows the window: the end, not looping
};

}  // namespace audio::detail
