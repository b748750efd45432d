// Every kind of output written onto a disk that fills up: the run ends with status 1 and the
// output's name, and no file is left under the requested name. The disk is a small tmpfs,
// which needs root to mount.

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/gfx/image_file.h"
#include "render_tool.h"

namespace {

class FullDisk : public RenderTool {
  protected:
    void SetUp() override {
        RenderTool::SetUp();
        if (geteuid() != 0) {
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        }
        disk = path("disk");
        std::filesystem::create_directories(disk);
        // 64 KB: a few frames or a second or two of sound.
        const auto mount =
            testing_support::runProcess({"mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk});
        if (mount.exitCode != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs here: " << mount.err;
        }
        mounted = true;
    }
    void TearDown() override {
        if (mounted) {
            testing_support::runProcess({"umount", disk});
        }
        RenderTool::TearDown();
    }

    std::string disk;
    bool mounted = false;
};

TEST_F(FullDisk, EveryOutputKindFailsAndLeavesNoFile) {
    const struct {
        const char* option;
        const char* name;
        bool needsFfmpeg;
    } cases[] = {
        {"--audio", "sound.wav", false}, {"--audio", "sound.flac", false},
        {"--audio", "sound.ogg", false}, {"--audio", "sound.mp3", false},
        {"-o", "demo.mp4", true},        {"-o", "demo.mov", true},
        {"-o", "demo.mkv", true},        {"-o", "demo.webm", true},
        {"-o", "frames", false},
    };
    for (const auto& c : cases) {
        if (c.needsFfmpeg && (!onPath("ffmpeg") || !onPath("ffprobe"))) {
            std::printf("skipping %s: ffmpeg and ffprobe are not installed\n", c.name);
            continue;
        }
        const std::string target = disk + "/" + c.name;
        // Ten seconds of the bundled production: more than the disk holds in any form.
        const auto result =
            render({"--quiet", "--size", "160x120", "--from", "4", "--to", "14", c.option, target});
        EXPECT_EQ(result.exitCode, 1) << c.name << ": " << result.err;
        EXPECT_NE(result.err.find(target), std::string::npos) << c.name << ": " << result.err;
        if (std::string(c.name) == "frames") {
            // The frames written before the disk filled up are whole; none is cut short.
            for (const auto& entry : std::filesystem::directory_iterator(target)) {
                gfx::DecodedImage image;
                std::string reason;
                EXPECT_TRUE(gfx::loadImageFile(entry.path().string(), image, reason)) << reason;
            }
            std::filesystem::remove_all(target);
        }
        EXPECT_TRUE(std::filesystem::is_empty(disk)) << c.name << ": a file was left";
    }
}

TEST_F(FullDisk, TheLastFrameWrittenAtTheEndFailsTheRunToo) {
    // The last frame drawn is handed over only as the run finishes: a one-frame run shows it.
    std::ofstream(disk + "/filler") << std::string(63 * 1024, 'x');
    const std::string target = disk + "/frames";
    for (const std::vector<std::string>& range :
         {std::vector<std::string>{"--from", "4", "--to", "4"}, {"--at", "4"}}) {
        std::vector<std::string> args{"--quiet", "--size", "160x120", "-o", target};
        args.insert(args.end(), range.begin(), range.end());
        const auto result = render(args);
        EXPECT_EQ(result.exitCode, 1) << range[0] << ": " << result.err;
        EXPECT_NE(result.err.find("cannot write " + target), std::string::npos)
            << range[0] << ": " << result.err;
        std::filesystem::remove_all(target);
    }
}

}  // namespace
