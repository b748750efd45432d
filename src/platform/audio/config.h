#pragma once
// Configuring the music library, once, before init: which output it opens. The engine's calls
// are the same whatever the output; tests, CI and the offline renderer choose here.

#include <cstdint>
#include <string>

namespace audio {

enum class Output {
    Automatic,    // the device, unless the os platform runs headless: then Offline
    Device,       // the SDL audio device (driver below, or SDL's own choice)
    Offline,      // no device: the mixer is pulled block by block (offline.h)
    Unavailable,  // every init fails as if no output could be opened
};

struct Config {
    Output output = Output::Automatic;
    // An SDL audio driver name ("dummy", "disk", "pulseaudio"...); empty: SDL's choice, which
    // honours SDL_AUDIODRIVER.
    std::string driver;
    // Frames per device callback: 512 is about 12 ms of latency.
    int deviceFrames = 512;
};

void configure(const Config& config);
const Config& config();

// For tests: how many calls of audio.h have been made since the process started.
std::uint64_t callCount();
// For tests: how many frames the mixer has produced for the output since init.
std::uint64_t mixedFrames();

}  // namespace audio
