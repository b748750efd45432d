#pragma once
// Material for the music tests: sound files with a known pattern, a fresh offline library per
// test, and the mix pulled from it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/config.h"

namespace sound_fixtures {

// The pattern every test file holds: two sums of sines (left, right) that never repeat within
// the files' length, in [-0.5, 0.5].
double pattern(double seconds, int channel);
// A sample of the pattern as 16-bit PCM stores it.
std::int16_t quantized(double value);

// A fresh file name in this test program's own temporary folder.
std::string tempPath(const std::string& name);
// Writes `seconds` of the pattern at `rate` with 1 or 2 channels; the type by the extension.
void writePattern(const std::string& path, int rate, int channels, double seconds);
// Writes a file of one constant value, on every channel.
void writeConstant(const std::string& path, int rate, int channels, int frames, std::int16_t value);
// Writes interleaved 16-bit samples.
void writeSamples(const std::string& path, int rate, int channels,
                  const std::vector<std::int16_t>& samples);
void writeText(const std::string& path, const std::string& text);

// Configures the library's output (the rest of the configuration at its defaults).
void useOutput(audio::Output output);

// The next `frames` frames of the offline mix (interleaved).
std::vector<std::int16_t> mixFrames(int frames);

// Headless platform, offline audio, initialised; released after each test.
class OfflineAudio : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace sound_fixtures
