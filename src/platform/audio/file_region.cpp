/*
 * Confines reads to one byte range of a file, so that data packed inside a larger file looks like
 * a file starting at 0. open fixes the range and must succeed before anything is read. seek and
 * read then share `pos`, which follows the stdio position counted from `begin`.
 */
#include "platform/audio/file_region.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/os/files.h"

namespace audio::detail {

FileRegion::~FileRegion() {
    if (file) {
        std::fclose(file);
    }
}

int FileRegion::open(const std::string& path, std::uint64_t offset, std::uint64_t bytes,
                     std::string& why) {
    file = os::openFile(path, "rb");
    if (!file) {
        why = os::lastFileError();
        return kErrorFileOpen;
    }
    struct stat info;
    if (::fstat(::fileno(file), &info) != 0) {
        why = std::strerror(errno);
        return kErrorFileOpen;
    }
    const std::int64_t fileSize = info.st_size;
    // Compared unsigned, so an offset beyond the signed range is refused before the cast below
    // could turn it negative. An offset equal to the file size passes.
    if (offset > static_cast<std::uint64_t>(fileSize)) {
        why = "the offset lies past the end of the file";
        return kErrorIllParam;
    }
    begin = static_cast<std::int64_t>(offset);
    const std::int64_t rest = fileSize - begin;
    if (bytes == 0) {
        length = rest;
    } else if (bytes <= static_cast<std::uint64_t>(rest)) {
        length = static_cast<std::int64_t>(bytes);
    } else {
        why = "the length runs past the end of the file";
        return kErrorIllParam;
    }
    if (!seek(0)) {
        why = std::strerror(errno);
        return kErrorFileOpen;
    }
    return kOk;
}

bool FileRegion::seek(std::int64_t to) {
    if (to < 0 || to > length || fseeko(file, begin + to, SEEK_SET) != 0) {
        return false;
    }
    pos = to;
    return true;
}

std::size_t FileRegion::read(void* out, std::size_t bytes) {
    // Trims the request to the region: with length 100 and pos 90, asking for 64 reads 10. At the
    // end nothing is read.
    const std::int64_t left = length - pos;
    if (static_cast<std::int64_t>(bytes) > left) {
        bytes = static_cast<std::size_t>(left);
    }
    const std::size_t got = bytes ? std::fread(out, 1, bytes, file) : 0;
    pos += static_cast<std::int64_t>(got);
    return got;
}

bool FileRegion::readAll(std::vector<char>& out) {
    if (!seek(0)) {
        return false;
    }
    out.resize(static_cast<std::size_t>(length));
    return read(out.data(), out.size()) == out.size();
}

}  // namespace audio::detail
