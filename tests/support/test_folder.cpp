/*
 * Gives the running test an empty folder, named after its process and test so that tests side by
 * side stay apart, and can fill it with the production and work inside it for a while.
 */
#include "support/test_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace testing_support {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

fs::path testFolder(const std::string& prefix) {
    const fs::path folder =
        fs::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

ProductionCopy::ProductionCopy(const std::string& prefix)
    : folder(testFolder(prefix)), previous(fs::current_path()) {
    fs::copy(fs::path(NUPPELIKO_SOURCE_DIR) / "production", folder, fs::copy_options::recursive);
    fs::current_path(folder);
}

ProductionCopy::~ProductionCopy() {
    // Leaves the folder before deleting it. The error code keeps a failed removal from throwing
    // out of the destructor.
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace testing_support
