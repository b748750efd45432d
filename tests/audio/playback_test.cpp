// Playback through a real SDL audio device, with the drivers that need no sound card: "dummy"
// consumes the mix at the pace of a device, "disk" writes what it consumes to a file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "app/demo.h"
#include "app/music_player.h"
#include "core/timer.h"
#include "platform/audio/audio.h"
#include "platform/audio/config.h"
#include "sound_fixtures.h"
#include "support/headless.h"

namespace {

using namespace sound_fixtures;

class Playback : public testing::Test {
  protected:
    void SetUp() override { testing_support::startHeadlessPlatform(); }
    void TearDown() override {
        audio::free();
        useOutput(audio::Output::Offline);
    }

    static void useDriver(const char* driver) {
        audio::Config config;
        config.output = audio::Output::Device;
        config.driver = driver;
        audio::configure(config);
    }

    // Draws frames until the device has taken `frames` frames of the mix, or 10 s have passed.
    static void drawUntilMixed(Demo& demo, std::uint64_t frames) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (audio::mixedFrames() < frames && std::chrono::steady_clock::now() < deadline) {
            demo.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

TEST_F(Playback, DummyDeviceConsumesTheMusicWhileFramesAreDrawn) {
    useDriver("dummy");
    const std::string path = tempPath("playback.wav");
    writePattern(path, 44100, 2, 3);
    Demo demo;
    demo.loadMusic(path);
    ASSERT_NE(demo.music, nullptr);
    demo.timer.start();
    demo.music->play();
    drawUntilMixed(demo, 44100 / 2);
    EXPECT_GE(audio::mixedFrames(), 44100u / 2);
    EXPECT_GT(audio::position(demo.music->stream), 0u);
}

TEST_F(Playback, DiskDeviceWritesTheMusicFromTheStartSecond) {
    const std::string raw = tempPath("device.raw");
    // Set for this case only, however it ends.
    struct DiskFileVariable {
        explicit DiskFileVariable(const std::string& path) {
            setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        }
        ~DiskFileVariable() { unsetenv("SDL_DISKAUDIOFILE"); }
    } variable(raw);
    useDriver("disk");
    const std::string path = tempPath("disk.wav");
    writePattern(path, 44100, 2, 31);
    Demo demo;
    demo.startTime = 30;
    demo.loadMusic(path);
    ASSERT_NE(demo.music, nullptr);
    demo.music->play();
    drawUntilMixed(demo, 44100 / 4);
    demo.music.reset();  // closes the device, and with it the file

    std::ifstream in(raw, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    // Silence until play(), then the file from 30 s on, sample for sample. The file's own
    // first frames there may be silent too: line up the first sound of both.
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0) {
        ++first;
    }
    std::size_t silentInFile = 0;
    while (quantized(pattern(30.0 + silentInFile / 44100.0, 0)) == 0 &&
           quantized(pattern(30.0 + silentInFile / 44100.0, 1)) == 0) {
        ++silentInFile;
    }
    ASSERT_LT(first, samples.size()) << "the device wrote only silence";
    first = first / 2 * 2;
    ASSERT_GE(first, 2 * silentInFile) << "sound came before the start second's first sound";
    first -= 2 * silentInFile;
    ASSERT_LE(first + 2 * 4096, samples.size()) << "the device wrote too little";
    for (int n = 0; n < 4096; ++n) {
        const double t = 30.0 + n / 44100.0;
        ASSERT_EQ(samples[first + 2 * n], quantized(pattern(t, 0))) << "frame " << n;
        ASSERT_EQ(samples[first + 2 * n + 1], quantized(pattern(t, 1))) << "frame " << n;
    }
}

}  // namespace
