#include "platform/audio/offline.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "platform/audio/audio_state.h"
#include "platform/audio/sound_file.h"

namespace audio {

namespace {

struct Capture {
    CaptureSink sink;
    std::unique_ptr<SoundFileWriter> file;  // when capturing into a file
    bool active = false;
    bool failed = false;
    std::int64_t mixed = 0;  // frames since beginCapture, silence before the music included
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

void beginCapture(CaptureSink sink, std::int64_t firstFrame) {
    auto& c = capture();
    c.sink = std::move(sink);
    c.active = true;
    c.failed = false;
    // A first picture before the music's start: the frames up to the music are silence, so the
    // count starts that far below 0.
    c.mixed = std::min<std::int64_t>(firstFrame, 0);
    c.firstFrame = firstFrame;
}

bool beginCapture(const std::string& path, std::string& error, std::int64_t firstFrame) {
    auto file = std::make_unique<SoundFileWriter>();
    if (!file->open(path, kMixRate, 2, error)) {
        return false;
    }
    SoundFileWriter* writer = file.get();
    beginCapture([writer](const std::int16_t* samples,
                          int frames) { return writer->write(samples, frames); },
                 firstFrame);
    capture().file = std::move(file);
    return true;
}

bool captureUntil(std::int64_t frame) {
    auto& c = capture();
    if (!c.active || c.failed) {
        return !c.failed;
    }
    const std::int64_t blockFrames = sizeof c.block / sizeof c.block[0] / 2;
    while (c.mixed < frame) {
        // Blocks end on 0 and on firstFrame, so that a block is silence, dropped or handed on
        // whole.
        std::int64_t end = std::min(frame, c.mixed + blockFrames);
        if (c.mixed < 0) {
            end = std::min<std::int64_t>(end, 0);
        } else if (c.mixed < c.firstFrame) {
            end = std::min(end, c.firstFrame);
        }
        const int n = static_cast<int>(end - c.mixed);
        if (c.mixed < 0) {
            std::fill_n(c.block, 2 * n, std::int16_t{0});
        } else {
            mix(c.block, n);
        }
        if (c.mixed >= c.firstFrame && !c.sink(c.block, n)) {
            c.failed = true;
            return false;
        }
        c.mixed = end;
    }
    return true;
}

bool endCapture(std::string& error) {
    auto& c = capture();
    c.active = false;
    c.sink = nullptr;
    bool ok = !c.failed;
    if (c.file) {
        ok = c.file->close() && ok;
        c.file.reset();
    }
    if (!ok) {
        error = "writing the sound file failed";
    }
    return ok;
}

}  // namespace audio
