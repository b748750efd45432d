/*
 * Turns the command line into a PreviewOptions in one pass from left to right, and holds the usage
 * text. Options that take a value share one strict number reader, which moves the loop's index on
 * to the value it consumed. The first argument that cannot be taken ends the pass with a reason,
 * and fields set before it keep their new values. The rule that joins two options is checked after
 * the pass, so their order does not matter.
 */
#include "preview_options.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

const char* const kPreviewUsage =
    "usage: nuppeliko-preview [--at SECONDS] [--no-sound] [--bpm N [--offset S]]\n"
    "                         [PRODUCTION_DIR]\n"
    "Plays the production in PRODUCTION_DIR (default: the current directory) in a window, in\n"
    "the mode its script names, without the setup dialog, and plays it again as soon as\n"
    "script.txt or a file of the data folder tavara/ changes, at the same timeline time.\n"
    "A script or file that fails is shown on the picture with its message, and the last\n"
    "production that built keeps playing; saving the fix brings it back. The script's warnings\n"
    "(what plays but is rarely meant) are shown on the picture in yellow. The picture is the\n"
    "mode's size, with a band below it for the status line and the timeline.\n"
    "  --at SECONDS    start at that timeline time (default: the script's start)\n"
    "  --no-sound      play no music\n"
    "  --bpm N         the music's tempo in beats per minute, for the timeline's grid of\n"
    "                  beats when the music is a stream (a module's grid is its own rows)\n"
    "  --offset S      the second of the music where the first beat falls (default 0)\n"
    "  --help          show this text\n"
    "Keys:\n"
    "  Space           pause, play on\n"
    "  Left, Right     one second back, forward\n"
    "  Page Up, Down   ten seconds back, forward\n"
    "  Home, End       the start, the end of the timeline (without @end: of its last layer)\n"
    "  1 to 9          the start of the next layer with that number (again: the one after)\n"
    "  [ ]             half, double the speed (the music is heard at speed 1 only)\n"
    "  , .             one frame (1/30 s) back, forward, paused\n"
    "  I, O            set the loop region's in, out point at the time\n"
    "  L               loop the region on or off\n"
    "  C               copy the time to the clipboard and print it\n"
    "  F1              hide or show the status line (time, frames per second, speed, layers)\n"
    "  T               hide or show the timeline below it (layers, keys, the music's grid)\n"
    "  Up, Down        select the key before, after the time and go to it\n"
    "  J, K            move the selected key a frame, row or beat earlier, later: its time\n"
    "                  is rewritten in script.txt and shown at once\n"
    "  G               step by frames, rows or beats (rows and beats with a grid; also , .)\n"
    "  Z, Y            undo, redo a move of a key\n"
    "  the mouse       on the timeline: click to go to a time, drag a key to move it\n"
    "  Escape          quit\n"
    "The music follows every move. At the end the picture stays; Space plays from the start.\n"
    "Exit status: 0 after Escape or closing the window, 1 when no window could be made,\n"
    "2 bad usage.\n";

namespace {

// The number after the option at argv[i]; false with `need` (and what was given) otherwise.
bool number(int argc, char** argv, int& i, const std::string& need, double& value,
            std::string& error) {
    if (i + 1 >= argc) {
        error = need;
        return false;
    }
    char* end = nullptr;
    // The next argument is taken as the value whatever it looks like: "--at -5" reads -5, while
    // "--at --no-sound" fails as not a number. From here on argv[i] is the value, also for the
    // caller, whose loop then goes on with the argument after it.
    value = std::strtod(argv[++i], &end);
    // Refused are text with no number at its front (also an empty argument), a number with
    // something after it such as "12x", and results that are not finite: strtod itself accepts
    // "inf" and "nan", and gives infinity for 1e999.
    if (end == argv[i] || *end != '\0' || !std::isfinite(value)) {
        error = need + ", not " + argv[i];
        return false;
    }
    return true;
}

}  // namespace

bool parsePreviewOptions(int argc, char** argv, PreviewOptions& options, bool& help,
                         std::string& error) {
    help = false;
    // A flag of its own, because comparing productionDir with its default would miss a "." that
    // was given explicitly.
    bool folderGiven = false;
    bool offsetGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on, so a bad argument after --help still returns false, with help
            // already true.
            help = true;
        } else if (arg == "--no-sound") {
            options.noSound = true;
        } else if (arg == "--at") {
            if (!number(argc, argv, i, "--at needs a number of seconds", options.at, error)) {
                return false;
            }
            options.hasAt = true;
        } else if (arg == "--bpm") {
            if (!number(argc, argv, i, "--bpm needs a tempo above 0", options.bpm, error)) {
                return false;
            }
            // Refusing 0 here keeps that value free to mean "no tempo given", which the check
            // after the loop relies on.
            if (!(options.bpm > 0) || options.bpm > 10000) {
                error =
                    "--bpm needs a tempo above 0 and at most 10000, not " + std::string(argv[i]);
                return false;
            }
        } else if (arg == "--offset") {
            if (!number(argc, argv, i, "--offset needs a number of seconds", options.offset,
                        error)) {
                return false;
            }
            offsetGiven = true;
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option " + std::string(arg);
            return false;
        } else if (folderGiven) {
            error = "only one production folder can be given";
            return false;
        } else {
            options.productionDir = std::string(arg);
            folderGiven = true;
        }
    }
    // This holds for "--offset 2" alone but not for "--offset 2 --bpm 120", in either order. It
    // needs options.bpm to have come in as its default 0.
    if (offsetGiven && options.bpm == 0) {
        error = "--offset goes with --bpm";
        return false;
    }
    return true;
}
