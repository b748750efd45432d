#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "modgen/mod_writer.h"
#include "platform/audio/audio.h"
#include "sound_fixtures.h"

namespace {

using namespace sound_fixtures;

constexpr unsigned kPlayerFlags = audio::kModuleCalcLen | audio::kModuleLoop | audio::kModuleRamps;

class Modules : public OfflineAudio {
  protected:
    void SetUp() override {
        OfflineAudio::SetUp();
        path = tempPath("sync.mod");
        ASSERT_TRUE(writeMod(syncSong(), path));
    }
    std::string path;
};

// Loudness of the left channel over frames [from, to).
double rms(const std::vector<std::int16_t>& mixed, int from, int to) {
    double sum = 0;
    for (int n = from; n < to; ++n) {
        sum += static_cast<double>(mixed[2 * n]) * mixed[2 * n];
    }
    return std::sqrt(sum / (to - from));
}

// The loudness of row `row` of the mix (counted from frame 0), away from its edges.
double rowLoudness(const std::vector<std::int16_t>& mixed, int row) {
    return rms(mixed, row * kSyncRowFrames + 500, (row + 1) * kSyncRowFrames - 500);
}

TEST_F(Modules, StartsAtTheRowOfTheStartSecondAndLoops) {
    const audio::Handle module = audio::loadModule(path, 0, 0, kPlayerFlags);
    ASSERT_NE(module, 0u) << audio::errorCode();
    // 30 s is row 250 (of 256), at 0.12 s a row; its start lies exactly on the second.
    ASSERT_TRUE(audio::setPosition(module, audio::modulePositionSeconds(30)));
    EXPECT_EQ(audio::position(module), 30u * 176400);
    ASSERT_TRUE(audio::playModule(module));
    const std::vector<std::int16_t> mixed = mixFrames(12 * kSyncRowFrames);

    // Rows 250 to 255, then rows 0 to 5 again: each as loud as its volume says.
    const double unit = rowLoudness(mixed, 0) / syncRowVolume(250);
    ASSERT_GT(unit, 0);
    for (int i = 0; i < 12; ++i) {
        const int row = (250 + i) % kSyncRows;
        EXPECT_NEAR(rowLoudness(mixed, i) / unit, syncRowVolume(row), 1.0) << "row " << row;
    }
}

TEST_F(Modules, SongWithoutTheLoopFlagEnds) {
    const audio::Handle module = audio::loadModule(path, 0, 0, audio::kModuleRamps);
    ASSERT_TRUE(audio::setPosition(module, audio::modulePositionSeconds(30)));
    ASSERT_TRUE(audio::playModule(module));
    const std::vector<std::int16_t> mixed = mixFrames(10 * kSyncRowFrames);
    EXPECT_GT(rowLoudness(mixed, 5), 0);
    // libopenmpt lets the last notes ring for a tenth of a second.
    EXPECT_EQ(rms(mixed, 6 * kSyncRowFrames + 44100 / 5, 10 * kSyncRowFrames), 0);
}

TEST_F(Modules, PositionsByOrderAndRowAndPastTheEnd) {
    const audio::Handle module = audio::loadModule(path, 0, 0, kPlayerFlags);
    // Order 2, row 10: row 138 of the song.
    ASSERT_TRUE(audio::setPosition(module, 2 | (10 << 16)));
    EXPECT_EQ(audio::position(module), 138u * kSyncRowFrames * 4);
    // 10 s lies within row 83: the position is 10 s all the same.
    ASSERT_TRUE(audio::setPosition(module, audio::modulePositionSeconds(10)));
    EXPECT_EQ(audio::position(module), 10u * 176400);
    EXPECT_FALSE(audio::setPosition(module, audio::modulePositionSeconds(31)));
    EXPECT_EQ(audio::errorCode(), audio::kErrorPosition);
    EXPECT_FALSE(audio::setPosition(module, 9));
    EXPECT_EQ(audio::errorCode(), audio::kErrorPosition);
    for (const double seconds : {-1.0, 30.8, 1e300, std::nan("")}) {
        EXPECT_FALSE(audio::setPositionSeconds(module, seconds)) << seconds;
        EXPECT_EQ(audio::errorCode(), audio::kErrorPosition);
    }
    EXPECT_EQ(audio::position(module), 10u * 176400);
}

// The frame shift of `part` against `whole` from frame `at` on, within +-range.
int bestShift(const std::vector<std::int16_t>& whole, int at, const std::vector<std::int16_t>& part,
              int range) {
    int best = 0;
    double bestProduct = -1;
    for (int shift = -range; shift <= range; ++shift) {
        double product = 0;
        for (std::size_t n = 0; n < part.size() / 2; ++n) {
            product += static_cast<double>(part[2 * n]) * whole[2 * (at + shift + n)];
        }
        if (product > bestProduct) {
            bestProduct = product;
            best = shift;
        }
    }
    return best;
}

TEST_F(Modules, StartInsideAHeldNoteSoundsAsAContinuousPlayThere) {
    const std::string held = tempPath("held.mod");
    ASSERT_TRUE(writeMod(heldNoteSong(), held));
    const audio::Handle module = audio::loadModule(held, 0, 0, kPlayerFlags);
    ASSERT_NE(module, 0u) << audio::errorCode();
    ASSERT_TRUE(audio::playModule(module));
    const std::vector<std::int16_t> continuous = mixFrames(5 * 44100);

    // 4 s lies inside row 33 of the note begun on row 0, a third of a row from its start.
    for (const double seconds : {4.0, 4.0 + 1.0 / 44100, 3.96}) {
        SCOPED_TRACE(seconds);
        ASSERT_TRUE(audio::setPositionSeconds(module, seconds));
        const int at = static_cast<int>(std::lround(seconds * 44100));
        EXPECT_EQ(audio::position(module), static_cast<std::uint64_t>(at) * 4);
        const std::vector<std::int16_t> started = mixFrames(44100 / 2);
        EXPECT_GT(rms(started, 0, 44100 / 2), 1000) << "the note is not heard";
        EXPECT_EQ(bestShift(continuous, at, started, 200), 0);
        int worst = 0;
        for (std::size_t i = 0; i < started.size(); ++i) {
            worst = std::max(worst, std::abs(started[i] - continuous[2 * at + i]));
        }
        EXPECT_LE(worst, 1);
    }
}

TEST_F(Modules, TuneIsHeardForItsLength) {
    const std::string tune = tempPath("tune.mod");
    ASSERT_TRUE(writeMod(tuneSong(), tune));
    const audio::Handle module = audio::loadModule(tune, 0, 0, audio::kModuleRamps);
    ASSERT_NE(module, 0u) << audio::errorCode();
    ASSERT_TRUE(audio::playModule(module));
    const int length = static_cast<int>(kTuneSeconds * 44100);
    const std::vector<std::int16_t> mixed = mixFrames(length + 44100);
    for (int second = 0; second + 1 < kTuneSeconds; ++second) {
        EXPECT_GT(rms(mixed, second * 44100, (second + 1) * 44100), 1000) << "second " << second;
    }
    EXPECT_EQ(rms(mixed, length + 44100 / 2, length + 44100), 0);
}

TEST_F(Modules, ModulesAreNoStreams) {
    EXPECT_EQ(audio::createStream(path, 0, 0, audio::kStreamExactPosition), 0u);
    EXPECT_EQ(audio::errorCode(), audio::kErrorFileForm);
}

// Real files from elsewhere: every module opens as a module, every stream as a stream; each
// takes a position and is heard from its start (but libopenmpt's own test modules, some of
// which are silent).
TEST_F(Modules, CorpusFilesOpenAsTheirKind) {
    const std::filesystem::path folder = std::filesystem::path(NUPPELIKO_CORPUS) / "music";
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no corpus at " << folder;
    }
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const std::string file = entry.path().string();
        SCOPED_TRACE(file);
        const bool isStream = entry.path().parent_path().filename() == "stream";
        audio::free();
        ASSERT_TRUE(audio::init(audio::kDefaultDevice, 44100, 0));
        audio::Handle channel = audio::createStream(file, 0, 0, 0);
        EXPECT_EQ(channel != 0, isStream) << audio::errorCode();
        if (channel) {
            EXPECT_TRUE(audio::setPosition(channel, 176400 / 2));
            EXPECT_TRUE(audio::playStream(channel, true, audio::kSampleLoop));
        } else {
            channel = audio::loadModule(file, 0, 0, kPlayerFlags);
            ASSERT_NE(channel, 0u) << audio::errorCode();
            EXPECT_TRUE(audio::setPosition(channel, audio::modulePositionSeconds(1)));
            EXPECT_TRUE(audio::setPosition(channel, audio::modulePositionSeconds(0)));
            EXPECT_TRUE(audio::playModule(channel));
        }
        const std::vector<std::int16_t> mixed = mixFrames(2 * 44100);
        if (entry.path().filename().string().rfind("openmpt-test", 0) != 0) {
            EXPECT_GT(rms(mixed, 0, 2 * 44100), 10);
        }
        ++files;
    }
    EXPECT_GT(files, 10);
}

}  // namespace
