#include "app/entry.h"

// The player takes no options: the setup dialog and script.txt configure it.
int main() {
    return runPlayer();
}
