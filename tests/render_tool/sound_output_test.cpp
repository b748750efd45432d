// nuppeliko-render --audio writes the rendered range and nothing else, and a failed write
// leaves no file.

#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/gfx/image_file.h"
#include "render_tool.h"

namespace {

using SoundOutput = RenderTool;

TEST_F(SoundOutput, ARangeLongBeforeTheMusicIsOnlyThatRangeOfSilence) {
    // From 0 to 1 s of a script that starts at 70000 s: 11 frames of a tenth of a second.
    const auto result =
        render({"--fps", "10", "--from", "0", "--to", "1", "--audio", path("sound.wav")}, {}, "",
               production(70000));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(std::filesystem::file_size(path("sound.wav")), 44u + 11 * 4410 * 4);
}

TEST_F(SoundOutput, AFirstFrameFarPastTheStartIsRefused) {
    const auto result = render({"--from", "1e9", "--to", "1e9", "--audio", path("sound.wav")}, {},
                               "", production(0));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("more than 6 hours after the script's start"), std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(path("sound.wav")));
}

TEST_F(SoundOutput, AFullDiskEndsTheRunAndLeavesNoFile) {
    // 32 KB (64 blocks of 512 bytes) hold a fifth of a second of sound.
    const std::string out = path("out");
    std::filesystem::create_directories(out);
    const auto result = render({"--quiet", "--to", "5", "--audio", out + "/sound.wav"}, {},
                               "ulimit -f 64;", production(0));
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("cannot write " + out + "/sound.wav"), std::string::npos)
        << result.err;
    EXPECT_TRUE(std::filesystem::is_empty(out));
}

TEST_F(SoundOutput, AnInterruptedRunLeavesNoFile) {
    const std::string out = path("out");
    std::filesystem::create_directories(out);
    testing_support::BackgroundProcess run({testing_support::programPath("nuppeliko-render"),
                                            "--quiet", "--to", "3600", "--audio",
                                            out + "/sound.wav", production(0, 3600)});
    // Once the temporary file is there the run is under way.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::filesystem::is_empty(out) && run.running() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(std::filesystem::is_empty(out)) << "the run did not begin writing";
    kill(run.pid(), SIGTERM);
    const auto result = run.wait(std::chrono::seconds(60));
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(std::filesystem::is_empty(out)) << "a partial file was left";
}

TEST_F(SoundOutput, FramesThatCannotBeWrittenEndTheRun) {
    const std::string out = path("frames");
    std::filesystem::create_directories(out);
    const auto result =
        render({"--quiet", "--from", "4", "--to", "6", "-o", out}, {}, "ulimit -f 64;");
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("cannot write " + out + "/frame-"), std::string::npos) << result.err;
    // The frames before the disk filled up are whole; none is left cut short.
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        gfx::DecodedImage image;
        std::string reason;
        EXPECT_TRUE(gfx::loadImageFile(entry.path().string(), image, reason)) << reason;
    }
}

}  // namespace
