#pragma once
// The player's command line: an optional production folder, and --help.

#include <string>

extern const char* const kPlayerUsage;

// What main does before the player starts: 0 to play, -1 after --help (status 0), otherwise
// the exit status after the message. With a folder, the working directory becomes that folder.
int takeCommandLine(int argc, char** argv);
