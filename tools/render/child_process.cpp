#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "stop_request.h"

extern char** environ;

namespace {

// A pipe whose ends lie above the standard descriptors and 3, closed on exec, so that the
// dup2 onto 0 and 3 cannot meet an end already there.
bool makePipe(int ends[2]) {
    int raw[2];
    if (pipe(raw) != 0) {
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        // The copy takes the lowest free number from 10 up. The dup2 copies made for the child
        // drop the close-on-exec flag while these vanish at exec, so the child holds no write end
        // of its own pipes and can see the end of its input.
        ends[i] = fcntl(raw[i], F_DUPFD_CLOEXEC, 10);
        close(raw[i]);
    }
    return ends[0] >= 0 && ends[1] >= 0;
}

void closeFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// The last non-empty line of a file.
std::string lastLine(const std::string& path) {
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            last = line;
        }
    }
    return last;
}

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What standard input's pipe may hold (Linux's default limit for an unprivileged process).
constexpr int kStandardInputBytes = 1 << 20;

// How often a waiting write or wait looks at the stall limit and for a stop request.
constexpr int kPollMs = 50;

}  // namespace

ChildProcess::~ChildProcess() {
    std::string ignored;
    finish(ignored, ignored);
}

bool ChildProcess::start(const std::vector<std::string>& argv, std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string logTemplate = std::string(tmp && *tmp ? tmp : "/tmp") + "/nuppeliko-render-XXXXXX";
    char* logName = logTemplate.data();
    const int log = mkstemp(logName);
    int inputPipe[2] = {-1, -1}, thirdPipe[2] = {-1, -1};
    if (log < 0 || !makePipe(inputPipe) || !makePipe(thirdPipe)) {
        error = std::string("cannot make pipes for ") + argv[0] + ": " + std::strerror(errno);
        for (int fd : {log, inputPipe[0], inputPipe[1], thirdPipe[0], thirdPipe[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        if (log >= 0) {
            unlink(logName);
        }
        return false;
    }
    errorLog = logName;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, log, 1);
    posix_spawn_file_actions_adddup2(&actions, log, 2);
    posix_spawn_file_actions_adddup2(&actions, thirdPipe[0], 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    const int status = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(log);
    close(inputPipe[0]);
    close(thirdPipe[0]);
    input = inputPipe[1];
    third = thirdPipe[1];
    // Writes that do not block, so that a wait can watch the clock and the stop request.
    fcntl(input, F_SETFL, fcntl(input, F_GETFL) | O_NONBLOCK);
    fcntl(third, F_SETFL, fcntl(third, F_GETFL) | O_NONBLOCK);
    // A frame is megabytes: through the default 64 kB the two processes would take turns
    // dozens of times a frame. Where the system refuses, the pipe keeps its size. The third
    // keeps the default, so that a program that never reads it is still seen to stall.
    fcntl(input, F_SETPIPE_SZ, kStandardInputBytes);
    lastTaken = nowMs();
    waiting[0] = waiting[1] = false;
    stall = false;
    if (status != 0) {
        pid = -1;
        closeFd(input);
        closeFd(third);
        error = status == ENOENT ? argv[0] + " is not installed (not found on PATH)"
                                 : "cannot run " + argv[0] + ": " + std::strerror(status);
        return false;
    }
    return true;
}

bool ChildProcess::write(bool toThird, const void* bytes, std::size_t size) {
    const int fd = toThird ? third : input;
    const char* p = static_cast<const char*>(bytes);
    std::atomic<bool>& mine = waiting[toThird ? 1 : 0];
    const std::atomic<bool>& other = waiting[toThird ? 0 : 1];
    while (size > 0 && fd >= 0 && !stall && stopSignal() == 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n > 0) {
            p += n;
            size -= static_cast<std::size_t>(n);
            lastTaken = nowMs();
            mine = false;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            break;  // the program closed its end
        }
        // Full pipe. The program stalls when it has taken nothing for the limit while the
        // other pipe waits too (or is closed): a wait on this pipe alone may just mean the
        // program is reading the other one, whose writer is still working.
        mine = true;
        if (other && nowMs() - lastTaken > stallLimit.count()) {
            stall = true;
            break;
        }
        pollfd ready{fd, POLLOUT, 0};
        poll(&ready, 1, kPollMs);
    }
    mine = false;
    return size == 0;
}

void ChildProcess::closeInput(bool toThird) {
    closeFd(toThird ? third : input);
    waiting[toThird ? 1 : 0] = true;  // nothing more comes on this pipe
}

void ChildProcess::kill() {
    if (pid > 0) {
        ::kill(pid, SIGKILL);
    }
}

bool ChildProcess::finish(std::string& error) {
    std::string ignored;
    return finish(error, ignored);
}

bool ChildProcess::finish(std::string& error, std::string& words) {
    closeInput(false);
    closeInput(true);
    bool ok = true;
    if (pid > 0) {
        if (stall) {
            kill();
        }
        int status = 0;
        // Checked now and then, so that a stop request ends a program still encoding.
        for (bool killed = false;;) {
            const int done = waitpid(pid, &status, WNOHANG);
            if (done == pid || (done < 0 && errno != EINTR)) {
                break;
            }
            if (!killed && stopSignal() != 0) {
                kill();
                killed = true;
            }
            poll(nullptr, 0, 10);
        }
        pid = -1;
        ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        words = lastLine(errorLog);
        if (!ok) {
            if (!words.empty()) {
                error = words;
            } else if (WIFSIGNALED(status)) {
                error = "it was ended by signal " + std::to_string(WTERMSIG(status));
            } else {
                error = "it ended with status " + std::to_string(WEXITSTATUS(status));
            }
        }
    }
    if (!errorLog.empty()) {
        unlink(errorLog.c_str());
        errorLog.clear();
    }
    return ok;
}
