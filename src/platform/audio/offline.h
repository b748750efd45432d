#pragma once
// The offline output: no device; whoever renders pulls the mix. Usage (the offline renderer):
// after start-up has started the music (at the script's start second), beginCapture with the
// frame of the first picture, then after each picture frame captureUntil the frame where the
// next one begins, endCapture at the end. Frame f of the capture is the music f / 44100 s after
// it started, so the picture at timeline time T goes with frame (T - start second) x 44100.
// The mix is 44100 Hz, 16-bit stereo, the same as a device would play.

#include <cstdint>
#include <functional>
#include <string>

namespace audio {

constexpr int kMixRate = 44100;

// Mixes the next `frames` frames of everything playing into `out` (interleaved left, right).
// Silence when nothing plays or the library is not initialised. Only for the offline output:
// with a device the device thread pulls the mix instead.
void mix(std::int16_t* out, int frames);

// Takes each block of the capture (interleaved left, right); false stops the capture.
using CaptureSink = std::function<bool(const std::int16_t* samples, int frames)>;

// Starts handing the mix to `sink`, counting frames from 0 now; the frames before `firstFrame`
// are mixed but not handed on (a negative `firstFrame` hands on that much silence first, as
// far as captureUntil goes).
void beginCapture(CaptureSink sink, std::int64_t firstFrame = 0);
// The same into a sound file (a WAV file, or another type by its extension, see
// sound_file.h). False, with the reason in `error`, when the file cannot be created.
bool beginCapture(const std::string& path, std::string& error, std::int64_t firstFrame = 0);
// Mixes up to (not including) frame `frame`, and hands on what lies from firstFrame on. False
// once the sink (or the file) has refused a block: nothing more is mixed then.
bool captureUntil(std::int64_t frame);
// Completes and closes the file; false when writing failed.
bool endCapture(std::string& error);

}  // namespace audio
