// Ctrl-C or a termination request in the middle of an export: the run winds down, leaves no
// temporary file beside the outputs nor in $TMPDIR, and ends with status 128 + the signal.

#include <signal.h>

#include <chrono>
#include <thread>

#include "render_tool.h"

namespace {

using Stopping = RenderTool;

// Both signals are tried, each on a video and on a sound file, since a video also involves an
// ffmpeg process that has to end with the run.
TEST_F(Stopping, ASignalLeavesNoPartialFileAndGivesItsStatus) {
    // An hour of output keeps the run busy long enough for the signal to land in the middle of it.
    const std::string production = this->production(0, 3600);
    const std::string out = path("out"), tmp = path("tmp");
    std::filesystem::create_directories(tmp);
    const bool haveFfmpeg = onPath("ffmpeg");
    const struct {
        int signal;
        const char* name;
        const char* output;
        const char* file;
    } cases[] = {
        {SIGINT, "SIGINT", "-o", "demo.mp4"},
        {SIGTERM, "SIGTERM", "-o", "demo.webm"},
        {SIGINT, "SIGINT", "--audio", "sound.flac"},
        {SIGTERM, "SIGTERM", "--audio", "sound.mp3"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.name) + " writing " + c.file;
        // Only the video cases depend on ffmpeg; the sound cases run without it.
        if (std::string(c.output) == "-o" && !haveFfmpeg) {
            std::printf("skipping %s: ffmpeg is not installed\n", what.c_str());
            continue;
        }
        std::filesystem::create_directories(out);
        testing_support::ProcessOptions options;
        // A TMPDIR of the test's own makes stray temporary files visible to the check at the end
        // of the loop.
        options.environment = {"TMPDIR=" + tmp};
        testing_support::BackgroundProcess run(
            {testing_support::programPath("nuppeliko-render"), "--quiet", "--size", "160x120",
             "--to", "3600", c.output, out + "/" + c.file, production},
            options);
        // Once the temporary file is there the run is under way.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The wait also ends if the run dies early or a minute passes; the assertion after it
        // tells those cases from a real start.
        while (std::filesystem::is_empty(out) && run.running() &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_FALSE(std::filesystem::is_empty(out)) << what << ": the run did not begin writing";
        kill(run.pid(), c.signal);
        const auto result = run.wait(std::chrono::seconds(60));
        ASSERT_FALSE(result.timedOut) << what << ": the run did not stop";
        // 130 for SIGINT (2) and 143 for SIGTERM (15).
        EXPECT_EQ(result.exitCode, 128 + c.signal) << what << ": " << result.err;
        EXPECT_NE(result.err.find(std::string("stopped by ") + c.name), std::string::npos)
            << what << ": " << result.err;
        EXPECT_TRUE(std::filesystem::is_empty(out)) << what << ": a partial file was left";
        EXPECT_TRUE(std::filesystem::is_empty(tmp)) << what << ": a temporary file was left";
        // A failed EXPECT does not stop the loop, and a leftover file would make the next case's
        // wait end before its run had begun writing.
        std::filesystem::remove_all(out);
    }
}

}  // namespace
