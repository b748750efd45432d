/*
 * Loads music through Demo with the offline output and checks what loadMusic leaves behind: the
 * player's handles, its position, or an error box. The tests set startTime or noSound before the
 * load, since both act on it, and several then pull sound with mixFrames to compare what is heard
 * before and after play(). The audio library is one global state shared by the process, so the
 * output is configured before the first load and freed after every test.
 */
#include "app/music_player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "app/demo.h"
#include "modgen/mod_writer.h"
#include "platform/audio/audio.h"
#include "platform/audio/config.h"
#include "sound_fixtures.h"
#include "support/headless.h"

namespace {

using namespace sound_fixtures;

class Music : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::startHeadlessPlatform();
        useOutput(audio::Output::Offline);
    }
    // The fixture's demo is destroyed after this, so a player it still holds outlives the
    // library's release.
    void TearDown() override { audio::free(); }
    Demo demo;
};

TEST_F(Music, NoSoundMakesNoAudioCallAndIgnoresAMissingFile) {
    demo.noSound = true;
    // Only the difference counts, as the counter may already stand above zero here.
    const std::uint64_t calls = audio::callCount();
    demo.loadMusic(tempPath("there-is-no-such-file.ogg"));
    EXPECT_EQ(demo.music, nullptr);
    EXPECT_EQ(audio::callCount(), calls);
}

TEST_F(Music, StreamOpensAtTheStartSecondAndPlaysOnlyWhenStarted) {
    const std::string path = tempPath("music.wav");
    // The file lasts 31 s, which leaves a second of sound behind the start second 30.
    writePattern(path, 44100, 2, 31);
    demo.startTime = 30;
    demo.loadMusic(path);
    ASSERT_NE(demo.music, nullptr);
    EXPECT_NE(demo.music->stream, 0u);
    EXPECT_EQ(demo.music->module, 0u);
    // Positions are bytes of 16-bit stereo: 44100 * 2 * 2 = 176400 a second, so 5292000 here.
    EXPECT_EQ(audio::position(demo.music->stream), 30u * 176400);

    const std::vector<std::int16_t> before = mixFrames(100);
    // 100 frames are 200 samples, and all must be zero. The comparison after play() also shows
    // that this silent mix did not move the stream on from 30 s.
    EXPECT_EQ(std::count(before.begin(), before.end(), 0), 200);
    demo.music->play();
    const std::vector<std::int16_t> after = mixFrames(100);
    for (int n = 0; n < 100; ++n) {
        ASSERT_EQ(after[2 * n], quantized(pattern(30 + n / 44100.0, 0))) << "frame " << n;
    }
}

// Start seconds far outside the music, for a stream of the highest common rate and a module:
// refused without overflow, so the music plays from its beginning.
TEST_F(Music, StartSecondsOutsideTheMusicPlayItFromItsBeginning) {
    const std::string stream = tempPath("high.wav");
    writePattern(stream, 192000, 2, 1);
    const std::string module = tempPath("sync.mod");
    ASSERT_TRUE(writeMod(syncSong(), module));
    for (const std::string& path : {stream, module}) {
        // The lowest int is written as a difference because 2147483648 does not fit an int. 31
        // lies past the end of both files: the stream lasts 1 s and the song 256 rows of 0.12 s,
        // which is 30.72 s.
        for (const int start : {2147483647, -2147483647 - 1, -5, 31}) {
            SCOPED_TRACE(path + " at " + std::to_string(start));
            Demo late;
            late.startTime = start;
            ASSERT_TRUE(late.loadMusic(path));
            const audio::Handle handle =
                late.music->stream ? late.music->stream : late.music->module;
            EXPECT_EQ(audio::position(handle), 0u);
            late.music.reset();
        }
    }
}

TEST_F(Music, ModuleOpensAtTheStartSecondAndPlays) {
    const std::string path = tempPath("music.mod");
    ASSERT_TRUE(writeMod(syncSong(), path));
    demo.startTime = 30;
    demo.loadMusic(path);
    ASSERT_NE(demo.music, nullptr);
    EXPECT_EQ(demo.music->stream, 0u);
    EXPECT_NE(demo.music->module, 0u);
    EXPECT_EQ(audio::position(demo.music->module), 30u * 176400);
    const std::vector<std::int16_t> before = mixFrames(100);
    EXPECT_EQ(std::count(before.begin(), before.end(), 0), 200);
    demo.music->play();
    const std::vector<std::int16_t> after = mixFrames(kSyncRowFrames);
    // The mix holds 2 * kSyncRowFrames samples, so more than half of them have to sound.
    EXPECT_GT(std::count_if(after.begin(), after.end(), [](std::int16_t v) { return v != 0; }),
              kSyncRowFrames);
}

TEST_F(Music, DestroyingThePlayerReleasesTheLibrary) {
    const std::string path = tempPath("release.wav");
    writePattern(path, 44100, 2, 1);
    demo.loadMusic(path);
    ASSERT_NE(demo.music, nullptr);
    demo.music.reset();
    // SetUp only configures the output, so the load did the earlier init. A new init that succeeds
    // is taken as proof that the player's destructor freed the library.
    EXPECT_TRUE(audio::init(audio::kDefaultDevice, 44100, 0)) << audio::errorCode();
}

TEST_F(Music, AudioErrorsShowTheirBoxAndFailTheLoad) {
    const std::string text = tempPath("not-music.txt");
    writeText(text, "no music here\n");
    const std::string missing = tempPath("missing.ogg");
    const std::string fifo = tempPath("fifo.mod");
    // Opening a FIFO for reading normally waits for a writer, so it has to be refused by its kind;
    // otherwise this case would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The box's words, and the reason beside it on a line of its own.
    struct Case {
        audio::Output output;
        std::string path;
        std::string box;
        std::string reason;
    } cases[] = {
        {audio::Output::Unavailable, text, "Error(3): Can't initialize device\n",
         "nuppeliko: audio output: the audio output is configured as unavailable\n"},
        {audio::Output::Offline, missing, "Error(2): Can't play the file\n",
         "nuppeliko: music " + missing + ": No such file or directory\n"},
        {audio::Output::Offline, fifo, "Error(2): Can't play the file\n",
         "nuppeliko: music " + fifo + ": not a regular file (a FIFO)\n"},
        {audio::Output::Offline, text, "Error(41): Can't play the file\n",
         "nuppeliko: music " + text + ": no stream (libsndfile: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // The first case makes the output unavailable, so each case sets its own.
        useOutput(c.output);
        testing_support::MessageBoxCapture boxes;
        Demo failing;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(failing.loadMusic(c.path));
        // Only the beginning is compared, because the last reason goes on with the libraries' own
        // words.
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::StartsWith(c.reason));
        EXPECT_EQ(failing.music, nullptr);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, "BASS ERROR!");
        EXPECT_EQ(boxes.boxes()[0].text, c.box);
    }
}

}  // namespace
