/*
 * Runs a program as a child process whose output goes to two temporary files, so a chatty child
 * never blocks on a full pipe while the test is only waiting. The constructor forks and starts it,
 * running() collects its exit without blocking, and wait() polls running() until the exit or the
 * deadline and then reads both files. Once `finished` is set the process id is neither waited for
 * nor signalled again. The destructor kills a child that is still going and deletes the files, so
 * output has to be read before that.
 */
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testing_support {

namespace {

// A new empty file of our own; the name ends in `tag`.
std::string tempPath(const char* tag) {
    std::string name = std::string("/tmp/nuppeliko-test-XXXXXX") + tag;
    // mkstemps replaces the X's in place and needs the length of the ending to find them.
    const int fd = mkstemps(name.data(), static_cast<int>(std::strlen(tag)));
    if (fd >= 0) {
        close(fd);
    }
    return name;
}

}  // namespace

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv,
                                     const ProcessOptions& options) {
    outPath = tempPath(".out");
    errPath = tempPath(".err");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        env.emplace_back(*e);
    }
    for (const auto& extra : options.environment) {
        // The name keeps its `=`, so `DISPLAY=:5` replaces `DISPLAY=:0` but leaves a variable such
        // as `DISPLAYS=1` alone.
        const std::string name = extra.substr(0, extra.find('=') + 1);
        std::erase_if(env, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
        env.push_back(extra);
    }
    // Everything the child needs is made before the fork: after it, only calls that are safe in
    // a copy of a process with other threads running.
    std::vector<char*> args;
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& v : env) {
        envp.push_back(v.data());
    }
    envp.push_back(nullptr);
    const char* folder =
        options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();
    child = fork();
    if (child == 0) {
        // A process group of its own, so that kill(-child) also reaches what the program itself
        // started.
        setpgid(0, 0);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (folder && chdir(folder) != 0) {
            _exit(126);
        }
        execvpe(args[0], args.data(), envp.data());
        // Reached only when the program could not be started. _exit skips the exit handlers and
        // stream buffers copied from the test program.
        _exit(127);
    }
}

BackgroundProcess::~BackgroundProcess() {
    // Not after the exit was collected: the system may have given the id to another process by
    // then.
    if (child > 0 && !finished) {
        kill(-child, SIGKILL);
        waitpid(child, &status, 0);
    }
    unlink(outPath.c_str());
    unlink(errPath.c_str());
}

std::string BackgroundProcess::outputSoFar() const {
    return readWhole(outPath);
}

bool BackgroundProcess::running() {
    if (finished || child <= 0) {
        return false;
    }
    // With WNOHANG this returns 0 while the child runs and its id once it has ended; `status` then
    // stays for wait().
    if (waitpid(child, &status, WNOHANG) == child) {
        finished = true;
    }
    return !finished;
}

ProcessResult BackgroundProcess::wait(std::chrono::milliseconds timeout) {
    ProcessResult result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-child, SIGKILL);
            waitpid(child, &status, 0);
            finished = true;
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A program ended by a signal keeps the exit code -1.
    if (!result.timedOut && WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    }
    result.out = readWhole(outPath);
    result.err = readWhole(errPath);
    return result;
}

ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
    BackgroundProcess process(argv, options);
    return process.wait(options.timeout);
}

std::string programPath(const std::string& name) {
    for (const char* folder : {"/", "/tools/"}) {
        const std::string path = std::string(NUPPELIKO_BINARY_DIR) + folder + name;
        if (access(path.c_str(), X_OK) == 0) {
            return path;
        }
    }
    // Found in neither folder: the path is still returned, and running it ends with exit code 127.
    return std::string(NUPPELIKO_BINARY_DIR) + "/" + name;
}

}  // namespace testing_support
