#include "gltf/load_gltf.h"

#include <cstdio>
#include <string>

#include "core/error_box.h"
#include "core/log.h"
#include "gltf/gltf_reader.h"
#include "platform/os/files.h"

bool loadGltf(GltfContent& content, std::string_view path, ResourceCache& textures) {
    const std::string name(path);
    os::FileBytes bytes;
    if (!os::readFile(path, bytes)) {
        // The box keeps its text; the reason goes to the log and standard error.
        const std::string& reason = os::lastFileError();
        if (!reason.empty()) {
            Log::format("%s: %s\n", name.c_str(), reason.c_str());
            std::fprintf(stderr, "nuppeliko: %s: %s\n", name.c_str(), reason.c_str());
        }
        showError("glTF file %s not found!", name.c_str());
        return false;
    }
    GltfReader reader(content, textures, path);
    if (!reader.read(bytes.view())) {
        // An image that failed to load has been shown by the texture cache already.
        if (!reader.error.empty()) {
            showError("Could not read glTF file %s: %s", name.c_str(), reader.error.c_str());
        }
        return false;
    }
    return true;
}
