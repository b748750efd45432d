/*
 * Turns the command line into a RenderOptions, or into one message about the argument that was
 * refused. The parser walks the arguments once from left to right and stores each result at once,
 * so a later option overrides an earlier one of the same kind, and a refusal can leave some fields
 * already changed. The number checks build on one another: sizes use the integer check, which like
 * the time list rests on the floating-point one. Kinds of output are told by the file's ending.
 */
#include "render_options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>

// Plain text that nothing ties to the parser: a changed option, limit or default has to be changed
// here too.
const char* const kRenderUsage =
    "usage: nuppeliko-render [options] [PRODUCTION_DIR]\n"
    "Plays the production in PRODUCTION_DIR (default: the current directory) headless with a\n"
    "fixed-step clock and writes its frames as PNG files or as a video with its soundtrack.\n"
    "  --size WxH      desktop size, hence the back buffer (default 640x480)\n"
    "  --mode WxH      the setup dialog's resolution (default: Default)\n"
    "  --bpp N         the setup dialog's bit depth, 16, 24 or 32 (default: Default)\n"
    "  --fullscreen    full screen instead of a window\n"
    "  --no-sound      no music\n"
    "  --fps N         frames per second of the rendering (default 30)\n"
    "  --from S        first timeline second (default: the script's start)\n"
    "  --to S          last timeline second (default: the script's end)\n"
    "  --at T1,T2,...  render only the frames at these timeline times, in this order\n"
    "  -o DIR          write DIR/frame-NNNNNN.png, numbered from 0 in render order. DIR is a\n"
    "                  name without a file type's ending (.gif), ends in / or exists; after a\n"
    "                  run that succeeded it holds that run's frames alone: numbered frames\n"
    "                  past them are removed (and counted)\n"
    "  -o FILE.mp4     encode the frames and the soundtrack as a video through ffmpeg:\n"
    "                  H.264 and AAC in .mp4 and .mov, H.264 and Opus in .mkv, VP9 and\n"
    "                  Opus in .webm (in any letter case); other extensions are refused\n"
    "  --crf N         the video's quality, 0 (best) to 63 (default: 20 for H.264, 32 for VP9)\n"
    "  --ffmpeg-wait S give up on a video when ffmpeg takes no data for S seconds (default 60)\n"
    "  --audio FILE    write the soundtrack of the rendered range as .wav, .flac, .ogg or\n"
    "                  .mp3 by the extension; silent with --no-sound\n"
    "  --quiet         no progress and no script warnings on standard error\n"
    "  --memory        print the resident memory at every minute of rendered timeline\n"
    "  --device gles   draw on the shader device (OpenGL ES 3) instead of the default\n"
    "                  OpenGL compatibility-profile device (--device gl); --device null\n"
    "                  draws nothing and writes no frames: the soundtrack alone\n"
    "Progress goes to standard error: a bar on a terminal, otherwise a line per 10 %.\n"
    "Message boxes are written as one line '<caption>: <text>' on standard error.\n"
    "Files are written under a temporary name and take their own name once complete.\n"
    "Ctrl-C (SIGINT), SIGTERM or SIGHUP stops the run and removes its unfinished files.\n"
    "Exit status: 0 rendered, 1 start-up or writing failed, 2 bad usage, 128 + N when\n"
    "stopped by signal N.\n";

// "Film.MP4" gives ".mp4"; a name without a dot, or a path ending in a slash such as "shots.gif/",
// gives an empty string. Only A to Z are folded, whatever the locale.
std::string lowerExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return extension;
}

bool isVideoPath(const std::string& path) {
    const std::string extension = lowerExtension(path);
    return extension == ".mp4" || extension == ".mkv" || extension == ".webm" ||
           extension == ".mov";
}

namespace {

// A dot and one to five letters and digits, one a letter at least (".gif", ".mpeg", ".mp2"):
// the ending of a kind of file. Other dotted names ("run.2027", "test.Case-out") are folders.
bool looksLikeFileType(const std::string& extension) {
    // The sizes count the dot: ".gif" is 4, and 6 leaves room for five characters after it.
    if (extension.size() < 2 || extension.size() > 6) {
        return false;
    }
    bool letter = false;
    for (char c : extension.substr(1)) {
        // The cast matters for bytes above 127: isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            return false;
        }
        letter = letter || std::isalpha(static_cast<unsigned char>(c));
    }
    return letter;
}

// -o: a video, or a folder (no file type's ending, a trailing slash, or a folder already
// there).
bool parseOutput(const std::string& value, RenderOptions& options, std::string& error) {
    // Tested before the folder check, so a name ending in .mp4 means a video even where a folder
    // of that name exists. Video and folder have fields of their own, so one -o of each kind can
    // be given.
    if (isVideoPath(value)) {
        options.videoPath = value;
        return true;
    }
    // With an error code, is_directory answers false for a path it cannot examine instead of
    // throwing.
    std::error_code ec;
    if (value.empty() || !looksLikeFileType(lowerExtension(value)) ||
        std::filesystem::is_directory(value, ec)) {
        options.outputDir = value;
        return true;
    }
    error = "-o " + value +
            ": not a kind of output this program writes: a video .mp4, .mkv, .webm or .mov, "
            "or a folder of PNG frames (a name without a file type's ending, or ending in /)";
    return false;
}

bool isSoundPath(const std::string& path) {
    const std::string extension = lowerExtension(path);
    return extension == ".wav" || extension == ".flac" || extension == ".ogg" ||
           extension == ".mp3";
}

bool parseNumber(std::string_view text, double& value) {
    // strtod needs a terminated string, and a view may end in the middle of an argument, as the
    // "1" of "1,2.5" does.
    const std::string copy(text);
    char* end = nullptr;
    // strtod sets errno on a range error but does not reset it on success, so an older error would
    // refuse a good number.
    errno = 0;
    value = std::strtod(copy.c_str(), &end);
    // The end test refuses "30x", and the empty test is needed because strtod stops at the
    // terminator of "" as well. "inf" and "nan" parse, but are not finite.
    return !copy.empty() && end && *end == '\0' && errno == 0 && std::isfinite(value);
}

// Whole numbers from 0 to 1048576 (1 << 20). They are read as floating point, so "1e3" passes as
// 1000. The range is checked before the cast, which is undefined for a double that does not fit an
// int.
bool parseInt(std::string_view text, int& value) {
    double number;
    if (!parseNumber(text, number) || number != std::floor(number) || number < 0 ||
        number > 1 << 20) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

bool parseSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    // For "640x480" x is 3, giving "640" and "480". The npos test must come first, as npos + 1
    // wraps round to 0. "640x" fails on its empty height, "640x480x2" on the second x.
    return x != std::string_view::npos && parseInt(text.substr(0, x), width) &&
           parseInt(text.substr(x + 1), height) && width > 0 && height > 0 && width <= 16384 &&
           height <= 16384;
}

bool parseTimes(std::string_view text, std::vector<double>& times) {
    // A repeated --at replaces the earlier list instead of adding to it.
    times.clear();
    while (!text.empty()) {
        const size_t comma = text.find(',');
        double t;
        if (!parseNumber(text.substr(0, comma), t)) {
            return false;
        }
        times.push_back(t);
        // Without this break npos + 1 would be 0, nothing would be removed and the last time would
        // be read for ever.
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return !times.empty();
}

}  // namespace

bool parseRenderOptions(int argc, char** argv, RenderOptions& options, bool& help,
                        std::string& error) {
    help = false;
    bool haveDir = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that takes a value must be listed here as well as in the chain below;
        // otherwise its value stays empty and the next argument is read as an option or folder of
        // its own.
        const bool takesValue = arg == "--size" || arg == "--mode" || arg == "--bpp" ||
                                arg == "--fps" || arg == "--from" || arg == "--to" ||
                                arg == "--at" || arg == "-o" || arg == "--audio" ||
                                arg == "--crf" || arg == "--device" || arg == "--ffmpeg-wait";
        if (takesValue && i + 1 >= argc) {
            error = std::string(arg) + " needs a value";
            return false;
        }
        // The next argument is taken whatever it looks like, so "--from -2" means the time -2.
        const std::string_view value = takesValue ? std::string_view(argv[i + 1]) : "";
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            // Help ends the parsing at once: arguments after it are not checked.
            help = true;
            return true;
        } else if (arg == "--size") {
            ok = parseSize(value, options.desktopWidth, options.desktopHeight);
        } else if (arg == "--mode") {
            ok = parseSize(value, options.modeWidth, options.modeHeight);
        } else if (arg == "--bpp") {
            ok = parseInt(value, options.bpp) &&
                 (options.bpp == 16 || options.bpp == 24 || options.bpp == 32);
        } else if (arg == "--fps") {
            ok = parseNumber(value, options.fps) && options.fps > 0 && options.fps <= 1000;
        } else if (arg == "--from") {
            ok = parseNumber(value, options.from);
            // A flag of its own, because 0 is a time that can be asked for and so cannot stand for
            // "not given".
            options.hasFrom = true;
        } else if (arg == "--to") {
            ok = parseNumber(value, options.to);
            options.hasTo = true;
        } else if (arg == "--at") {
            ok = parseTimes(value, options.at);
        } else if (arg == "-o") {
            if (!parseOutput(std::string(value), options, error)) {
                return false;
            }
        } else if (arg == "--ffmpeg-wait") {
            ok = parseNumber(value, options.ffmpegWait) && options.ffmpegWait > 0 &&
                 options.ffmpegWait <= 86400;
        } else if (arg == "--crf") {
            // parseInt has already refused negative numbers, so the upper limit is enough.
            ok = parseInt(value, options.crf) && options.crf <= 63;
        } else if (arg == "--device") {
            ok = value == "gl" || value == "gles" || value == "null";
            options.device = value;
        } else if (arg == "--audio") {
            options.audioPath = std::string(value);
            if (!isSoundPath(options.audioPath)) {
                error = "--audio " + options.audioPath +
                        ": not a kind of sound file this program writes: .wav, .flac, .ogg or "
                        ".mp3";
                return false;
            }
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--no-sound") {
            options.noSound = true;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--memory") {
            // Has to follow the known options, since it catches whatever else begins with a dash.
            // A folder with such a name can be given as "./-name".
            options.memory = true;
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option " + std::string(arg);
            return false;
        } else if (haveDir) {
            error = "only one production folder can be given";
            return false;
        } else {
            options.productionDir = std::string(arg);
            haveDir = true;
        }
        // The branches that set `ok` share this message, such as "bad value for --bpp: 20"; -o and
        // --audio return messages of their own that list the accepted kinds.
        if (!ok) {
            error = "bad value for " + std::string(arg) + ": " + std::string(value);
            return false;
        }
        // Steps over the value just used; otherwise the "640x480" of --size would be taken for the
        // production folder.
        if (takesValue) {
            ++i;
        }
    }
    return true;
}
