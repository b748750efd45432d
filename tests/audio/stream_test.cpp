/*
 * Plays generated sound files through the offline library and compares the mix with the formula
 * the files were written from. A playing test writes a file, opens it with createStream, may move
 * it with setPosition, starts it with playStream and pulls frames with mixFrames. Because frames
 * are pulled and not played in real time, the position after a pull can be checked to the byte.
 * Lossless material at 44100 Hz is held to exact equality, while resampled or lossy material gets
 * a tolerance and a check for shift. The library is global state, so loops that play one file
 * after another call free and init between cases.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/audio.h"
#include "sound_fixtures.h"
#include "support/headless.h"

namespace {

using namespace sound_fixtures;

// Positions count bytes of the mix, 44100 frames x 2 channels x 2 bytes, whatever the file's own
// rate and channels. Half of this value is therefore 0.5 s even in a 22050 Hz mono file.
constexpr std::uint64_t kBytesPerSecond = 176400;

class Streams : public OfflineAudio {};

// The largest difference between the mix and the pattern from `seconds` on, in 16-bit steps.
int worstError(const std::vector<std::int16_t>& mixed, double seconds, int sourceChannels) {
    // The samples are interleaved, so frame n is the pair at 2n and 2n + 1 and lies at `seconds` +
    // n / 44100. A mono source is compared with channel 0 on both sides. Since the pattern is
    // quantized as in the file, a result of 0 means equality in every sample.
    int worst = 0;
    for (std::size_t n = 0; n < mixed.size() / 2; ++n) {
        const double t = seconds + static_cast<double>(n) / 44100.0;
        for (int c = 0; c < 2; ++c) {
            const int expected = quantized(pattern(t, sourceChannels == 1 ? 0 : c));
            worst = std::max(worst, std::abs(mixed[2 * n + c] - expected));
        }
    }
    return worst;
}

// The root-mean-square difference between the mix and the pattern at `seconds` shifted by `lag`
// frames, in 16-bit steps.
double rmsError(const std::vector<std::int16_t>& mixed, double seconds, int lag) {
    // The pattern is left unrounded here, so even a perfect mix gives a small error from 16-bit
    // rounding. The mix must not be empty, or the mean would divide zero by zero.
    double sum = 0;
    for (std::size_t n = 0; n < mixed.size() / 2; ++n) {
        // n becomes an int before the lag is added, because a negative lag added to an unsigned
        // size_t would wrap to a huge number.
        const double t = seconds + static_cast<double>(static_cast<int>(n) + lag) / 44100.0;
        for (int c = 0; c < 2; ++c) {
            const double d = mixed[2 * n + c] - pattern(t, c) * 32767.0;
            sum += d * d;
        }
    }
    // The size counts the samples of both channels, which is also the number of squares summed.
    return std::sqrt(sum / static_cast<double>(mixed.size()));
}

// The shift of the mix against the pattern, in frames, within +-range.
int bestLag(const std::vector<std::int16_t>& mixed, double seconds, int range) {
    // Starting from 0 with a strict comparison keeps 0 on a tie, so another lag wins only by a
    // smaller error. A positive result means the mix is ahead: its frame n holds what the pattern
    // has at n + lag. A range of 40 tries 81 shifts.
    int best = 0;
    for (int lag = -range; lag <= range; ++lag) {
        if (rmsError(mixed, seconds, lag) < rmsError(mixed, seconds, best)) {
            best = lag;
        }
    }
    return best;
}

TEST_F(Streams, StartThirtySecondsIntoTheFile) {
    // Lossless files at 44100 Hz come out sample for sample. The others must not be shifted by
    // a single frame, and may differ by the codec's or the resampler's error (in 16-bit steps).
    struct Case {
        const char* name;
        int rate;
        int channels;
        // Zero also selects the test: it asks for equality through worstError, anything above it
        // for zero lag and a bounded RMS error.
        double rmsTolerance;
    } cases[] = {
        {"plain.wav", 44100, 2, 0},  {"plain.flac", 44100, 2, 0},  {"high.wav", 48000, 2, 2},
        {"high.flac", 96000, 2, 2},  {"lossy.mp3", 44100, 2, 150}, {"lossy.ogg", 44100, 2, 150},
        {"high.ogg", 48000, 2, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tempPath(c.name);
        // The half second after the start point is 22050 frames, so the 4096 frames pulled below
        // stay clear of the end and the loop flag has no part in the result.
        writePattern(path, c.rate, c.channels, 30.5);
        const audio::Handle stream = audio::createStream(path, 0, 0, audio::kStreamExactPosition);
        ASSERT_NE(stream, 0u) << audio::errorCode();
        ASSERT_TRUE(audio::setPosition(stream, 30 * kBytesPerSecond));
        EXPECT_EQ(audio::position(stream), 30 * kBytesPerSecond);
        ASSERT_TRUE(audio::playStream(stream, false, audio::kSampleLoop));
        const std::vector<std::int16_t> mixed = mixFrames(4096);
        if (c.rmsTolerance == 0) {
            EXPECT_EQ(worstError(mixed, 30.0, c.channels), 0);
        } else {
            // The lag is checked on its own because a shift of one frame could still stay within
            // the wide tolerance of the lossy files.
            EXPECT_EQ(bestLag(mixed, 30.0, 40), 0);
            EXPECT_LE(rmsError(mixed, 30.0, 0), c.rmsTolerance);
        }
        // A frame of the mix is 4 bytes, so the position moves by 4096 x 4 = 16384 bytes for each
        // file, also for those at 48000 or 96000 Hz.
        EXPECT_EQ(audio::position(stream), 30 * kBytesPerSecond + 4096 * 4);
        // The looping stream would otherwise sound on into the next case's mix. The order matters
        // too, as init refuses a library that is already initialised.
        audio::free();
        ASSERT_TRUE(audio::init(audio::kDefaultDevice, 44100, 0));
    }
}

// The start at 88200 bytes is 0.5 s, where the file itself has reached frame 11025. Every second
// output frame lies between two file frames, hence the allowance of 4 steps.
TEST_F(Streams, MonoIsHeardOnBothSides) {
    const std::string path = tempPath("mono.wav");
    writePattern(path, 22050, 1, 1);
    const audio::Handle stream = audio::createStream(path, 0, 0, 0);
    ASSERT_TRUE(audio::setPosition(stream, kBytesPerSecond / 2));
    ASSERT_TRUE(audio::playStream(stream, false, 0));
    EXPECT_LE(worstError(mixFrames(2000), 0.5, 1), 4);
}

// Both channels are compared frame by frame across the two seams, at frames 88200 and 176400, so a
// dropped, doubled or silent frame there fails with its number.
TEST_F(Streams, LoopingStreamStartsAgainFromItsBeginning) {
    const std::string path = tempPath("two-seconds.wav");
    writePattern(path, 44100, 2, 2);
    const audio::Handle stream = audio::createStream(path, 0, 0, 0);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(audio::playStream(stream, false, audio::kSampleLoop));
    const std::vector<std::int16_t> mixed = mixFrames(5 * 44100);
    for (int n = 0; n < 5 * 44100; ++n) {
        const double t = static_cast<double>(n % (2 * 44100)) / 44100.0;
        ASSERT_EQ(mixed[2 * n], quantized(pattern(t, 0))) << "frame " << n;
        ASSERT_EQ(mixed[2 * n + 1], quantized(pattern(t, 1))) << "frame " << n;
    }
    // The position is the place within the file and not the total played, so it starts again from
    // 0 at each pass.
    EXPECT_EQ(audio::position(stream), static_cast<std::uint64_t>(44100) * 4);  // 5 s = 2 + 2 + 1
}

// A file of whole cosine periods loops without a seam of its own, at full swing where it ends
// and starts. Played at another rate and looped it must sound as the same cosine going on,
// the seam as smooth as any other place.
TEST_F(Streams, ResampledLoopHasNoStepAtTheSeam) {
    // `periods` is a whole number over `frames`, so the cosine arrives back at its starting phase
    // exactly where the file ends. The first case gives about 440.7 Hz: 200 x 22050 / 10007.
    struct Case {
        int rate;
        int frames;
        int periods;
    } cases[] = {{22050, 10007, 200}, {48000, 12345, 123}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        constexpr double kTwoPi = 6.283185307179586;
        const double frequency = static_cast<double>(c.periods) * c.rate / c.frames;
        std::vector<std::int16_t> samples;
        for (int n = 0; n < c.frames; ++n) {
            const double value = 0.5 * std::cos(kTwoPi * c.periods * n / c.frames);
            samples.push_back(quantized(value));
            // The right channel is the left one negated, so a channel that is swapped, delayed or
            // treated differently at the seam breaks the mirror check below.
            samples.push_back(quantized(-value));
        }
        const std::string path = tempPath("loop-" + std::to_string(c.rate) + ".wav");
        writeSamples(path, c.rate, 2, samples);
        const audio::Handle stream = audio::createStream(path, 0, 0, 0);
        ASSERT_NE(stream, 0u) << audio::errorCode();
        ASSERT_TRUE(audio::playStream(stream, false, audio::kSampleLoop));

        // Two passes and a half: the seams fall between output frames.
        const double pass = static_cast<double>(c.frames) * 44100 / c.rate;
        // For 12345 frames at 48000 Hz a pass is 11341.97 output frames, so total is 28354 and the
        // seams lie near 11341.97 and 22683.94.
        const int total = static_cast<int>(2.5 * pass);
        const std::vector<std::int16_t> mixed = mixFrames(total);
        // Inside this loop the name hides the function worstError, which compares with the pattern
        // and not with this cosine.
        int worstError = 0;
        int worstStep = 0;
        int worstSeamStep = 0;
        // From the third frame on: before the first there is silence, not the file's end.
        for (int n = 3; n < total; ++n) {
            // The expected value runs on without wrapping at the seam, which is right only because
            // the file holds whole periods.
            const int expected = quantized(0.5 * std::cos(kTwoPi * frequency * n / 44100));
            worstError = std::max(worstError, std::abs(mixed[2 * n] - expected));
            ASSERT_EQ(mixed[2 * n], -mixed[2 * n + 1]) << "frame " << n;
            const int step = std::abs(mixed[2 * n] - mixed[2 * n - 2]);
            const double fromSeam = std::fmod(n, pass);
            // Steps within 3 frames on either side of a seam are kept apart from the rest. The
            // first n is 3, which no longer counts as near a seam, so the start of playing does
            // not enter the seam figure.
            int& worst = fromSeam < 3 || fromSeam > pass - 3 ? worstSeamStep : worstStep;
            worst = std::max(worst, step);
        }
        EXPECT_LE(worstError, 16);
        // The ordinary steps serve as the measure, so no fixed limit is needed for each frequency:
        // a click would make the seam's step the larger one.
        EXPECT_LE(worstSeamStep, worstStep);
        // After two and a half passes the position must still lie within one pass, with one frame
        // of 4 bytes allowed for rounding.
        EXPECT_LT(audio::position(stream), static_cast<std::uint64_t>(pass * 4 + 4));

        // A move while it plays lands as exactly as a start.
        ASSERT_TRUE(audio::setPositionSeconds(stream, 0.1));
        // The first frame pulled after the move must already be the one at 0.1 s, with nothing
        // left over from the old place.
        const std::vector<std::int16_t> moved = mixFrames(1000);
        for (int n = 0; n < 1000; ++n) {
            const double t = 0.1 + n / 44100.0;
            ASSERT_NEAR(moved[2 * n], quantized(0.5 * std::cos(kTwoPi * frequency * t)), 16)
                << "frame " << n;
        }
        audio::free();
        ASSERT_TRUE(audio::init(audio::kDefaultDevice, 44100, 0));
    }
}

// Half a second is 22050 frames, so frame 22049 is the last with sound and must still be exact.
// The silence has to begin at the very next one.
TEST_F(Streams, WithoutTheLoopFlagSilenceFollowsTheEnd) {
    const std::string path = tempPath("short.wav");
    writePattern(path, 44100, 2, 0.5);
    const audio::Handle stream = audio::createStream(path, 0, 0, 0);
    ASSERT_TRUE(audio::playStream(stream, false, 0));
    const std::vector<std::int16_t> mixed = mixFrames(44100);
    EXPECT_EQ(mixed[2 * 22049], quantized(pattern(22049 / 44100.0, 0)));
    for (int n = 22050; n < 44100; ++n) {
        ASSERT_EQ(mixed[2 * n], 0) << "frame " << n;
    }
}

TEST_F(Streams, ResampledStreamKeepsItsTail) {
    // One second at 48 kHz is 44100 frames here, every one of them heard.
    const std::string path = tempPath("constant-48k.wav");
    writeConstant(path, 48000, 2, 48000, 16384);
    const audio::Handle stream = audio::createStream(path, 0, 0, 0);
    ASSERT_TRUE(audio::playStream(stream, false, 0));
    const std::vector<std::int16_t> mixed = mixFrames(44100 + 100);
    // Frames 0, 44098 and 44099 are not checked, since resampling next to the file's edges may
    // blend in the silence outside it.
    for (int n = 1; n < 44100 - 2; ++n) {
        ASSERT_NEAR(mixed[2 * n], 16384, 1) << "frame " << n;
    }
    // No remainder of the resampling may spill past the nominal length either.
    for (int n = 44100; n < 44100 + 100; ++n) {
        ASSERT_EQ(mixed[2 * n], 0) << "frame " << n;
    }
}

TEST_F(Streams, StreamFromAPartOfAFile) {
    const std::string inner = tempPath("inner.wav");
    writePattern(inner, 44100, 2, 1);
    std::ifstream in(inner, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string outer = tempPath("outer.bin");
    // Foreign bytes on both sides make the offset and the length count: the sound file begins at
    // byte 100 and another 50 bytes follow it.
    writeText(outer, std::string(100, 'x') + bytes + std::string(50, 'y'));

    const audio::Handle stream = audio::createStream(outer, 100, bytes.size(), 0);
    ASSERT_NE(stream, 0u) << audio::errorCode();
    ASSERT_TRUE(audio::playStream(stream, false, 0));
    EXPECT_EQ(worstError(mixFrames(1000), 0.0, 2), 0);
    // The outer file has 150 bytes more than the inner one, so offset 100 plus this length ends
    // exactly one byte beyond it.
    EXPECT_EQ(audio::createStream(outer, 100, bytes.size() + 51, 0), 0u);
    EXPECT_EQ(audio::errorCode(), audio::kErrorIllParam);
}

TEST_F(Streams, PositionPastTheEndIsRefusedAndChangesNothing) {
    // The second rate runs the same refusals on a stream that is resampled.
    for (const int rate : {44100, 192000}) {
        SCOPED_TRACE(rate);
        const std::string path = tempPath("two-" + std::to_string(rate) + ".wav");
        writePattern(path, rate, 2, 2);
        const audio::Handle stream = audio::createStream(path, 0, 0, 0);
        // A valid move to 1 s comes first, so that a refused one has a position to leave unchanged
        // that is not simply the start.
        ASSERT_TRUE(audio::setPosition(stream, kBytesPerSecond));
        // The largest start second a script can give, in bytes and in seconds, and before 0.
        for (const std::uint64_t position :
             {30 * kBytesPerSecond, static_cast<std::uint64_t>(-176400),
              std::uint64_t{2147483647} * kBytesPerSecond, ~std::uint64_t{0}}) {
            // A start second of -1 arrives as -176400 converted to unsigned, a value just below
            // 2^64, so it has to be refused as too large and not as negative.
            EXPECT_FALSE(audio::setPosition(stream, position));
            EXPECT_EQ(audio::errorCode(), audio::kErrorPosition);
        }
        // 1e300 is beyond any 64-bit byte count, and NaN makes every ordered comparison false, so
        // a plain "greater than the length" test would not catch it.
        for (const double seconds : {2147483647.0, -1.0, 1e300, std::nan("")}) {
            EXPECT_FALSE(audio::setPositionSeconds(stream, seconds));
            EXPECT_EQ(audio::errorCode(), audio::kErrorPosition);
        }
        // Both the reported position and the sound that follows are checked, since either could
        // have moved alone.
        EXPECT_EQ(audio::position(stream), kBytesPerSecond);
        ASSERT_TRUE(audio::playStream(stream, false, 0));
        const std::vector<std::int16_t> mixed = mixFrames(1000);
        if (rate == 44100) {
            EXPECT_EQ(worstError(mixed, 1.0, 2), 0);
        } else {
            EXPECT_EQ(bestLag(mixed, 1.0, 40), 0);
        }
        audio::free();
        ASSERT_TRUE(audio::init(audio::kDefaultDevice, 44100, 0));
    }
}

// A 16-bit stereo WAV file of 1000 silent frames whose header states `rate`.
std::string wavStating(std::uint32_t rate) {
    std::string bytes;
    // Appends the low `size` bytes of a number, lowest first, as WAV stores them: 16 in 4 bytes
    // becomes 10 00 00 00 in hex.
    auto add = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<char>(value >> (8 * i)));
        }
    };
    bytes += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus 1000 frames of 4 bytes.
    add(36 + 4000, 4);
    bytes += "WAVEfmt ";
    add(16, 4);
    add(1, 2);  // PCM
    add(2, 2);
    add(rate, 4);
    // Bytes per second. At the largest rate used, 1000000000, this is 4000000000, which still fits
    // in 32 bits.
    add(rate * 4, 4);
    add(4, 2);
    add(16, 2);
    bytes += "data";
    add(4000, 4);
    return bytes + std::string(4000, '\0');
}

TEST_F(Streams, FilesThatAreNoStream) {
    const std::string text = tempPath("notes.txt");
    writeText(text, "This is no sound file at all.\n");
    const std::string empty = tempPath("empty.wav");
    writeText(empty, "");
    const std::string fifo = tempPath("fifo.ogg");
    // Opening a FIFO for reading normally waits for a writer and none exists here, so the file
    // type has to be found out without such a wait.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = tempPath("folder.mod");
    std::filesystem::create_directories(folder);
    const std::string fast = tempPath("gigahertz.wav");
    writeText(fast, wavStating(1000000000));
    const std::string slow = tempPath("ten-hertz.wav");
    writeText(slow, wavStating(10));
    const std::string ogg = tempPath("whole.ogg");
    writePattern(ogg, 44100, 2, 1);
    std::ifstream in(ogg, std::ios::binary);
    const std::string cut = tempPath("cut.ogg");
    // 200 bytes keep the Ogg beginning but not the complete Vorbis headers, so the file looks
    // right at first and fails while it is being opened.
    writeText(cut, std::string((std::istreambuf_iterator<char>(in)), {}).substr(0, 200));
    struct Case {
        std::string path;
        // The same code is expected from createStream and loadModule; only the reasons differ.
        int error;
        const char* streamReason;  // why it is no stream, and why no module (patterns)
        const char* moduleReason;
    } cases[] = {
        {tempPath("missing.wav"), audio::kErrorFileOpen, "No such file", "No such file"},
        {text, audio::kErrorFileForm, "libsndfile: ", "libopenmpt: "},
        {empty, audio::kErrorFileForm, "libsndfile: ", "libopenmpt: "},
        {fifo, audio::kErrorFileOpen, "not a regular file", "not a regular file"},
        {folder, audio::kErrorFileOpen, "Is a directory", "Is a directory"},
        {fast, audio::kErrorFileForm, "1000000000 Hz, which no stream has", "libopenmpt: "},
        {slow, audio::kErrorFileForm, "10 Hz, which no stream has", "libopenmpt: "},
        {cut, audio::kErrorFileForm, "lib(sndfile|vorbisfile): ", "libopenmpt: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(audio::createStream(c.path, 0, 0, audio::kStreamExactPosition), 0u);
        EXPECT_EQ(audio::errorCode(), c.error);
        // The reasons are matched as patterns, as the wording after a library's name is its own.
        // For the cut file either decoding library may be the one that reports.
        EXPECT_THAT(audio::errorReason(), testing::ContainsRegex(c.streamReason));
        EXPECT_EQ(audio::loadModule(c.path, 0, 0, audio::kModuleLoop), 0u);
        EXPECT_EQ(audio::errorCode(), c.error);
        EXPECT_THAT(audio::errorReason(), testing::ContainsRegex(c.moduleReason));
    }
    // After all the failures, a good file must open and leave the reason empty, so no stale text
    // remains from the last error.
    EXPECT_NE(audio::createStream(ogg, 0, 0, 0), 0u);
    EXPECT_EQ(audio::errorReason(), "");
}

// With the loop flag, going back to the beginning of an empty file never yields a frame, so a
// mixer that simply retried would not return. The 1000 frames must come back as 2000 zero samples.
TEST_F(Streams, SilentStreamWithNoFramesNeverHangsTheMix) {
    const std::string path = tempPath("no-frames.wav");
    writeConstant(path, 44100, 2, 0, 0);
    const audio::Handle stream = audio::createStream(path, 0, 0, 0);
    ASSERT_NE(stream, 0u) << audio::errorCode();
    ASSERT_TRUE(audio::playStream(stream, false, audio::kSampleLoop));
    const std::vector<std::int16_t> mixed = mixFrames(1000);
    EXPECT_EQ(std::count(mixed.begin(), mixed.end(), 0), 2000);
}

// A plain TEST, because the OfflineAudio fixture would have initialised the library already.
TEST(AudioLibrary, CallsNeedASuccessfulInit) {
    testing_support::startHeadlessPlatform();
    useOutput(audio::Output::Offline);
    // The file does not exist, yet the error is the missing init: the library's state is checked
    // before the path.
    EXPECT_EQ(audio::createStream(tempPath("any.wav"), 0, 0, 0), 0u);
    EXPECT_EQ(audio::errorCode(), audio::kErrorInit);
    EXPECT_FALSE(audio::start());
    EXPECT_EQ(audio::errorCode(), audio::kErrorInit);

    EXPECT_FALSE(audio::init(audio::kDefaultDevice, 22050, 0));
    EXPECT_EQ(audio::errorCode(), audio::kErrorFormat);
    EXPECT_FALSE(audio::init(3, 44100, 0));
    EXPECT_EQ(audio::errorCode(), audio::kErrorDevice);
    // The two refused calls before this one must leave the library uninitialised, or this init
    // would fail as a second one.
    ASSERT_TRUE(audio::init(audio::kDefaultDevice, 44100, 0));
    EXPECT_FALSE(audio::init(audio::kDefaultDevice, 44100, 0));
    EXPECT_EQ(audio::errorCode(), audio::kErrorAlready);
    EXPECT_FALSE(audio::playStream(12345, false, 0));
    EXPECT_EQ(audio::errorCode(), audio::kErrorHandle);
    // Without this the next init would stop at kErrorAlready and never reach the output.
    audio::free();

    useOutput(audio::Output::Unavailable);
    EXPECT_FALSE(audio::init(audio::kDefaultDevice, 44100, 0));
    EXPECT_EQ(audio::errorCode(), audio::kErrorDriver);
    // The configuration outlives the test, so the output is put back for whatever runs next in the
    // same process.
    useOutput(audio::Output::Offline);
}

}  // namespace
