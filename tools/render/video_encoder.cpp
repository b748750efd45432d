/*
 * Turns an output path and a picture format into an ffmpeg command line, then feeds that ffmpeg
 * process raw pictures and sound through two separate pipes. The path's extension settles
 * container and codecs, and the arguments follow from that choice. Opening resets the frame count,
 * each successful picture write raises it, and finishing compares it with the packets ffprobe
 * counts in the file.
 */
#include "video_encoder.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "render_options.h"

namespace {

struct Codecs {
    const char* muxer;
    bool vp9;   // VP9, otherwise H.264
    bool opus;  // Opus, otherwise AAC
};

// Matroska gets Opus: its muxer does not record AAC's encoder delay, which would leave the
// sound 1024 samples behind the pictures, while Opus's delay is recorded and trimmed exactly.
Codecs codecsFor(const std::string& path) {
    const std::string extension = lowerExtension(path);
    if (extension == ".webm") {
        return {"webm", true, true};
    }
    if (extension == ".mkv") {
        return {"matroska", false, true};
    }
    // Any other extension, or none, ends up as MP4 with H.264 and AAC.
    return {extension == ".mov" ? "mov" : "mp4", false, false};
}

}  // namespace

// Input 0 is the pictures on pipe 0 and input 1 the sound on pipe 3; the two -map options rely on
// that order. yuv420p halves the colour planes both ways, so the pad filter rounds odd sizes up:
// 641x479 becomes 642x480.
std::vector<std::string> ffmpegArguments(const std::string& path, const VideoFormat& format) {
    const Codecs codecs = codecsFor(path);
    char size[32], rate[32];
    std::snprintf(size, sizeof size, "%dx%d", format.width, format.height);
    // 17 significant digits carry a double through text unchanged, so ffmpeg gets the exact rate.
    std::snprintf(rate, sizeof rate, "%.17g", format.fps);
    // Only a negative value picks the default (32 for VP9, 20 for H.264); 0 is passed on as given.
    const int crf = format.crf >= 0 ? format.crf : codecs.vp9 ? 32 : 20;
    // The pixels are ARGB words, in memory B, G, R, then an alpha that means nothing here.
    std::vector<std::string> args{"ffmpeg",     "-hide_banner", "-nostdin",
                                  "-loglevel",  "error",        "-y",
                                  "-f",         "rawvideo",     "-pix_fmt",
                                  "bgr0",       "-s",           size,
                                  "-framerate", rate,           "-i",
                                  "pipe:0",     "-f",           "s16le",
                                  "-ar",        "44100",        "-ac",
                                  "2",          "-i",           "pipe:3",
                                  "-map",       "0:v",          "-map",
                                  "1:a",        "-vf",          "pad=ceil(iw/2)*2:ceil(ih/2)*2",
                                  "-pix_fmt",   "yuv420p"};
    if (codecs.vp9) {
        // The zero bitrate makes libvpx-vp9 hold constant quality; otherwise -crf would work under
        // a bitrate limit.
        args.insert(args.end(), {"-c:v", "libvpx-vp9", "-crf", std::to_string(crf), "-b:v", "0",
                                 "-row-mt", "1"});
    } else {
        args.insert(args.end(),
                    {"-c:v", "libx264", "-preset", "medium", "-crf", std::to_string(crf)});
    }
    if (codecs.opus) {
        args.insert(args.end(), {"-c:a", "libopus", "-b:a", "160k"});
    } else {
        args.insert(args.end(), {"-c:a", "aac", "-b:a", "192k"});
    }
    if (std::string(codecs.muxer) == "mp4" || std::string(codecs.muxer) == "mov") {
        // Moves the index to the front of the file, so playback can begin before all of it has
        // loaded.
        args.insert(args.end(), {"-movflags", "+faststart"});
    }
    args.insert(args.end(), {"-f", codecs.muxer, path});
    return args;
}

bool VideoEncoder::open(const std::string& path, const VideoFormat& format, std::string& error) {
    file = path;
    framesWritten = 0;
    stallSeconds = format.stallSeconds;
    ffmpeg.setStallLimit(std::chrono::milliseconds(std::llround(stallSeconds * 1000)));
    // The cast comes first so the product is computed in size_t, not int; 640x480 gives 1,228,800
    // bytes.
    frameBytes = static_cast<std::size_t>(format.width) * format.height * 4;
    return ffmpeg.start(ffmpegArguments(path, format), error);
}

bool VideoEncoder::writeFrame(const std::uint32_t* argb) {
    if (!ffmpeg.write(false, argb, frameBytes)) {
        return false;
    }
    // Counted only after a successful write, because finish expects exactly this many packets.
    ++framesWritten;
    return true;
}

bool VideoEncoder::writeSound(const std::int16_t* samples, int frames) {
    // Two 16-bit channels make 4 bytes a frame.
    return ffmpeg.write(true, samples, static_cast<std::size_t>(frames) * 4);
}

bool VideoEncoder::finish(std::string& error) {
    const bool stalled = ffmpeg.stalled();
    // A stall counts as failure whatever ffmpeg.finish returns, and its message replaces ffmpeg's
    // own.
    if (!ffmpeg.finish(error) || stalled) {
        if (stalled) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g", stallSeconds);
            error = std::string("ffmpeg took no data for ") + seconds + " s: it was stopped";
            return false;
        }
        error = "ffmpeg failed: " + error;
        return false;
    }
    // Count the video packets the file holds; without ffprobe the file is taken as written.
    ChildProcess ffprobe;
    std::string count;
    if (!ffprobe.start({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets",
                        "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", file},
                       error)) {
        return true;
    }
    // The output is a bare number; atol ignores the line end and reads empty output as 0.
    if (!ffprobe.finish(error, count) || std::atol(count.c_str()) != framesWritten) {
        error = "the file holds " + std::to_string(std::atol(count.c_str())) + " of " +
                std::to_string(framesWritten) + " frames (is the disk full?)";
        return false;
    }
    return true;
}
