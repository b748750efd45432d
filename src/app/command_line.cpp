/*
 * Settles the arguments before the player starts and turns them into a status for main, with help
 * going to standard output and complaints to standard error. An accepted folder takes effect
 * through chdir, so relative paths opened later resolve inside it.
 */
#include "app/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

const char* const kPlayerUsage =
    "usage: nuppeliko [PRODUCTION_DIR]\n"
    "Plays the production in PRODUCTION_DIR (default: the current directory): shows the setup\n"
    "dialog, then plays script.txt of that folder with the files of its data folder tavara/.\n"
    "Escape or closing the window ends it.\n"
    "  --help          show this text\n"
    "Without a display (X11 or Wayland) it cannot start; without an audio output it stops with\n"
    "\"Can't initialize device\" unless \"No sound\" is ticked (SDL_AUDIODRIVER=dummy plays\n"
    "silently).\n"
    "Exit status: 0 after a normal end (end time, Escape, window closed, \"Abort\"), 1 when\n"
    "start-up failed (after its message), 2 bad usage.\n";

int takeCommandLine(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(kPlayerUsage, stdout);
        return -1;
    }
    // A lone argument starting with '-' counts as an option, so a folder named -demo has to be
    // given as ./-demo. An empty argument passes this test and fails in chdir.
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "nuppeliko: %s\n",
                     argc > 2 ? "only one production folder can be given" : "unknown option");
        std::fputs(kPlayerUsage, stderr);
        return 2;
    }
    if (argc == 2 && chdir(argv[1]) != 0) {
        std::fprintf(stderr, "nuppeliko: cannot enter %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    return 0;
}
