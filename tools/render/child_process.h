#pragma once
// A helper program run with two pipes to feed it (its standard input and its descriptor 3)
// and its output (standard output and error) kept in a temporary file: its last line is the
// message when it fails, or its answer.

#include <string>
#include <vector>

class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess();  // closes the pipes and waits for the program
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Runs argv[0], looked up on PATH. False, with the reason, when it cannot be started.
    bool start(const std::vector<std::string>& argv, std::string& error);
    // Writes all of `bytes` to standard input (`toThird` false) or descriptor 3; false when
    // the program no longer reads.
    bool write(bool toThird, const void* bytes, std::size_t size);
    // Closes one pipe: the program sees the end of that input.
    void closeInput(bool third);
    // Ends the program at once: what it was fed is no longer wanted.
    void kill();
    // Closes both pipes and waits; false, with the program's last words, unless it ended
    // with status 0. `lastLine` gets the last line it wrote in either case.
    bool finish(std::string& error);
    bool finish(std::string& error, std::string& lastLine);

  private:
    int pid = -1;
    int input = -1, third = -1;
    std::string errorLog;  // the temporary file of its standard error
};
