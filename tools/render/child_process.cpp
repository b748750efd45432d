/*
 * Spawns a helper with two pipes into it and one temporary log for both its outputs, feeds it
 * through write and collects it through finish. start fills pid, input, third and errorLog; finish
 * closes the pipes, waits, takes the log's last non-empty line and deletes the log. One child at a
 * time: finish must come before another start, which overwrites these fields without releasing
 * them.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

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

}  // namespace

ChildProcess::~ChildProcess() {
    std::string ignored;
    finish(ignored, ignored);
}

bool ChildProcess::start(const std::vector<std::string>& argv, std::string& error) {
    char logName[] = "/tmp/nuppeliko-render-XXXXXX";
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
    // Descriptor 3 comes last because log may itself be number 3: replacing it earlier would point
    // the output at the pipe's read end.
    posix_spawn_file_actions_adddup2(&actions, thirdPipe[0], 3);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    const int status = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(log);
    close(inputPipe[0]);
    close(thirdPipe[0]);
    input = inputPipe[1];
    third = thirdPipe[1];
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
    // A pipe may accept part of the data, so 100000 bytes can go as 65536 and then 34464. A pipe
    // already closed here gives false unless size is 0. A helper that is gone shows up as a write
    // error only while SIGPIPE is ignored, as main arranges.
    while (size > 0 && fd >= 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return size == 0;
}

void ChildProcess::closeInput(bool toThird) {
    closeFd(toThird ? third : input);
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
    // The pipes close before the wait: a helper still reading for more input would otherwise not
    // exit, and waitpid would block.
    closeFd(input);
    closeFd(third);
    bool ok = true;
    if (pid > 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Clearing pid makes a repeated finish skip the wait and keeps kill from signalling a
        // number the system may have reused.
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
