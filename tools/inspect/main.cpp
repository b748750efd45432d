// nuppeliko-inspect: describes a 3DS scene as the engine loads it, as JSON.

#include <cstdio>
#include <string>

#include "inspect.h"
#include "platform/gfx/backend.h"
#include "platform/os/platform.h"
#include "resources/resource_cache.h"

int main(int argc, char** argv) {
    InspectOptions options;
    std::string error;
    switch (parseArguments(argc, argv, options, error)) {
        case ParseResult::help:
            std::fputs(usageText().c_str(), stdout);
            return 0;
        case ParseResult::bad:
            std::fprintf(stderr, "nuppeliko-inspect: %s\n\n%s", error.c_str(), usageText().c_str());
            return 2;
        case ParseResult::ok:
            break;
    }
    os::Config config;
    config.headless = true;
    if (!os::start(config, error)) {
        std::fprintf(stderr, "nuppeliko-inspect: %s\n", error.c_str());
        return 1;
    }
    // The null device: textures are decoded into memory and no graphics context is made.
    gfx::selectBackend(gfx::Backend::Null);
    auto device = gfx::createDevice(nullptr, true);
    if (!device) {
        std::fprintf(stderr, "nuppeliko-inspect: no device: %s\n", gfx::lastError().c_str());
        return 1;
    }
    int status = 1;
    {
        // The cache and its textures go before the device.
        ResourceCache textures;
        textures.setDevice(device.get());
        status = inspectScene(options, textures, stdout);
    }
    device.reset();
    os::stop();
    return status;
}
