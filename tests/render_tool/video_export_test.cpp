// nuppeliko-render -o FILE.mp4: the frames that -o DIR writes and the samples that --audio
// writes, encoded by ffmpeg; and what happens when ffmpeg is missing, fails or fills the disk.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/gfx/image_file.h"
#include "render_tool.h"

namespace {

// 2.1 s of the bundled production at 10 frames a second: 21 frames, 92 610 sound frames.
const std::vector<std::string> kRange{"--quiet", "--size", "160x120", "--fps", "10",
                                      "--from",  "4",      "--to",    "6"};
// The range spans 2 s, but the frame at 6.0 s is drawn too: 2 * 10 + 1.
constexpr int kFrames = 21;
// Every picture carries 44100 / 10 = 4410 sound frames, the last one included: 21 * 4410. A sound
// frame is one sample for each of the two channels.
constexpr int kSoundFrames = 92610;

// Takes its arguments by value, so kRange itself stays unchanged between calls.
std::vector<std::string> with(std::vector<std::string> args, std::vector<std::string> more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Copies the bytes instead of casting the pointer, which avoids reading 16-bit values through a
// char buffer. An odd last byte is dropped.
std::vector<std::int16_t> samplesOf(const std::string& bytes) {
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The WAV's samples after its 44-byte header.
std::vector<std::int16_t> wavSamples(const std::string& path) {
    // A file that is missing or holds no more than the header gives an empty result, which the
    // size check in the test then catches.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return bytes.size() > 44 ? samplesOf(bytes.substr(44)) : std::vector<std::int16_t>{};
}

// The audio of a video decoded to 44100 Hz 16-bit stereo.
std::vector<std::int16_t> decodedSound(const std::string& video) {
    // The result interleaves left and right, so its size is twice the number of sound frames. If
    // ffmpeg fails it is empty.
    return samplesOf(outputOf({"ffmpeg", "-v", "error", "-i", video, "-map", "0:a", "-ar", "44100",
                               "-ac", "2", "-f", "s16le", "-"}));
}

// Near 1 when both have the same shape, whatever their volume. Samples are compared index by index
// with no search for a shift, so sound that is out of step scores low. Only the shared length
// counts, and silence or empty input gives 0 instead of a division by zero.
double correlation(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

class VideoExport : public RenderTool {
  protected:
    // The base class goes first because it makes the folder. A skip here keeps the test body from
    // running.
    void SetUp() override {
        RenderTool::SetUp();
        if (!onPath("ffmpeg") || !onPath("ffprobe")) {
            GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup.sh installs them)";
        }
    }

    // Has ffprobe decode and count the frames instead of relying on a number stored in the
    // container. Empty output becomes 0, which matches no expected count.
    int videoFrames(const std::string& video) {
        return std::atoi(
            outputOf({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v",
                      "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0", video})
                .c_str());
    }
};

// One run writes the PNG frames and the WAV; each container is then compared with those, so the
// video path is held to the output of the other two.
TEST_F(VideoExport, HasTheFramesAndTheSoundOfTheOtherOutputs) {
    const auto reference =
        render(with(kRange, {"-o", path("frames"), "--audio", path("sound.wav")}));
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    const std::vector<std::int16_t> wav = wavSamples(path("sound.wav"));
    ASSERT_EQ(wav.size(), 2u * kSoundFrames);
    for (const char* name : {"demo.mp4", "demo.webm", "demo.mkv", "demo.mov"}) {
        const auto result = render(with(kRange, {"-o", path(name)}));
        ASSERT_EQ(result.exitCode, 0) << name << ": " << result.err;
        EXPECT_EQ(videoFrames(path(name)), kFrames) << name;
        const std::vector<std::int16_t> sound = decodedSound(path(name));
        // Opus trims its padding exactly; ffmpeg's AAC encoder pads to its 1024-sample blocks.
        if (std::string(name) == "demo.webm" || std::string(name) == "demo.mkv") {
            EXPECT_EQ(sound.size(), wav.size()) << name;
        } else {
            // Sizes count both channels, so the tolerance is 2048 sound frames, two AAC blocks.
            EXPECT_NEAR(static_cast<double>(sound.size()), wav.size(), 2 * 2048) << name;
        }
        // The codecs are lossy, so the match cannot be exact.
        EXPECT_GT(correlation(sound, wav), 0.9) << name << ": the same music, in step";
    }
    // The pictures: the video's frame 10 against the PNG frame 10.
    const std::string rgb =
        outputOf({"ffmpeg", "-v", "error", "-i", path("demo.mp4"), "-vf", "select=eq(n\\,10)",
                  "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    // Exactly one picture of three bytes a pixel; this also catches an empty result before the
    // loop indexes into it.
    ASSERT_EQ(rgb.size(), 160u * 120 * 3);
    gfx::DecodedImage png;
    std::string reason;
    ASSERT_TRUE(gfx::loadImageFile(path("frames/frame-000010.png"), png, reason)) << reason;
    double difference = 0;
    for (int i = 0; i < 160 * 120; ++i) {
        for (int c = 0; c < 3; ++c) {
            // The video gives red, green, blue, while the PNG texels are four bytes with blue
            // first: red (c = 0) is read from byte 2, blue (c = 2) from byte 0. The cast to
            // unsigned char keeps values above 127 from turning negative.
            difference += std::abs(static_cast<unsigned char>(rgb[i * 3 + c]) -
                                   static_cast<int>(png.texels[i * 4 + 2 - c]));
        }
    }
    // Leaves room for what lossy compression and the conversion of colours change, on a scale of 0
    // to 255.
    EXPECT_LT(difference / (160 * 120 * 3), 6.0) << "mean difference per channel";
    EXPECT_GT(std::count(png.texels.begin(), png.texels.end(), 0), 0) << "a picture with black";
}

TEST_F(VideoExport, FailuresLeaveNoFileAndSayWhy) {
    // A stand-in ffmpeg that refuses, and an empty PATH.
    const std::string bin = path("bin");
    std::filesystem::create_directories(bin);
    // The stream is a temporary that closes at the end of the statement, so the script is complete
    // before it is run. Its line on stderr has to turn up in the renderer's message.
    std::ofstream(bin + "/ffmpeg") << "#!/bin/sh\necho 'Unknown encoder libx264' >&2\nexit 1\n";
    std::filesystem::permissions(bin + "/ffmpeg", std::filesystem::perms::owner_all);
    const std::string out = path("out");
    std::filesystem::create_directories(out);
    struct Case {
        const char* what;
        std::vector<std::string> environment;
        std::string shellPrefix;
        const char* reason;  // in the message
    } cases[] = {
        {"no ffmpeg", {"PATH=" + path("nowhere")}, "", "ffmpeg is not installed"},
        {"ffmpeg fails", {"PATH=" + bin}, "", "ffmpeg failed: Unknown encoder libx264"},
        {"the disk fills up", {}, "ulimit -f 8;", "(is the disk full?)"},
    };
    for (const Case& c : cases) {
        testing_support::ProcessOptions options;
        options.environment = c.environment;
        const auto result = render(with(kRange, {"-o", out + "/demo.mp4"}), options, c.shellPrefix);
        EXPECT_EQ(result.exitCode, 1) << c.what << ": " << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.what << ": " << result.err;
        EXPECT_TRUE(std::filesystem::is_empty(out)) << c.what << ": a file was left";
    }
}

TEST_F(VideoExport, ShortExportsOfEveryContainerFinish) {
    // At 160x120 one frame is more than a pipe holds, and no length here is a whole number
    // of ffmpeg's sound reads: ffmpeg waits for the sound's end before it takes more pictures.
    const std::string production = this->production(0, 5);
    // No --fps is given, and the counts follow from 30 frames a second with both ends drawn: 1.1 s
    // gives 33 + 1 = 34.
    const struct {
        const char* to;
        int frames;
    } lengths[] = {{"0", 1}, {"1", 31}, {"1.1", 34}};
    testing_support::ProcessOptions options;
    // Turns a deadlock between the two streams into a failed test instead of a stuck one.
    options.timeout = std::chrono::seconds(30);
    for (const char* container : {".mp4", ".mkv", ".webm", ".mov"}) {
        for (const auto& length : lengths) {
            const std::string name = path(std::string("to-") + length.to + container);
            const auto result = render(
                {"--quiet", "--size", "160x120", "--from", "0", "--to", length.to, "-o", name},
                options, "", production);
            ASSERT_FALSE(result.timedOut) << name << " hung";
            ASSERT_EQ(result.exitCode, 0) << name << ": " << result.err;
            EXPECT_EQ(videoFrames(name), length.frames) << name;
            // AAC pads to its blocks of 1024 samples; Opus is exact.
            const double soundFrames = decodedSound(name).size() / 2.0;
            // 1470 sound frames go with each picture, so 31 pictures need 45570.
            EXPECT_NEAR(soundFrames, length.frames * 44100.0 / 30, 2048) << name;
        }
    }
}

TEST_F(VideoExport, AnFfmpegThatStopsReadingEndsTheExportAfterTheWait) {
    const std::string bin = path("bin");
    std::filesystem::create_directories(bin);
    const std::string out = path("out");
    std::filesystem::create_directories(out);
    const struct {
        const char* what;
        const char* script;
    } cases[] = {
        {"never reads", "exec sleep 600\n"},
        {"reads the pictures, not the sound", "cat >/dev/null\nexec sleep 600\n"},
        {"reads the sound, not the pictures", "cat <&3 >/dev/null\nexec sleep 600\n"},
    };
    for (const auto& c : cases) {
        // exec puts sleep in the shell's place, so stopping the process that was started stops the
        // sleep too.
        std::ofstream(bin + "/ffmpeg") << "#!/bin/sh\n" << c.script;
        std::filesystem::permissions(bin + "/ffmpeg", std::filesystem::perms::owner_all);
        testing_support::ProcessOptions options;
        options.environment = {"PATH=" + bin + ":" + std::getenv("PATH")};
        options.timeout = std::chrono::seconds(30);
        const auto result =
            render(with(kRange, {"--ffmpeg-wait", "1", "-o", out + "/demo.mp4"}), options);
        ASSERT_FALSE(result.timedOut) << c.what << ": the export hung";
        EXPECT_EQ(result.exitCode, 1) << c.what << ": " << result.err;
        EXPECT_NE(result.err.find(out + "/demo.mp4: ffmpeg took no data for 1 s: it was stopped"),
                  std::string::npos)
            << c.what << ": " << result.err;
        EXPECT_TRUE(std::filesystem::is_empty(out)) << c.what << ": a file was left";
    }
}

// Status 2 marks a refused request, unlike the 1 of an export that fails on the way. A range of a
// single frame is accepted, as the short exports show; it is --at that is refused.
TEST_F(VideoExport, NeedsARange) {
    const auto result = render({"--at", "4", "-o", path("demo.mp4")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("a video needs a range"), std::string::npos) << result.err;
}

}  // namespace
