// What the command line asks for is what is written, or it is refused with status 2: ranges
// that cannot be rendered, names of outputs the renderer does not write, video names in any
// letter case, and a folder of frames that holds one run's frames alone.

#include "render_tool.h"

namespace {

using OutputsAskedFor = RenderTool;

// Each range is asked for with both a frames folder and a sound file, so the refusal has to come
// before either output has been started.
TEST_F(OutputsAskedFor, ImpossibleRangesAreRefusedAndWriteNothing) {
    // The local hides the method of the same name, so the call needs this->. The script runs from
    // 0 to 30 s: 31 lies just past its end, while 5 and 1 both lie inside it and are refused for
    // their order alone.
    const std::string production = this->production(0, 30);
    // The last case passes the timeline check and fails on the count: 1.8e9 s at 1000 frames a
    // second is 1.8e12 frames, far over the largest signed 32-bit number. The messages show values
    // as they are printed back, 1e30 as 1e+30.
    const struct {
        std::vector<std::string> range;
        const char* message;
    } cases[] = {
        {{"--to", "1e30"}, "--to 1e+30 lies outside the timeline"},
        {{"--from", "-1e30"}, "--from -1e+30 lies outside the timeline"},
        {{"--from", "-1e30", "--to", "-1e30"}, "--from -1e+30 lies outside the timeline"},
        {{"--from", "5", "--to", "1"}, "--from 5 lies after --to 1: nothing to render"},
        {{"--from", "31"}, "--from 31 lies after the script's end, 30: nothing to render"},
        {{"--from", "-9e8", "--to", "9e8", "--fps", "1000"}, "holds more than 2147483647 frames"},
    };
    const std::string frames = path("frames"), sound = path("sound.wav");
    for (const auto& c : cases) {
        std::vector<std::string> args = c.range;
        args.insert(args.end(), {"--quiet", "-o", frames, "--audio", sound});
        const auto result = render(args, {}, "", production);
        const std::string what = c.range[0] + " " + c.range[1];
        EXPECT_EQ(result.exitCode, 2) << what << ": " << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << what << ": " << result.err;
        // An empty frames folder is accepted here, but the sound file may not exist at all.
        EXPECT_TRUE(!std::filesystem::exists(frames) || std::filesystem::is_empty(frames)) << what;
        EXPECT_FALSE(std::filesystem::exists(sound)) << what;
    }
}

// An unknown ending after -o must not be taken for a folder called clip.gif, and the message has
// to offer the kinds that fit the option: videos and folders for -o, sound files for --audio.
TEST_F(OutputsAskedFor, NamesOfOutputsNotWrittenAreRefusedWithTheOnesThatAre) {
    const struct {
        const char* option;
        const char* name;
        const char* list;
    } cases[] = {
        {"-o", "clip.gif", "a video .mp4, .mkv, .webm or .mov, or a folder of PNG frames"},
        {"-o", "clip.avi", "a video .mp4, .mkv, .webm or .mov, or a folder of PNG frames"},
        {"--audio", "sound.aiff", ".wav, .flac, .ogg or .mp3"},
    };
    for (const auto& c : cases) {
        const auto result = render({c.option, path(c.name)}, {}, "", production(0));
        EXPECT_EQ(result.exitCode, 2) << c.name << ": " << result.err;
        EXPECT_NE(result.err.find(c.list), std::string::npos) << c.name << ": " << result.err;
        EXPECT_FALSE(std::filesystem::exists(path(c.name))) << c.name;
    }
}

// The counterpart of the refusals above: a dot in the name does not by itself make it a refused
// file type.
TEST_F(OutputsAskedFor, VideoNamesInAnyCaseAreVideosAndDottedFoldersAreFolders) {
    if (!onPath("ffmpeg") || !onPath("ffprobe")) {
        GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup.sh installs them)";
    }
    const std::string production = this->production(0);
    // The first element spells out std::pair to give the list its element type; the second can
    // then be plain braces.
    for (const auto& [name, codec] : {std::pair{"CLIP.MP4", "h264"}, {"clip.WebM", "vp9"}}) {
        // The script starts at 0, so --to 0 leaves one frame to draw, enough for ffprobe to name
        // the codec.
        const auto result = render({"--quiet", "--size", "64x48", "--to", "0", "-o", path(name)},
                                   {}, "", production);
        ASSERT_EQ(result.exitCode, 0) << name << ": " << result.err;
        EXPECT_EQ(outputOf({"ffprobe", "-v", "error", "-select_streams", "v", "-show_entries",
                            "stream=codec_name", "-of", "csv=p=0", path(name)}),
                  std::string(codec) + "\n")
            << name;
    }
    // A trailing slash, a numeric ending and a dot in mid-name. The slash gives a doubled one in
    // the path checked below, which the file system reads as one.
    for (const std::string folder : {"frames.v2/", "run.2027", "Test.Case-out"}) {
        const auto result = render({"--quiet", "--size", "64x48", "--to", "0", "-o", path(folder)},
                                   {}, "", production);
        ASSERT_EQ(result.exitCode, 0) << folder << ": " << result.err;
        EXPECT_TRUE(std::filesystem::exists(path(folder) + "/frame-000000.png")) << folder;
    }
}

TEST_F(OutputsAskedFor, AFolderOfFramesHoldsTheLastRunsFramesAlone) {
    const std::string production = this->production(0);
    const std::string frames = path("frames");
    // Both ends are drawn: 0 to 0.9 s at 10 frames a second gives ten files, numbered 0 to 9. The
    // second run, to 0.2 s, writes 0 to 2, which leaves 3 to 9, the seven reported as removed.
    const auto longer =
        render({"--quiet", "--size", "64x48", "--fps", "10", "--to", "0.9", "-o", frames}, {}, "",
               production);
    ASSERT_EQ(longer.exitCode, 0) << longer.err;
    // Neither file may be removed. frame-1.png is the near miss: it has the prefix and the ending,
    // but not the six digits.
    std::ofstream(frames + "/notes.txt") << "kept\n";
    std::ofstream(frames + "/frame-1.png") << "not one of the renderer's names\n";
    const auto shorter =
        render({"--quiet", "--size", "64x48", "--fps", "10", "--to", "0.2", "-o", frames}, {}, "",
               production);
    ASSERT_EQ(shorter.exitCode, 0) << shorter.err;
    EXPECT_NE(shorter.err.find("removed 7 frames of an earlier run from " + frames +
                               " (frame-000003.png and after)"),
              std::string::npos)
        << shorter.err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(frames)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no set order, so the names are sorted before they are compared;
    // frame-1.png comes after the frame-00000N.png names.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000000.png", "frame-000001.png",
                                               "frame-000002.png", "frame-1.png", "notes.txt"}));
}

}  // namespace
