// nuppeliko-modgen OUT.mod: writes the sync song (see mod_writer.h), a module whose every row
// has its own loudness, for checking where music playback starts and that it loops.
#include <cstdio>

#include "mod_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: nuppeliko-modgen OUT.mod\n");
        return 2;
    }
    if (!writeMod(syncSong(), argv[1])) {
        std::fprintf(stderr, "nuppeliko-modgen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
