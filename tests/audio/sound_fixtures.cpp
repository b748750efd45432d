/*
 * Supplies the audio tests with known sound, temporary files and an offline library. The sound is
 * a formula of time and channel: files are written from it and the mix is compared with it sample
 * for sample, which works only while both sides round through quantized. The output must be
 * configured before init, as the offline fixture does.
 */
#include "sound_fixtures.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/audio.h"
#include "platform/audio/config.h"
#include "platform/audio/offline.h"
#include "platform/audio/sound_file.h"
#include "support/headless.h"

namespace sound_fixtures {

// Depends on nothing but its arguments, so a test can work out the sound at any second. The
// channels have different tones, which shows up a swap, and the peaks stay within 0.5 and 0.45, so
// nothing clips.
double pattern(double t, int channel) {
    constexpr double kTwoPi = 6.283185307179586;
    if (channel == 0) {
        return 0.3 * std::sin(kTwoPi * 220.0 * t) + 0.2 * std::sin(kTwoPi * 331.3 * t);
    }
    return 0.25 * std::sin(kTwoPi * 277.1 * t) + 0.2 * std::sin(kTwoPi * 123.4 * t);
}

// Expects values from -1 to 1; 0.5 gives 16384, as lround rounds halves away from zero.
std::int16_t quantized(double value) {
    return static_cast<std::int16_t>(std::lround(value * 32767.0));
}

namespace {

// This process's folder, removed when the process ends (std::exit included).
struct TempFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("nuppeliko-audio-test-" + std::to_string(getpid()));
    // The error code overload keeps a failed removal from throwing out of a destructor.
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

std::string tempPath(const std::string& name) {
    // Made on the first call and shared by all later ones, so the same name gives the same path.
    // The process id keeps test programs running side by side apart.
    static TempFolder folder;
    std::filesystem::create_directories(folder.path);
    return (folder.path / name).string();
}

// A failed assertion leaves only this function; the calling test goes on.
void writePattern(const std::string& path, int rate, int channels, double seconds) {
    audio::SoundFileWriter file;
    std::string error;
    ASSERT_TRUE(file.open(path, rate, channels, error)) << error;
    const auto total = static_cast<long>(std::lround(seconds * rate));
    // Room for 4096 frames of at most two channels.
    std::vector<std::int16_t> block(2 * 4096);
    for (long done = 0; done < total;) {
        // The last block is shorter: 44100 frames are ten blocks and 3140 more.
        const int n = static_cast<int>(std::min<long>(4096, total - done));
        for (int i = 0; i < n; ++i) {
            // Time comes from the frame's number in the whole file, so no error adds up over the
            // blocks.
            const double t = static_cast<double>(done + i) / rate;
            for (int c = 0; c < channels; ++c) {
                block[i * channels + c] = quantized(pattern(t, c));
            }
        }
        ASSERT_TRUE(file.write(block.data(), n));
        done += n;
    }
    ASSERT_TRUE(file.close());
}

void writeSamples(const std::string& path, int rate, int channels,
                  const std::vector<std::int16_t>& samples) {
    audio::SoundFileWriter file;
    std::string error;
    ASSERT_TRUE(file.open(path, rate, channels, error)) << error;
    // The samples are interleaved, so their number has to be a multiple of the channels.
    ASSERT_TRUE(file.write(samples.data(), static_cast<int>(samples.size()) / channels));
    ASSERT_TRUE(file.close());
}

void writeConstant(const std::string& path, int rate, int channels, int frames,
                   std::int16_t value) {
    writeSamples(path, rate, channels,
                 std::vector<std::int16_t>(static_cast<std::size_t>(frames) * channels, value));
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Returns two samples a frame, left first. Each call takes the next stretch of the mix, so calls
// in a row continue one another.
std::vector<std::int16_t> mixFrames(int frames) {
    std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
    audio::mix(out.data(), frames);
    return out;
}

void useOutput(audio::Output output) {
    audio::Config config;
    config.output = output;
    audio::configure(config);
}

void OfflineAudio::SetUp() {
    testing_support::startHeadlessPlatform();
    useOutput(audio::Output::Offline);
    ASSERT_TRUE(audio::init(audio::kDefaultDevice, 44100, 0)) << audio::errorCode();
}

void OfflineAudio::TearDown() {
    audio::free();
}

}  // namespace sound_fixtures
