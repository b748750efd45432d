// The bundled production (with the overlay switched on) built, played and destroyed twice in one
// process: the second time draws the same pictures and makes the same allocations, and each
// teardown gives back everything the build took.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "app/demo.h"
#include "app/startup.h"
#include "platform/gfx/backend.h"
#include "platform/os/clock.h"
#include "platform/os/window.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

constexpr double kTimes[] = {1.5, 4.0, 12.0, 20.0};  // seconds: images, then the scene
constexpr std::size_t kFrames = std::size(kTimes);

struct Play {
    bool started = false;
    std::uint64_t pictures[kFrames] = {};  // a hash of each frame's every pixel
    bool drawn = false;                    // some frame holds more than one colour
    long news = 0;
    long leftOver = 0;  // allocations not given back after the teardown
};

std::uint64_t hashOf(const std::vector<std::uint32_t>& pixels) {
    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint32_t pixel : pixels) {
        hash = (hash ^ pixel) * 1099511628211ull;
    }
    return hash;
}

// Builds, plays four frames and destroys the production of the working directory. The frames
// are read into `pixels`, which has room for them already, so that the count holds nothing of
// the test's own.
Play playOnce(std::vector<std::uint32_t>& pixels) {
    Play play;
    const allocation_count::Counts before = allocation_count::now();
    {
        Demo demo;
        demo.noSound = true;
        os::setClock(0);
        play.started = startProduction(demo);
        if (play.started) {
            for (std::size_t i = 0; i < kFrames; ++i) {
                os::setClock(kTimes[i] * 1000.0);
                demo.frame();
                if (demo.display->device()->readBackBuffer(pixels)) {
                    play.pictures[i] = hashOf(pixels);
                    play.drawn = play.drawn || pixels.front() != pixels[pixels.size() / 2];
                }
            }
        }
        os::Message message;
        while (os::peekMessage(message)) {
        }
    }
    const allocation_count::Counts after = allocation_count::now();
    play.news = after.news - before.news;
    play.leftOver = (after.news - before.news) - (after.deletes - before.deletes);
    return play;
}

// A folder with the bundled production's data and its script, with the overlay switched on, as
// the working directory while it lives.
class BundledWithOverlay {
  public:
    BundledWithOverlay()
        : folder(fs::temp_directory_path() / ("nuppeliko-rebuild-" + std::to_string(::getpid()))),
          previous(fs::current_path()) {
        const fs::path bundled = fs::path(NUPPELIKO_SOURCE_DIR) / "production";
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::create_directory_symlink(bundled / "tavara", folder / "tavara");
        std::ifstream original(bundled / "script.txt");
        std::stringstream script;
        script << ".global\n@showstats\n" << original.rdbuf();
        std::ofstream(folder / "script.txt") << script.str();
        fs::current_path(folder);
    }
    ~BundledWithOverlay() {
        fs::current_path(previous);
        fs::remove_all(folder);
    }

  private:
    fs::path folder, previous;
};

TEST(Rebuild, ASecondBuildDrawsTheSamePictures) {
    testing_support::startHeadlessPlatform();
    gfx::selectBackend(testing_support::glBackend());
    BundledWithOverlay production;
    std::vector<std::uint32_t> pixels;
    pixels.reserve(640 * 480);  // the headless desktop, which the back buffer takes
    const Play first = playOnce(pixels);
    const Play second = playOnce(pixels);
    ASSERT_TRUE(first.started);
    ASSERT_TRUE(second.started);
    EXPECT_TRUE(first.drawn);
    for (std::size_t i = 0; i < kFrames; ++i) {
        EXPECT_EQ(first.pictures[i], second.pictures[i]) << "at " << kTimes[i] << " s";
    }
}

// On the null device, so that only the engine and the platform allocate (the GL driver keeps
// caches of its own for the process).
TEST(Rebuild, ASecondBuildAllocatesTheSameAndEachTeardownGivesEverythingBack) {
    testing_support::startHeadlessPlatform();
    gfx::selectBackend(gfx::Backend::Null);
    BundledWithOverlay production;
    std::vector<std::uint32_t> pixels;
    pixels.reserve(640 * 480);
    {
        // The platform's lists of windows and window classes keep the room they once took, and
        // fontconfig its configuration, read when the overlay's text is first drawn.
        Display display;
        ASSERT_EQ(display.create(640, 480, 32, false), 0);
        display.showStats = true;
        display.beginFrame();
        display.endFrame(Timer());
    }
    const Play first = playOnce(pixels);
    const Play second = playOnce(pixels);
    gfx::selectBackend(testing_support::glBackend());
    ASSERT_TRUE(first.started);
    ASSERT_TRUE(second.started);
    EXPECT_GT(first.news, 0);
    EXPECT_EQ(first.news, second.news);
    EXPECT_EQ(first.leftOver, 0);
    EXPECT_EQ(second.leftOver, 0);
}

}  // namespace
