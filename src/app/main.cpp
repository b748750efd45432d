#include "app/command_line.h"
#include "app/entry.h"

// The setup dialog and script.txt configure the player; its one argument is the folder.
int main(int argc, char** argv) {
    const int status = takeCommandLine(argc, argv);
    if (status != 0) {
        return status < 0 ? 0 : status;
    }
    return runPlayer();
}
