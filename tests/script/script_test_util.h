#pragma once
// Helpers for the script tests: files with exact bytes, and lines built from text.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "script/script.h"

namespace script_test {

// Writes bytes to a fresh file in the test's temporary folder and returns its path.
inline std::string writeFile(const std::string& name, const std::string& bytes) {
    const std::string path = testing::TempDir() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline ScriptLine makeLine(const std::string& text, int number = 0) {
    ScriptLine line;
    line.number = number;
    line.text = text;
    Script::tokenize(line);
    return line;
}

}  // namespace script_test
