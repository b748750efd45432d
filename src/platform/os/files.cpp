#include "platform/os/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace os {

namespace {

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
    const std::string resolved = resolvePath(path);
    if (resolved.empty()) {
        return nullptr;
    }
    struct stat info;
    if (::stat(resolved.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return nullptr;
    }
    return std::fopen(resolved.c_str(), mode);
}

bool readFile(std::string_view path, std::string& contents) {
    std::FILE* file = openFile(path, "rb");
    if (!file) {
        return false;
    }
    contents.clear();
    char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        contents.append(buffer, count);
    }
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace os
