// Fuzzes the 3DS import on arbitrary bytes, then evaluates and draws what it loaded on the null
// device: nothing may read or write outside an array, hang or recurse without bound.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "headless_device.h"
#include "memory_file.h"
#include "resources/resource_cache.h"
#include "scene/scene.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startHeadless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::MemoryFile file("scene");
    file.write(data, size);
    // One cache per input, so that nothing of one file stays for the next. Image names in the
    // file are looked up nowhere: every texture stands in as white.
    gfx::NullDevice& device = fuzz::headlessDevice();
    ResourceCache textures;
    textures.setDevice(&device);
    textures.setPrefix("/nonexistent/");
    Scene scene;
    scene.content.ignoreMissingTextures = true;
    scene.setFolder(file.folder());
    if (scene.load(file.name(), textures)) {
        scene.prepare(device);
        if (!scene.content.cameras.empty()) {
            scene.findCamera(scene.content.cameras.front()->name);
        }
        for (float seconds : {0.0f, 0.4f, 1000.0f}) {
            scene.setTime(seconds);
            scene.render(device);
        }
    }
    return 0;
}
