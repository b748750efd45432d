#include "platform/audio/offline.h"

#include "platform/audio/audio_state.h"
#include "platform/audio/sound_file.h"

namespace audio {

namespace {

struct Capture {
    SoundFileWriter file;
    std::int64_t written = 0;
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

bool beginCapture(const std::string& path, std::string& error) {
    auto& c = capture();
    if (!c.file.open(path, kMixRate, 2, error)) {
        return false;
    }
    c.written = 0;
    return true;
}

void captureUntil(std::int64_t frame) {
    auto& c = capture();
    if (!c.file.isOpen()) {
        return;
    }
    const std::int64_t blockFrames = sizeof c.block / sizeof c.block[0] / 2;
    while (c.written < frame) {
        const int n =
            static_cast<int>(frame - c.written < blockFrames ? frame - c.written : blockFrames);
        mix(c.block, n);
        c.file.write(c.block, n);
        c.written += n;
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
