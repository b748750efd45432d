#include "platform/audio/stream_channel.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/audio/offline.h"

namespace audio::detail {

namespace {
constexpr int kDecodeFrames = 1024;
constexpr int kWindowFrames = kDecodeFrames + 8;  // a decode plus the interpolator's history
}  // namespace

StreamChannel::StreamChannel(std::unique_ptr<Decoder> source)
    : decoder(std::move(source)),
      window(2 * kWindowFrames),
      decoded(static_cast<std::size_t>(decoder->channels) * kDecodeFrames) {}

bool StreamChannel::seek(std::int64_t frame) {
    const std::int64_t index = frame * decoder->rate / kMixRate;
    if (frame < 0 || (decoder->frames >= 0 && index > decoder->frames)) {
        return false;
    }
    // The interpolator needs the frame before, so the window starts there.
    const std::int64_t from = std::max<std::int64_t>(0, index - 1);
    if (!decoder->seek(from)) {
        // Back to where it was, so that a refused position changes nothing.
        decoder->seek(windowStart);
        windowCount = 0;
        sourceEnd = -1;
        return false;
    }
    outFrame = frame;
    windowStart = from;
    windowCount = 0;
    sourceEnd = -1;
    return true;
}

bool StreamChannel::restart() {
    return seek(0);
}

// Decodes until source frame `last` is in the window or the file has ended.
void StreamChannel::fill(std::int64_t last) {
    while (sourceEnd < 0 && last >= windowStart + windowCount) {
        // Keep the interpolator's history; never skip frames not decoded yet.
        const std::int64_t keepFrom =
            std::min(std::max(windowStart, last - 3), windowStart + windowCount);
        const std::int64_t drop = keepFrom - windowStart;
        if (drop > 0) {
            std::memmove(window.data(), window.data() + 2 * drop,
                         sizeof(float) * 2 * static_cast<std::size_t>(windowCount - drop));
            windowCount -= drop;
        }
        windowStart = keepFrom;
        const int want =
            std::min<int>(kDecodeFrames, kWindowFrames - static_cast<int>(windowCount));
        const int got = decoder->read(decoded.data(), want);
        float* to = window.data() + 2 * windowCount;
        const int channels = decoder->channels;
        for (int i = 0; i < got; ++i) {
            const float* from = decoded.data() + i * channels;
            if (channels == 1) {
                to[2 * i] = to[2 * i + 1] = from[0];
            } else if (channels == 2) {
                to[2 * i] = from[0];
                to[2 * i + 1] = from[1];
            } else {
                // More than two: the even channels make the left, the odd ones the right.
                float left = 0, right = 0;
                for (int c = 0; c < channels; ++c) {
                    (c % 2 ? right : left) += from[c];
                }
                to[2 * i] = left / static_cast<float>((channels + 1) / 2);
                to[2 * i + 1] = right / static_cast<float>(channels / 2);
            }
        }
        windowCount += got;
        if (got < want) {
            sourceEnd = windowStart + windowCount;
        }
    }
}

void StreamChannel::sourceFrame(std::int64_t index, float& left, float& right) const {
    const std::int64_t at = index - windowStart;
    if (at < 0 || at >= windowCount) {
        left = right = 0.0f;  // before the start or past the end
        return;
    }
    left = window[2 * at];
    right = window[2 * at + 1];
}

int StreamChannel::mixInto(float* out, int frames) {
    const std::int64_t rate = decoder->rate;
    int done = 0;
    while (done < frames) {
        const std::int64_t scaled = outFrame * rate;
        const std::int64_t index = scaled / kMixRate;
        fill(index + 2);
        if (sourceEnd >= 0 && index >= sourceEnd) {
            // The end of the file; an empty file never starts again.
            if (!loop || sourceEnd == 0 || !restart()) {
                playing = false;
                break;
            }
            continue;
        }
        float l1, r1;
        sourceFrame(index, l1, r1);
        const std::int64_t phase = scaled % kMixRate;
        if (phase == 0) {
            out[2 * done] += l1;
            out[2 * done + 1] += r1;
        } else {
            // Catmull-Rom through the frames around the position.
            float l0, r0, l2, r2, l3, r3;
            sourceFrame(index - 1, l0, r0);
            sourceFrame(index + 1, l2, r2);
            sourceFrame(index + 2, l3, r3);
            const float t = static_cast<float>(phase) / kMixRate;
            auto cubic = [t](float y0, float y1, float y2, float y3) {
                const float a = -0.5f * y0 + 1.5f * y1 - 1.5f * y2 + 0.5f * y3;
                const float b = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
                const float c = 0.5f * (y2 - y0);
                return ((a * t + b) * t + c) * t + y1;
            };
            out[2 * done] += cubic(l0, l1, l2, l3);
            out[2 * done + 1] += cubic(r0, r1, r2, r3);
        }
        ++outFrame;
        ++done;
    }
    return done;
}

}  // namespace audio::detail
