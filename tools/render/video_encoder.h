#pragma once
// Encodes frames and their soundtrack as a video through the ffmpeg program: raw frames go
// down one pipe, the 44100 Hz 16-bit stereo soundtrack down another, and ffmpeg writes the
// file. H.264 and AAC for .mp4, .mov and .mkv; VP9 and Opus for .webm.

#include <cstdint>
#include <string>
#include <vector>

#include "child_process.h"

struct VideoFormat {
    int width = 0, height = 0;
    double fps = 30.0;
    int crf = -1;                // -1: the encoder's default quality here
    double stallSeconds = 60.0;  // give up when ffmpeg takes nothing for this long
};

// ffmpeg's command line for writing `path` (its extension picks the container and codecs).
std::vector<std::string> ffmpegArguments(const std::string& path, const VideoFormat& format);

class VideoEncoder {
  public:
    // Starts ffmpeg writing `path`; false, with the reason, when it cannot be started.
    bool open(const std::string& path, const VideoFormat& format, std::string& error);
    // width × height packed ARGB pixels, rows top first.
    bool writeFrame(const std::uint32_t* argb);
    // Interleaved stereo frames.
    bool writeSound(const std::int16_t* samples, int frames);
    // After the last frame: the pictures end (the soundtrack may still be coming).
    void endFrames() { ffmpeg.closeInput(false); }
    // After the last of the soundtrack, on the thread that writes it: ffmpeg may wait for the
    // sound's end before it takes the next picture.
    void endSound() { ffmpeg.closeInput(true); }
    // Stops ffmpeg without completing the file (a write waiting for it returns).
    void abort() { ffmpeg.kill(); }
    // Ends the streams and waits for ffmpeg; false, with its reason, when it failed, stalled
    // or the file does not hold every frame (ffmpeg does not always report a full disk).
    bool finish(std::string& error);

  private:
    ChildProcess ffmpeg;
    std::string file;
    double stallSeconds = 60.0;
    std::size_t frameBytes = 0;
    long framesWritten = 0;
};
