// nuppeliko-modgen [--tune] OUT.mod: writes the sync song (see mod_writer.h), a module whose
// every row has its own loudness, for checking where music playback starts and that it loops;
// with --tune a little music instead.
#include <cstdio>
#include <cstring>

#include "mod_writer.h"

int main(int argc, char** argv) {
    const bool tune = argc == 3 && std::strcmp(argv[1], "--tune") == 0;
    if (argc != 2 && !tune) {
        std::fprintf(stderr, "usage: nuppeliko-modgen [--tune] OUT.mod\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    if (!writeMod(tune ? tuneSong() : syncSong(), path)) {
        std::fprintf(stderr, "nuppeliko-modgen: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
