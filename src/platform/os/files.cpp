#include "platform/os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace os {

namespace {

thread_local std::string fileError;

// What kind of thing other than a regular file the entry is, for the user.
const char* notRegularFile(mode_t mode) {
    if (S_ISDIR(mode)) {
        return std::strerror(EISDIR);
    }
    if (S_ISFIFO(mode)) {
        return "not a regular file (a FIFO)";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "not a regular file (a device)";
    }
    if (S_ISSOCK(mode)) {
        return "not a regular file (a socket)";
    }
    return "not a regular file";
}

// Why `path` cannot be found: the system's reason for the path as given (a symlink loop, a
// folder that may not be entered ...), or that nothing of that name exists in any letter case.
std::string missingReason(const std::string& path) {
    struct stat info;
    if (!path.empty() && ::stat(path.c_str(), &info) != 0 && errno != ENOENT) {
        return std::strerror(errno);
    }
    return std::strerror(ENOENT);
}

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The entry of `folder` whose name equals `name` ignoring ASCII case; an exact match wins.
bool findEntry(const std::string& folder, const std::string& name, std::string& found) {
    if (exists(folder + name)) {
        found = name;
        return true;
    }
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        return false;
    }
    bool matched = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            matched = true;
            break;
        }
    }
    ::closedir(dir);
    return matched;
}

std::string tooLarge(std::size_t limit) {
    return "larger than the " + std::to_string(limit) + " bytes that are read whole";
}

// Opens `path` for a whole read and tells its size; null when it cannot be opened or is larger
// than `limit`.
std::FILE* openWhole(std::string_view path, std::size_t limit, std::size_t& size) {
    std::FILE* file = openFile(path, "rb");
    if (!file) {
        return nullptr;
    }
    struct stat info = {};
    size = ::fstat(::fileno(file), &info) == 0 ? static_cast<std::size_t>(info.st_size) : 0;
    if (size > limit) {
        fileError = tooLarge(limit);
        std::fclose(file);
        return nullptr;
    }
    return file;
}

bool closeRead(std::FILE* file) {
    const bool ok = !std::ferror(file);
    if (!ok) {
        fileError = std::strerror(errno);
    }
    std::fclose(file);
    return ok;
}

}  // namespace

std::string resolvePath(std::string_view path) {
    std::string exact(path);
    if (exact.empty()) {
        return {};
    }
    if (exists(exact)) {
        return exact;
    }
    std::string slashed = exact;
    for (char& c : slashed) {
        if (c == '\\') {
            c = '/';
        }
    }
    // Walk the components; empty ones (from "//") and "." are kept as they are.
    std::string resolved;
    size_t pos = 0;
    if (slashed[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    while (pos <= slashed.size()) {
        size_t next = slashed.find('/', pos);
        if (next == std::string::npos) {
            next = slashed.size();
        }
        const std::string component = slashed.substr(pos, next - pos);
        const bool last = next == slashed.size();
        if (component.empty() || component == "." || component == "..") {
            resolved += component;
        } else {
            std::string found;
            if (!findEntry(resolved, component, found)) {
                return {};
            }
            resolved += found;
        }
        if (!last) {
            resolved += '/';
        }
        pos = next + 1;
    }
    return exists(resolved) ? resolved : std::string{};
}

std::FILE* openFile(std::string_view path, const char* mode) {
    fileError.clear();
    const std::string resolved = resolvePath(path);
    if (resolved.empty()) {
        fileError = missingReason(std::string(path));
        return nullptr;
    }
    if (!std::strchr(mode, 'r') || std::strchr(mode, '+')) {
        fileError = "opened for reading only";
        return nullptr;
    }
    // Opened without waiting, so that a FIFO with no writer cannot hold the program; the kind of
    // file is then checked on what was opened, not on a name that may change in between.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::open(resolved.c_str(), flags);
    if (fd < 0) {
        fileError = std::strerror(errno);
        return nullptr;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        fileError = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        fileError = notRegularFile(info.st_mode);
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, mode);
    if (!file) {
        fileError = std::strerror(errno);
        ::close(fd);
    }
    return file;
}

bool readFile(std::string_view path, std::string& contents, std::size_t limit) {
    contents.clear();
    std::size_t size = 0;
    std::FILE* file = openWhole(path, limit, size);
    if (!file) {
        return false;
    }
    // Straight into the string (a large fread bypasses stdio's buffer), then in chunks for as
    // long as the file grows while it is read, up to the limit.
    contents.resize(size);
    const std::size_t count = std::fread(contents.data(), 1, size, file);
    contents.resize(count);
    char buffer[65536];
    std::size_t more = 0;
    while (count == size && (more = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (more > limit - contents.size()) {
            fileError = tooLarge(limit);
            contents.clear();
            std::fclose(file);
            return false;
        }
        contents.append(buffer, more);
    }
    if (!closeRead(file)) {
        contents.clear();
        return false;
    }
    return true;
}

bool readFile(std::string_view path, FileBytes& contents, std::size_t limit) {
    contents = {};
    std::size_t size = 0;
    std::FILE* file = openWhole(path, limit, size);
    if (!file) {
        return false;
    }
    // What the file held when it was opened: bytes added meanwhile are not read.
    contents.data.reset(new char[size > 0 ? size : 1]);
    contents.size = std::fread(contents.data.get(), 1, size, file);
    if (!closeRead(file)) {
        contents = {};
        return false;
    }
    return true;
}

const std::string& lastFileError() {
    return fileError;
}

}  // namespace os
