// Fuzzes the 3DS import on arbitrary bytes, then evaluates and draws what it loaded on the null
// device: nothing may read or write outside an array, hang or recurse without bound.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/gfx/null_device.h"
#include "platform/os/platform.h"
#include "resources/resource_cache.h"
#include "scene/scene.h"

namespace {

int memoryFile = -1;
std::string memoryFolder;
gfx::NullDevice* device = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    os::Config config;
    config.headless = true;
    std::string error;
    if (!os::start(config, error)) {
        std::abort();
    }
    memoryFile = memfd_create("scene", 0);
    if (memoryFile < 0) {
        std::abort();
    }
    memoryFolder = "/proc/self/fd/";
    gfx::DisplayMode mode;
    mode.width = 64;
    mode.height = 48;
    device = new gfx::NullDevice(mode);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (ftruncate(memoryFile, 0) != 0 ||
        pwrite(memoryFile, data, size, 0) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    // One cache per input, so that nothing of one file stays for the next. Image names in the
    // file are looked up nowhere: every texture stands in as white.
    ResourceCache textures;
    textures.setDevice(device);
    textures.setPrefix("/nonexistent/");
    Scene scene;
    scene.content.ignoreMissingTextures = true;
    scene.setFolder(memoryFolder);
    if (scene.load(std::to_string(memoryFile), textures)) {
        scene.prepare(*device);
        if (!scene.content.cameras.empty()) {
            scene.findCamera(scene.content.cameras.front()->name);
        }
        for (float seconds : {0.0f, 0.4f, 1000.0f}) {
            scene.setTime(seconds);
            scene.render(*device);
        }
    }
    return 0;
}
