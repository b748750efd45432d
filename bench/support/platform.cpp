#include "support/platform.h"

#include <string>

#include "platform/os/platform.h"

bool bench::startHeadlessPlatform() {
    static const bool started = [] {
        os::Config config;
        config.headless = true;
        std::string error;
        return os::start(config, error);
    }();
    return started;
}
