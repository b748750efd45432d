/*
 * Captures the mix into a sound file, then plays that file through the same library and compares
 * it frame by frame with the pattern the music was made from. Capture positions are mix frames
 * counted from the start of the music, not from the start of the file, and may be negative.
 * Between capture and comparison the audio device is set up again, so the mix holds the written
 * file alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/demo.h"
#include "app/music_player.h"
#include "platform/audio/audio.h"
#include "platform/audio/offline.h"
#include "sound_fixtures.h"

namespace {

using namespace sound_fixtures;

class Capture : public OfflineAudio {};

// What the offline renderer does: the music starts at the start second (30), the pictures
// from 31 s on, and after each picture the soundtrack is written up to the next one.
TEST_F(Capture, SoundtrackFollowsTheFramesFromTheStartSecond) {
    audio::free();
    const std::string music = tempPath("capture-music.wav");
    // The last picture ends at second 33, so the music has to last that long.
    writePattern(music, 44100, 2, 33);
    Demo demo;
    demo.startTime = 30;
    demo.loadMusic(music);
    demo.music->play();

    const std::string out = tempPath("soundtrack.wav");
    std::string error;
    const double from = 31.0;
    // The first picture is one second into the music, so the capture begins at (31 - 30) *
    // kMixRate frames.
    ASSERT_TRUE(audio::beginCapture(out, error, std::llround((from - 30) * audio::kMixRate)))
        << error;
    constexpr int kFrames = 50;  // 2 s at 25 frames a second
    for (int k = 0; k < kFrames; ++k) {
        // The target is the time of the next picture: k = 0 writes up to 31.04 s, which is 1.04 s
        // into the music, and k = 49 up to 33 s.
        const double next = from + (k + 1) / 25.0;
        audio::captureUntil(std::llround((next - demo.startTime) * audio::kMixRate));
    }
    ASSERT_TRUE(audio::endCapture(error)) << error;
    demo.music.reset();

    // Read back through the library itself: exactly 2 s, the music from 31 s on.
    ASSERT_TRUE(audio::init(audio::kDefaultDevice, 44100, 0));
    const audio::Handle written = audio::createStream(out, 0, 0, 0);
    ASSERT_NE(written, 0u) << audio::errorCode();
    ASSERT_TRUE(audio::playStream(written, false, 0));
    // The 100 frames beyond the two seconds show whether the file is longer than the pictures.
    // Samples are interleaved, left at 2 * n and right at 2 * n + 1.
    const std::vector<std::int16_t> mixed = mixFrames(2 * 44100 + 100);
    for (int n = 0; n < 2 * 44100; ++n) {
        const double t = from + n / 44100.0;
        ASSERT_EQ(mixed[2 * n], quantized(pattern(t, 0))) << "frame " << n;
        ASSERT_EQ(mixed[2 * n + 1], quantized(pattern(t, 1))) << "frame " << n;
    }
    for (int n = 2 * 44100; n < 2 * 44100 + 100; ++n) {
        ASSERT_EQ(mixed[2 * n], 0) << "longer than the frames, at frame " << n;
    }
}

TEST_F(Capture, PicturesBeforeTheMusicStartsGetSilence) {
    const std::string music = tempPath("early-music.wav");
    writePattern(music, 44100, 2, 1);
    const audio::Handle stream = audio::createStream(music, 0, 0, 0);
    ASSERT_TRUE(audio::playStream(stream, false, 0));
    const std::string out = tempPath("early.wav");
    std::string error;
    // From frame -3000 up to frame 1000 makes a file of 4000 frames: 3000 of silence, then the
    // first 1000 of the music.
    ASSERT_TRUE(audio::beginCapture(out, error, -3000)) << error;
    audio::captureUntil(1000);
    ASSERT_TRUE(audio::endCapture(error)) << error;

    audio::free();
    ASSERT_TRUE(audio::init(audio::kDefaultDevice, 44100, 0));
    const audio::Handle written = audio::createStream(out, 0, 0, 0);
    ASSERT_TRUE(audio::playStream(written, false, 0));
    const std::vector<std::int16_t> mixed = mixFrames(4000);
    for (int n = 0; n < 3000; ++n) {
        ASSERT_EQ(mixed[2 * n], 0) << "frame " << n;
    }
    for (int n = 3000; n < 4000; ++n) {
        // File frame 3000 is the music's time 0, hence the shift.
        ASSERT_EQ(mixed[2 * n], quantized(pattern((n - 3000) / 44100.0, 0))) << "frame " << n;
    }
}

TEST_F(Capture, UnwritableFileIsReported) {
    std::string error;
    EXPECT_FALSE(audio::beginCapture(tempPath("no-such-folder/out.wav"), error));
    EXPECT_NE(error.find("no-such-folder/out.wav"), std::string::npos) << error;
    EXPECT_FALSE(audio::beginCapture(tempPath("out.aiff"), error));
    EXPECT_NE(error.find("unknown sound file type"), std::string::npos) << error;
}

}  // namespace
