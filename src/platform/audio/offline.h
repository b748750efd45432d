#pragma once
// The offline output: no device; whoever renders pulls the mix. Usage (the offline renderer):
// after the music has been started, beginCapture("out.wav"), then after each picture frame
// captureUntil(frames of the timeline so far since the music started), endCapture() at the end.
// The mix is 44100 Hz, 16-bit stereo, the same as a device would play.

#include <cstdint>
#include <string>

namespace audio {

constexpr int kMixRate = 44100;

// Mixes the next `frames` frames of everything playing into `out` (interleaved left, right).
// Silence when nothing plays or the library is not initialised. Only for the offline output:
// with a device the device thread pulls the mix instead.
void mix(std::int16_t* out, int frames);

// Starts writing the mix to a sound file (a WAV file, or another type by its extension, see
// sound_file.h); false, with the reason in `error`, when it cannot be created.
bool beginCapture(const std::string& path, std::string& error);
// Mixes and writes frames until `frame` frames have been written since beginCapture.
void captureUntil(std::int64_t frame);
// Completes and closes the file; false when writing failed.
bool endCapture(std::string& error);

}  // namespace audio
