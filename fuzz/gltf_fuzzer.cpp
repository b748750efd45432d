// Fuzzes the glTF import on arbitrary bytes, read as .gltf text or as a .glb container (told by
// the content), with its images decoded on the null device: nothing may read or write outside an
// array, hang, recurse without bound or allocate out of proportion to the input.

#include <cstddef>
#include <cstdint>

#include "gltf/gltf_content.h"
#include "gltf/load_gltf.h"
#include "headless_device.h"
#include "memory_file.h"
#include "resources/resource_cache.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startHeadless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::MemoryFile file("gltf");
    file.write(data, size);
    // One cache per input, so that nothing of one file stays for the next; image files named
    // by the input are looked up nowhere and stand in as white.
    ResourceCache textures;
    textures.setDevice(&fuzz::headlessDevice());
    GltfContent content;
    content.ignoreMissingTextures = true;
    loadGltf(content, file.path(), textures);
    return 0;
}
