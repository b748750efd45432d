#pragma once
// Opening files the way productions expect: they were made on a system whose file names ignore
// letter case and take "\" as a separator. Every file the engine opens goes through here.
//
// Only regular files are opened: a FIFO would block the reader for ever and a device such as
// /dev/zero never ends. When opening fails, lastFileError() says why, in words for the user.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace os {

// The path as it exists on disk: the exact path when it exists, otherwise each component matched
// without regard to case ("\" taken as "/"). Empty when nothing matches.
std::string resolvePath(std::string_view path);

// fopen for reading ("rb") on the resolved path; null when the file cannot be found or opened or
// is not a regular file (a folder, a FIFO, a device), and for a mode that writes.
std::FILE* openFile(std::string_view path, const char* mode);

// The whole file, when it holds at most `limit` bytes; false when it cannot be opened or read
// or is larger.
bool readFile(std::string_view path, std::string& contents,
              std::size_t limit = std::size_t{1} << 30);

// A large file's bytes in memory that the read fills, not cleared first: for the buffers of
// scenes, which are read once and decoded from.
struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;

    std::string_view view() const { return {data.get(), size}; }
};

// The whole file as readFile() reads it, into `contents`.
bool readFile(std::string_view path, FileBytes& contents, std::size_t limit = std::size_t{1} << 30);

// Why the last openFile or readFile of this thread failed ("Permission denied", "a folder, not
// a file", ...); empty after a success.
const std::string& lastFileError();

}  // namespace os
