// nuppeliko-modgen [--tune] OUT.mod: writes the sync song (see mod_writer.h), a module whose
// every row has its own loudness, for checking where music playback starts and that it loops;
// with --tune a little music instead.
#include <cstdio>
#include <cstring>

#include "mod_writer.h"

namespace {

const char* const kUsage =
    "usage: nuppeliko-modgen [--tune] OUT.mod\n"
    "Writes a ProTracker module: the sync song, whose every row has its own loudness (for\n"
    "checking where music playback starts and that it loops), or with --tune the bundled\n"
    "production's music:\n"
    "  nuppeliko-modgen --tune production/tavara/tune.mod\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const bool tune = argc == 3 && std::strcmp(argv[1], "--tune") == 0;
    if (argc != 2 && !tune) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const char* path = argv[argc - 1];
    if (!writeMod(tune ? tuneSong() : syncSong(), path)) {
        std::fprintf(stderr, "nuppeliko-modgen: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
