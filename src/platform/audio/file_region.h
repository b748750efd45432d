#pragma once
// Private: a byte range of a file (offset, length) read through the decoders' callbacks.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace audio::detail {

class FileRegion {
  public:
    FileRegion() = default;
    ~FileRegion();
    FileRegion(const FileRegion&) = delete;
    FileRegion& operator=(const FileRegion&) = delete;

    // kOk, kErrorFileOpen (missing, unreadable or no regular file: see os::openFile) or
    // kErrorIllParam (the range lies outside the file), with the reason in `why`. `length` 0
    // means to the end of the file.
    int open(const std::string& path, std::uint64_t offset, std::uint64_t length, std::string& why);

    std::int64_t size() const { return length; }
    std::int64_t tell() const { return pos; }
    // Absolute within the region; false outside it.
    bool seek(std::int64_t to);
    // Up to `bytes` from the current position; the count read.
    std::size_t read(void* out, std::size_t bytes);
    // The whole region.
    bool readAll(std::vector<char>& out);

  private:
    std::FILE* file = nullptr;
    std::int64_t begin = 0;
    std::int64_t length = 0;
    std::int64_t pos = 0;
};

}  // namespace audio::detail
