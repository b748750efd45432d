#include "platform/audio/offline.h"

#include <algorithm>
#include <iterator>

#include "platform/audio/audio_state.h"
#include "platform/audio/sound_file.h"

namespace audio {

namespace {

struct Capture {
    SoundFileWriter file;
    std::int64_t mixed = 0;  // frames since beginCapture
    std::int64_t firstFrame = 0;
    std::int16_t block[2 * 1024];
};

Capture& capture() {
    static Capture instance;
    return instance;
}

}  // namespace

void mix(std::int16_t* out, int frames) {
    detail::state().mixer.render(out, frames);
}

bool beginCapture(const std::string& path, std::string& error, std::int64_t firstFrame) {
    auto& c = capture();
    if (!c.file.open(path, kMixRate, 2, error)) {
        return false;
    }
    c.mixed = 0;
    c.firstFrame = firstFrame;
    // A first picture before the music's start: silence until then.
    std::fill(std::begin(c.block), std::end(c.block), std::int16_t{0});
    for (std::int64_t left = -firstFrame; left > 0;) {
        const int n = static_cast<int>(std::min<std::int64_t>(left, sizeof c.block / 4));
        c.file.write(c.block, n);
        left -= n;
    }
    return true;
}

void captureUntil(std::int64_t frame) {
    auto& c = capture();
    if (!c.file.isOpen()) {
        return;
    }
    const std::int64_t blockFrames = sizeof c.block / sizeof c.block[0] / 2;
    while (c.mixed < frame) {
        // Blocks end on firstFrame, so that a block is either dropped or written whole.
        std::int64_t end = std::min(frame, c.mixed + blockFrames);
        if (c.mixed < c.firstFrame && end > c.firstFrame) {
            end = c.firstFrame;
        }
        const int n = static_cast<int>(end - c.mixed);
        mix(c.block, n);
        if (c.mixed >= c.firstFrame) {
            c.file.write(c.block, n);
        }
        c.mixed = end;
    }
}

bool endCapture(std::string& error) {
    if (!capture().file.close()) {
        error = "writing the sound file failed";
        return false;
    }
    return true;
}

}  // namespace audio
