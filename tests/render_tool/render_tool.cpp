/*
 * Looks for an executable in the PATH folders and captures a program's output, answering failure
 * with false or an empty string.
 */
#include "render_tool.h"

#include <cstdlib>
#include <sstream>

bool onPath(const std::string& program) {
    std::stringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
    std::string dir;
    while (std::getline(path, dir, ':')) {
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

std::string outputOf(const std::vector<std::string>& argv) {
    const auto result = testing_support::runProcess(argv);
    // A program that succeeds without printing looks the same as one that failed.
    return result.exitCode == 0 ? result.out : "";
}
