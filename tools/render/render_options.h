#pragma once
// The command line of nuppeliko-render.

#include <string>
#include <vector>

struct RenderOptions {
    std::string productionDir = ".";
    int desktopWidth = 640;  // --size: the desktop, hence the back buffer
    int desktopHeight = 480;
    int modeWidth = 0;  // --mode, --bpp, --fullscreen, --no-sound: the setup dialog's choices
    int modeHeight = 0;
    int bpp = 0;
    bool fullscreen = false;
    bool noSound = false;
    double fps = 30.0;
    bool hasFrom = false, hasTo = false;
    double from = 0.0, to = 0.0;  // timeline seconds
    std::vector<double> at;       // --at: only these times, in this order
    std::string outputDir;        // -o DIR: frame-NNNNNN.png; empty: render and discard
    std::string videoPath;        // -o FILE.mp4 (.mkv, .webm, .mov): frames and soundtrack
    int crf = -1;                 // --crf: the video encoder's quality; -1: its default
    double ffmpegWait = 60.0;     // --ffmpeg-wait: seconds ffmpeg may take nothing
    std::string audioPath;        // --audio: the soundtrack of the range as WAV
    bool quiet = false;           // --quiet: no progress, no script warnings
    bool memory = false;          // --memory: resident memory at every minute of timeline
    std::string device = "gl";    // --device: gl, gles (the shader device) or null (no pictures)
};

// The extension of a path's last name in lower case, with its dot; empty when it has none.
std::string lowerExtension(const std::string& path);

// Whether -o names a video file (by its extension, in any case) rather than a folder.
bool isVideoPath(const std::string& path);

// Parses argv; false with a reason in `error` on bad usage. `help` is set for --help.
bool parseRenderOptions(int argc, char** argv, RenderOptions& options, bool& help,
                        std::string& error);

extern const char* const kRenderUsage;
