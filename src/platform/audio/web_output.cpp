// The web's audio device: a Web Audio script processor (web_audio.js) pulls the mixer. The page
// has one thread, so its callback runs between the engine's frames, whenever the engine hands
// control back to the browser; a block long enough to cover a slow frame keeps the sound whole.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "platform/audio/output.h"
#include "platform/os/clock.h"

extern "C" {
// web_audio.js. kOk, or an error code with the reason written into `why`.
int web_audio_open(int rate, int frames, float* left, float* right, char* why, int whyBytes);
void web_audio_start();
void web_audio_close();
}

namespace audio::detail {

namespace {

// Frames per callback: 93 ms at 44100 Hz.
constexpr int kBlockFrames = 4096;

class WebOutput;
WebOutput* active = nullptr;  // the one open output, whose mixer the callback pulls

class WebOutput : public OutputBackend {
  public:
    ~WebOutput() override {
        if (active == this) {
            web_audio_close();  // no callback comes after this
            active = nullptr;
        }
    }

    int open(Mixer& mixer, std::string& why) override {
        mix.resize(2 * kBlockFrames);
        left.resize(kBlockFrames);
        right.resize(kBlockFrames);
        char reason[256] = "";
        const int code =
            web_audio_open(44100, kBlockFrames, left.data(), right.data(), reason, sizeof reason);
        if (code != kOk) {
            why = reason;
            return code;
        }
        source = &mixer;
        active = this;
        return kOk;
    }

    void start() override { web_audio_start(); }

    // Mixes `frames` frames into the float planes; the mixer's count of frames after them.
    double render(int frames) {
        frames = frames < kBlockFrames ? frames : kBlockFrames;
        source->render(mix.data(), frames);
        for (int i = 0; i < frames; ++i) {
            left[i] = mix[2 * i] * (1.0f / 32768.0f);
            right[i] = mix[2 * i + 1] * (1.0f / 32768.0f);
        }
        std::lock_guard<std::mutex> guard(source->lock);
        return static_cast<double>(source->framesMixed);
    }

  private:
    Mixer* source = nullptr;
    std::vector<std::int16_t> mix;  // the mixer's own format, interleaved
    std::vector<float> left, right;
};

}  // namespace

std::unique_ptr<OutputBackend> makeDeviceOutput(const Config&) {
    return std::make_unique<WebOutput>();
}

}  // namespace audio::detail

// The script processor's callback: fills the planes that open gave it with the next `frames`
// frames. Returns the frames mixed since init, or -1 when no output is open.
extern "C" EMSCRIPTEN_KEEPALIVE double web_audio_render(int frames) {
    using audio::detail::active;
    return active ? active->render(frames) : -1.0;
}

// The clock the timeline runs on, for the page's record of each pull.
extern "C" EMSCRIPTEN_KEEPALIVE double web_audio_clock() {
    return os::milliseconds();
}
