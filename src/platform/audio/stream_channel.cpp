#include "platform/audio/stream_channel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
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
    if (frame < 0) {
        return false;
    }
    // frame x rate / 44100 in two parts, so that no product leaves 64 bits.
    const std::int64_t rate = decoder->rate;
    const std::int64_t seconds = frame / kMixRate;
    const std::int64_t rest = frame % kMixRate;
    if (seconds > std::numeric_limits<std::int64_t>::max() / 2 / rate) {
        return false;
    }
    const std::int64_t to = seconds * rate + rest * rate / kMixRate;
    const std::int64_t length = fileFrames >= 0 ? fileFrames : decoder->frames;
    if (length >= 0 && to > length) {
        return false;
    }
    const std::int64_t were = fileFrames > 0 ? index % fileFrames : index;
    if (!moveTo(to, rest * rate % kMixRate)) {
        // Back to where it was, so that a refused position changes nothing.
        moveTo(were, fraction);
        return false;
    }
    return true;
}

double StreamChannel::length() const {
    const std::int64_t frames = fileFrames >= 0 ? fileFrames : decoder->frames;
    return frames >= 0 && decoder->rate > 0 ? static_cast<double>(frames) / decoder->rate : -1.0;
}

bool StreamChannel::moveTo(std::int64_t to, std::int64_t toFraction) {
    // The interpolator needs the frame before, so the window starts there.
    const std::int64_t from = std::max<std::int64_t>(0, to - 1);
    windowStart = from;
    windowCount = 0;
    decodeBase = 0;
    decoderEnded = !decoder->seek(from);
    index = to;
    fraction = toFraction;
    return !decoderEnded;
}

std::int64_t StreamChannel::frame() const {
    const std::int64_t inFile = loop && fileFrames > 0 ? index % fileFrames : index;
    return (inFile * kMixRate + fraction) / decoder->rate;
}

void StreamChannel::fill(std::int64_t last) {
    while (!decoderEnded && last >= windowStart + windowCount) {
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
            // The end of the file. Looping, its start follows at once; an empty file never
            // starts again.
            const std::int64_t end = windowStart + windowCount;
            const std::int64_t passFrames = end - decodeBase;
            // A pass that yields nothing (a damaged file) ends the looping for good.
            if (fileFrames < 0 || passFrames == 0) {
                fileFrames = passFrames;
            }
            if (loop && passFrames > 0 && decoder->seek(0)) {
                decodeBase = end;
            } else {
                decoderEnded = true;
            }
        }
    }
}

void StreamChannel::sourceFrame(std::int64_t at, float& left, float& right) const {
    at -= windowStart;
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
        if (decodeBase > 0 && index >= decodeBase) {
            // Into the pass that looping decoded after the end: count from its start again.
            index -= decodeBase;
            windowStart -= decodeBase;
            decodeBase = 0;
        }
        fill(index + 2);
        if (decoderEnded && index >= windowStart + windowCount) {
            // Past the last frame; a loop asked for only now starts again from the beginning.
            if (!loop || fileFrames <= 0 || !moveTo(0, 0)) {
                playing = false;
                break;
            }
            continue;
        }
        float l1, r1;
        sourceFrame(index, l1, r1);
        if (fraction == 0) {
            out[2 * done] += l1;
            out[2 * done + 1] += r1;
        } else {
            // Catmull-Rom through the frames around the position.
            float l0, r0, l2, r2, l3, r3;
            sourceFrame(index - 1, l0, r0);
            sourceFrame(index + 1, l2, r2);
            sourceFrame(index + 2, l3, r3);
            const float t = static_cast<float>(fraction) / kMixRate;
            auto cubic = [t](float y0, float y1, float y2, float y3) {
                const float a = -0.5f * y0 + 1.5f * y1 - 1.5f * y2 + 0.5f * y3;
                const float b = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
                const float c = 0.5f * (y2 - y0);
                return ((a * t + b) * t + c) * t + y1;
            };
            out[2 * done] += cubic(l0, l1, l2, l3);
            out[2 * done + 1] += cubic(r0, r1, r2, r3);
        }
        fraction += rate;
        index += fraction / kMixRate;
        fraction %= kMixRate;
        ++done;
    }
    return done;
}

}  // namespace audio::detail
