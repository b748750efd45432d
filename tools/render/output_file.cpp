/*
 * Gives each output a hidden temporary name, enters it in a small table of atomic pointers, and
 * either renames it in commit or removes it in the destructor. The signal handler walks the same
 * table, so an interrupted run deletes what is still unfinished. The table points into each
 * object's temporary string, which must stay unchanged while registered.
 */
#include "output_file.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// The temporary names in use, for the signal handler: fixed slots, since a handler may neither
// allocate nor lock. A run writes at most a video and a sound file at once.
constexpr int kSlots = 4;
std::atomic<const char*> partialFiles[kSlots];

void registerPartial(const char* path) {
    for (auto& slot : partialFiles) {
        const char* empty = nullptr;
        if (slot.compare_exchange_strong(empty, path)) {
            return;
        }
    }
}

void unregisterPartial(const char* path) {
    for (auto& slot : partialFiles) {
        const char* mine = path;
        slot.compare_exchange_strong(mine, nullptr);
    }
}

extern "C" void removePartialFiles(int signal) {
    for (auto& slot : partialFiles) {
        if (const char* path = slot.load()) {
            unlink(path);
        }
    }
    // With the default action restored, raising the signal again ends the process as killed by it,
    // which a parent can see.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void removePartialFilesOnSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signal, removePartialFiles);
    }
}

OutputFile::OutputFile(std::string path) : target(std::move(path)) {
    const std::filesystem::path p(target);
    // /out/demo.mp4 in process 1234 becomes /out/.demo.partial-1234.mp4; staying in the same
    // folder keeps the rename within one file system.
    const std::string name =
        "." + p.stem().string() + ".partial-" + std::to_string(getpid()) + p.extension().string();
    temporary = (p.parent_path() / name).string();
    registerPartial(temporary.c_str());
}

OutputFile::~OutputFile() {
    unregisterPartial(temporary.c_str());
    if (!committed) {
        std::remove(temporary.c_str());
    }
}

bool OutputFile::commit(std::string& error) {
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = "cannot rename " + temporary + " to " + target + ": " + std::strerror(errno);
        return false;
    }
    committed = true;
    unregisterPartial(temporary.c_str());
    return true;
}
