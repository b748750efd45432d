#pragma once
// Running the project's programs from tests: arguments, working directory, extra environment,
// captured output, exit status and a time limit.

#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
    int exitCode = -1;  // -1 when it did not exit normally
    bool timedOut = false;
    std::string out;
    std::string err;
};

struct ProcessOptions {
    std::string workingDirectory;          // empty: the test's own
    std::vector<std::string> environment;  // NAME=VALUE, added to the test's environment
    std::chrono::milliseconds timeout{60000};
};

ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// A program running in the background; killed when this is destroyed.
class BackgroundProcess {
  public:
    BackgroundProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    bool running();
    // Waits for the exit; the result has timedOut set (and the process killed) past the limit.
    ProcessResult wait(std::chrono::milliseconds timeout);
    int pid() const { return child; }
    // What it has written on standard output so far.
    std::string outputSoFar() const;

  private:
    int child = -1;
    std::string outPath, errPath;
    bool finished = false;
    int status = 0;
};

// A whole file as it is, such as what a program wrote; empty when it cannot be read.
std::string readWhole(const std::string& path);

// The path of a program built by the project (in the build folder).
std::string programPath(const std::string& name);

}  // namespace testing_support
