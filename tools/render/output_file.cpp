/*
 * Picks a hidden sibling name for a file, then either renames it into place or deletes it on
 * destruction.
 */
#include "output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

OutputFile::OutputFile(std::string path) : target(std::move(path)) {
    const std::filesystem::path p(target);
    // For out/film.mp4 in process 42: out/.film.partial-42.mp4.
    const std::string name =
        "." + p.stem().string() + ".partial-" + std::to_string(getpid()) + p.extension().string();
    // The same folder keeps the rename within one file system.
    temporary = (p.parent_path() / name).string();
}

OutputFile::~OutputFile() {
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
    return true;
}
