// nuppeliko-render --audio: the soundtrack of the rendered range, in step with the frames.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "modgen/mod_writer.h"
#include "platform/audio/audio.h"
#include "sound_fixtures.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using namespace sound_fixtures;

// Gives each test a small production on disk: 8 s of the pattern as music, starting at second 3
// and ending at second 6. The renderer runs as a process of its own, so it shares only files with
// the test; the inherited offline library serves to read the written soundtrack back.
class RenderSoundtrack : public OfflineAudio {
  protected:
    void SetUp() override {
        OfflineAudio::SetUp();
        // tempPath gives every test of this process the same folder, so the test's name keeps the
        // productions apart. They are removed with that folder when the process ends.
        production = fs::path(
            tempPath("production-" +
                     std::string(testing::UnitTest::GetInstance()->current_test_info()->name())));
        fs::create_directories(production / "tavara");
        // Longer than the end second, so the music does not run out within a rendered range.
        writePattern((production / "tavara" / "music.wav").string(), 44100, 2, 8);
        std::ofstream(production / "script.txt")
            << ".global\n@music ( name music.wav )\n@start ( time 3 )\n@end ( time 6 )\n.track\n";
    }

    // Runs the renderer to its end and returns its exit status and error text. The production's
    // folder goes last, after the options.
    testing_support::ProcessResult render(std::vector<std::string> args) {
        std::vector<std::string> argv{testing_support::programPath("nuppeliko-render")};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.push_back(production.string());
        return testing_support::runProcess(argv);
    }

    // The first frames of the sound file, through a fresh library.
    std::vector<std::int16_t> readBack(const std::string& path, int frames) {
        // Freeing first drops the channels of an earlier call, so nothing else sounds in the mix
        // and its frame 0 is the file's frame 0. Handles from before this call must not be used
        // again.
        audio::free();
        EXPECT_TRUE(audio::init(audio::kDefaultDevice, 44100, 0));
        const audio::Handle stream = audio::createStream(path, 0, 0, 0);
        EXPECT_NE(stream, 0u) << path;
        // Played without the loop flag, so frames asked for beyond the file's end come back silent
        // instead of starting over.
        audio::playStream(stream, false, 0);
        return mixFrames(frames);
    }

    fs::path production;
};

TEST_F(RenderSoundtrack, FramesFromFourToFiveSecondsGetTheMusicFromFourSeconds) {
    const std::string out = (production / "sound.wav").string();
    const auto result = render({"--fps", "25", "--from", "4", "--to", "5", "--audio", out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // 26 frames of 1764 sound frames each; the music's second 3 plays at the start second 3.
    const int frames = 26 * 1764;
    // Both ends of the range are drawn: 4.00, 4.04 and so on to 5.00 make 26 pictures, or 45864
    // sound frames. The 100 extra frames show whether the file goes on after them.
    const std::vector<std::int16_t> sound = readBack(out, frames + 100);
    for (int n = 0; n < frames; ++n) {
        const double t = 4.0 + n / 44100.0;
        ASSERT_EQ(sound[2 * n], quantized(pattern(t, 0))) << "frame " << n;
        ASSERT_EQ(sound[2 * n + 1], quantized(pattern(t, 1))) << "frame " << n;
    }
    for (int n = frames; n < frames + 100; ++n) {
        ASSERT_EQ(sound[2 * n], 0) << "longer than the pictures, at frame " << n;
    }
}

// The soundtrack of a production that starts at second 4, inside a note held since second 0,
// is the same sound as seconds 4 to 5 of a render from the beginning.
TEST_F(RenderSoundtrack, ModuleFromAStartSecondEqualsTheSameRangeOfARenderFromZero) {
    ASSERT_TRUE(writeMod(heldNoteSong(), (production / "tavara" / "held.mod").string()));
    const std::string whole = (production / "whole.wav").string();
    const std::string late = (production / "late.wav").string();
    for (const int start : {0, 4}) {
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the renderer reads it. It replaces the one from SetUp.
        std::ofstream(production / "script.txt")
            << ".global\n@music ( name held.mod )\n@start ( time " << start
            << " )\n@end ( time 6 )\n.track\n";
        const auto result = render({"--fps", "25", "--from", std::to_string(start), "--to", "5",
                                    "--audio", start == 0 ? whole : late});
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
    // Both files are longer than what is read: 126 pictures give 222264 frames and 26 give 45864,
    // so no silence past an end enters the comparison.
    const std::vector<std::int16_t> fromZero = readBack(whole, 5 * 44100);
    const std::vector<std::int16_t> fromFour = readBack(late, 44100);
    int worst = 0;
    double energy = 0;
    for (std::size_t i = 0; i < fromFour.size(); ++i) {
        // Second 4 begins at sample 2 * 4 * 44100 = 352800 of the whole render. The subtraction is
        // done in int, so two 16-bit samples cannot overflow it.
        worst = std::max(worst, std::abs(fromFour[i] - fromZero[2 * 4 * 44100 + i]));
        energy += static_cast<double>(fromFour[i]) * fromFour[i];
    }
    // Two silent files would agree as well, so the note must be loud enough to count.
    EXPECT_GT(std::sqrt(energy / static_cast<double>(fromFour.size())), 1000) << "no note heard";
    EXPECT_LE(worst, 1);
}

TEST_F(RenderSoundtrack, NoSoundGivesSilenceOfTheSameLength) {
    const std::string out = (production / "silent.wav").string();
    const auto result =
        render({"--no-sound", "--fps", "10", "--from", "3", "--to", "4", "--audio", out});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // 44 bytes are the WAV header; the rest is 11 * 4410 frames of 4 bytes, 194040 in all. Seconds
    // 3 to 4 at 10 pictures a second make 11, as both ends count.
    EXPECT_EQ(fs::file_size(out) - 44, 11u * 4410 * 4) << "11 frames of a tenth of a second";
    const std::vector<std::int16_t> sound = readBack(out, 11 * 4410);
    EXPECT_EQ(std::count(sound.begin(), sound.end(), 0), static_cast<long>(sound.size()));
}

// The null device draws nothing, and the soundtrack does not depend on the pictures.
TEST_F(RenderSoundtrack, TheNullDeviceWritesTheSoundtrackOfTheGlDevice) {
    const std::string drawn = (production / "drawn.wav").string();
    const std::string undrawn = (production / "undrawn.wav").string();
    ASSERT_EQ(render({"--fps", "10", "--from", "3", "--to", "5", "--audio", drawn}).exitCode, 0);
    const auto result =
        render({"--device", "null", "--fps", "10", "--from", "3", "--to", "5", "--audio", undrawn});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::int16_t> expected = readBack(drawn, 21 * 4410);
    // Without some sound here, the equality below would also hold for two empty soundtracks.
    EXPECT_NE(std::count(expected.begin(), expected.end(), 0), static_cast<long>(expected.size()));
    EXPECT_EQ(readBack(undrawn, 21 * 4410), expected);
}

TEST_F(RenderSoundtrack, SoundNeedsARangeAndAWritableFile) {
    // A single picture has no length to fill with sound, so this is refused as wrong usage with
    // status 2. The file that cannot be created below is a failure at work, with status 1.
    const auto at = render({"--at", "4", "--audio", (production / "at.wav").string()});
    EXPECT_EQ(at.exitCode, 2);
    EXPECT_NE(at.err.find("--audio needs a range"), std::string::npos) << at.err;
    const auto unwritable =
        render({"--from", "3", "--to", "4", "--audio", (production / "no" / "such.wav").string()});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("such.wav"), std::string::npos) << unwritable.err;
}

// A music file that cannot be played ends the start-up with its own box and exit status 1.
TEST_F(RenderSoundtrack, MusicThatCannotBePlayedEndsTheStartWithStatusOne) {
    // Overwrites the good file from SetUp under the same name, so the contents alone decide that
    // it cannot be played.
    std::ofstream(production / "tavara" / "music.wav", std::ios::trunc) << "no music here\n";
    // No soundtrack is asked for, yet the music is still opened at the start and its failure ends
    // the run.
    const auto result = render({"--at", "4"});
    EXPECT_EQ(result.exitCode, 1);
    // The reason, then one box and nothing else; the box text's line end shows as a blank.
    EXPECT_EQ(result.err,
              "nuppeliko: music tavara//music.wav: no stream (libsndfile: Format not recognised.), "
              "no module (libopenmpt: error loading file)\n"
              "BASS ERROR!: Error(41): Can't play the file \n");
}

}  // namespace
