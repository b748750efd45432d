// The SDL audio device: its thread pulls the mixer in short blocks.
#include <SDL.h>

#include "platform/audio/output.h"

namespace audio::detail {

namespace {

class SdlOutput : public OutputBackend {
  public:
    explicit SdlOutput(const Config& config) : driver(config.driver), frames(config.deviceFrames) {}

    // The two flags record how far open got, so a half-finished open is undone correctly too. The
    // device goes first: closing it ends the callbacks, which use the mixer.
    ~SdlOutput() override {
        if (device) {
            SDL_CloseAudioDevice(device);
        }
        if (subsystem) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    int open(Mixer& mixer, std::string& why) override {
        // SDL reads the hint while the subsystem starts, so it must be settled before
        // SDL_InitSubSystem. The reset drops a name set for an earlier output.
        if (driver.empty()) {
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // SDL's choice, or SDL_AUDIODRIVER
        } else {
            SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = std::string("SDL: ") + SDL_GetError();
            return kErrorDriver;
        }
        subsystem = true;
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = static_cast<Uint16>(frames);
        want.callback = callback;
        // SDL keeps this bare pointer, so the mixer must outlive the open device.
        want.userdata = &mixer;
        // No changes allowed: SDL converts if the hardware wants another format.
        device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (!device) {
            why = std::string("SDL: ") + SDL_GetError();
            return kErrorDriver;
        }
        return kOk;
    }

    // SDL opens a device paused; the callback is not called until this unpauses it.
    void start() override { SDL_PauseAudioDevice(device, 0); }

  private:
    static void SDLCALL callback(void* userdata, Uint8* stream, int bytes) {
        // A frame is two 16-bit samples, 4 bytes, so a request for 4096 bytes mixes 1024 frames.
        static_cast<Mixer*>(userdata)->render(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
    }

    std::string driver;
    int frames;
    SDL_AudioDeviceID device = 0;
    bool subsystem = false;
};

}  // namespace

std::unique_ptr<OutputBackend> makeDeviceOutput(const Config& config) {
    return std::make_unique<SdlOutput>(config);
}

}  // namespace audio::detail
