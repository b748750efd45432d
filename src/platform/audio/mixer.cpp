/*
 * Sums the playing channels into a float block and converts it to 16 bits, as often as the output
 * asks for frames. Channels come in through add and go through clear. Both take `lock`, as render
 * does, and it is not recursive, so a caller holding it for find must not call them.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace audio::detail {

namespace {
constexpr int kBlockFrames = 1024;
}

Mixer::Mixer() : sum(2 * kBlockFrames) {}

Handle Mixer::add(std::unique_ptr<Channel> channel) {
    std::lock_guard<std::mutex> guard(lock);
    const Handle handle = nextHandle++;
    // Skips 0 when the counter wraps.
    if (nextHandle == 0) {
        nextHandle = 1;
    }
    channels.push_back(Entry{handle, std::move(channel)});
    return handle;
}

Channel* Mixer::find(Handle handle) {
    for (auto& entry : channels) {
        if (entry.handle == handle) {
            return entry.channel.get();
        }
    }
    return nullptr;
}

void Mixer::clear() {
    std::lock_guard<std::mutex> guard(lock);
    channels.clear();
    framesMixed = 0;
}

void Mixer::render(std::int16_t* out, int frames) {
    std::lock_guard<std::mutex> guard(lock);
    while (frames > 0) {
        const int block = std::min(frames, kBlockFrames);
        std::fill(sum.begin(), sum.begin() + 2 * block, 0.0f);
        for (auto& entry : channels) {
            if (entry.channel->playing) {
                entry.channel->mixInto(sum.data(), block);
            }
        }
        for (int i = 0; i < 2 * block; ++i) {
            // Two channels at 0.75 sum to 1.5, or 49152, and are clipped to 32767; the cast needs
            // a value in range.
            const float scaled = std::nearbyint(sum[i] * 32768.0f);
            out[i] = static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
        }
        out += 2 * block;
        frames -= block;
        framesMixed += static_cast<std::uint64_t>(block);
    }
}

}  // namespace audio::detail
