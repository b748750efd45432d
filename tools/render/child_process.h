#pragma once
// A helper program run with two pipes to feed it (its standard input and its descriptor 3)
// and its output (standard output and error) kept in a temporary file in $TMPDIR (or /tmp):
// its last line is the message when it fails, or its answer. It runs in a process group of
// its own, so that Ctrl-C reaches the renderer alone, which then ends it. The two pipes may
// be fed from two threads, one each.

#include <atomic>
#include <chrono>
#include <cstdint>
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
    // How long the program may take nothing while every open pipe waits for it (default 60 s).
    void setStallLimit(std::chrono::milliseconds limit) { stallLimit = limit; }
    // Writes all of `bytes` to standard input (`toThird` false) or descriptor 3; false when
    // the program no longer reads, has stalled (see stalled()) or a stop was requested.
    bool write(bool toThird, const void* bytes, std::size_t size);
    // Closes one pipe: the program sees the end of that input.
    void closeInput(bool third);
    // Whether a write gave up because the program took nothing for the stall limit.
    bool stalled() const { return stall.load(); }
    // Ends the program at once: what it was fed is no longer wanted.
    void kill();
    // Closes both pipes and waits (ending the program first when it stalled or a stop was
    // requested); false, with the program's last words, unless it ended with status 0.
    // `lastLine` gets the last line it wrote in either case.
    bool finish(std::string& error);
    bool finish(std::string& error, std::string& lastLine);

  private:
    int pid = -1;
    int input = -1, third = -1;
    std::string errorLog;  // the temporary file of its standard error
    std::chrono::milliseconds stallLimit{60000};
    // Shared by the two feeding threads: when the program last took a byte (steady clock,
    // milliseconds), and for each pipe whether its writer is waiting or has closed it.
    std::atomic<std::int64_t> lastTaken{0};
    std::atomic<bool> waiting[2] = {false, false};
    std::atomic<bool> stall{false};
};
