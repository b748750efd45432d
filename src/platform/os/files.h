#pragma once
// Opening files the way productions expect: they were made on a system whose file names ignore
// letter case and take "\" as a separator. Every file the engine opens goes through here.

#include <cstdio>
#include <string>
#include <string_view>

namespace os {

// The path as it exists on disk: the exact path when it exists, otherwise each component matched
// without regard to case ("\" taken as "/"). Empty when nothing matches.
std::string resolvePath(std::string_view path);

// fopen on the resolved path; null when the file cannot be found or opened.
std::FILE* openFile(std::string_view path, const char* mode);

// The whole file; false when it cannot be found or read.
bool readFile(std::string_view path, std::string& contents);

}  // namespace os
