/*
 * Starts the platform at most once per process and builds the start of the production on top of
 * it.
 */
#include "support/platform.h"

#include <unistd.h>

#include <string>

#include "app/demo.h"
#include "app/startup.h"
#include "platform/os/clock.h"
#include "platform/os/platform.h"

bool bench::startHeadlessPlatform() {
    // Runs on the first call only; later calls return the same result, a failure included.
    static const bool started = [] {
        os::Config config;
        config.headless = true;
        std::string error;
        return os::start(config, error);
    }();
    return started;
}

bool bench::startBundledProduction(Demo& demo) {
    // The working directory stays changed for the whole process.
    if (!startHeadlessPlatform() || chdir(NUPPELIKO_SOURCE_DIR "/production") != 0) {
        return false;
    }
    demo.noSound = true;
    os::setClock(0.0);
    return startProduction(demo);
}
