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
    std::FILE* file = openFile(path, "rb");
    if (!file) {
        return false;
    }
    struct stat info = {};
    if (::fstat(::fileno(file), &info) == 0 && static_cast<std::uint64_t>(info.st_size) > limit) {
        fileError = "larger than the " + std::to_string(limit) + " bytes that are read whole";
        std::fclose(file);
        return false;
    }
    contents.reserve(static_cast<std::size_t>(info.st_size));
    // The size is checked again while reading: the file may grow in between.
    char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (count > limit - contents.size()) {
            fileError = "larger than the " + std::to_string(limit) + " bytes that are read whole";
            contents.clear();
            std::fclose(file);
            return false;
        }
        contents.append(buffer, count);
    }
    const bool ok = !std::ferror(file);
    if (!ok) {
        fileError = std::strerror(errno);
        contents.clear();
    }
    std::fclose(file);
    return ok;
}

const std::string& lastFileError() {
    return fileError;
}

}  // namespace os
