#pragma once
// The preview's command line: [--at SECONDS] [--no-sound] [--bpm N [--offset S]]
// [PRODUCTION_DIR], and --help.

#include <string>

extern const char* const kPreviewUsage;

struct PreviewOptions {
    std::string productionDir = ".";
    bool hasAt = false;
    double at = 0.0;
    bool noSound = false;
    double bpm = 0.0;     // a stream's tempo for the timeline's grid; 0: none given
    double offset = 0.0;  // seconds of the music where its first beat falls
};

// False with the reason in `error` for a command line it cannot take; `help` is set by --help.
bool parsePreviewOptions(int argc, char** argv, PreviewOptions& options, bool& help,
                         std::string& error);
