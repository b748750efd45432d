#pragma once
// What the fuzz targets share: the headless platform, and one file in memory that each input is
// written to, so that the code under test opens it by name as it opens a real file.
//
//     fuzz::startHeadless();               // in LLVMFuzzerInitialize
//     static fuzz::MemoryFile file("script");
//     file.write(data, size);              // in LLVMFuzzerTestOneInput
//     script.read(file.path());

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/os/platform.h"

namespace fuzz {

// Starts the os platform headless; a fuzz target cannot run without it.
inline void startHeadless() {
    os::Config config;
    config.headless = true;
    std::string error;
    if (!os::start(config, error)) {
        std::abort();
    }
}

class MemoryFile {
  public:
    explicit MemoryFile(const char* label) : fd(memfd_create(label, 0)) {
        if (fd < 0) {
            std::abort();
        }
    }

    // Replaces the file's contents.
    void write(const std::uint8_t* data, std::size_t size) const {
        if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
            std::abort();
        }
    }

    // The file is `name()` in the folder `folder()`.
    std::string folder() const { return "/proc/self/fd/"; }
    std::string name() const { return std::to_string(fd); }
    std::string path() const { return folder() + name(); }

  private:
    int fd;
};

}  // namespace fuzz
