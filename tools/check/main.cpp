// nuppeliko-check: every error and warning of a production, as lines an editor can jump to.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "check_run.h"
#include "platform/os/platform.h"

// Exit status 2 stands for a bad command line or a folder that cannot be entered, 1 for a platform
// that does not start; after that checkStatus decides from the report and options.strict.
int main(int argc, char** argv) {
    CheckOptions options;
    std::string error;
    if (!parseCheckOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "nuppeliko-check: %s\n\n%s", error.c_str(), kCheckUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kCheckUsage, stdout);
        return 0;
    }
    // Entering the folder comes before os::start and checkProduction, which is given no path, so
    // that relative paths resolve inside the production.
    if (chdir(options.productionDir.c_str()) != 0) {
        const char* reason = errno == ENOENT ? "no such folder" : std::strerror(errno);
        std::fprintf(stderr, "nuppeliko-check: %s: %s\n", options.productionDir.c_str(), reason);
        return 2;
    }
    os::Config config;
    config.headless = true;
    if (!os::start(config, error)) {
        std::fprintf(stderr, "nuppeliko-check: %s\n", error.c_str());
        return 1;
    }
    const CheckReport report = checkProduction();
    std::fputs(formatReport(report).c_str(), stdout);
    os::stop();
    return checkStatus(report, options.strict);
}
