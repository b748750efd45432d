// The web cannot start programs: a video needs ffmpeg, which only the desktop renderer runs.
#include "child_process.h"

ChildProcess::~ChildProcess() = default;

bool ChildProcess::start(const std::vector<std::string>& argv, std::string& error) {
    error = "this build cannot run " + argv[0];
    return false;
}

// Never started, so there is no program and no pipe.
bool ChildProcess::write(bool toThird, const void*, std::size_t) {
    return (toThird ? third : input) >= 0;
}

void ChildProcess::closeInput(bool) {}

void ChildProcess::kill() {
    pid = -1;
}

bool ChildProcess::finish(std::string&) {
    return true;
}

bool ChildProcess::finish(std::string&, std::string&) {
    return true;
}
