// The images the materials use, into the texture cache: files beside the glTF by name, embedded
// bytes under a name of their own (the file's path, '#', the image's index).

#include <cstdio>
#include <vector>

#include "gltf/gltf_reader.h"
#include "platform/os/files.h"
#include "resources/resource_cache.h"

namespace {

bool present(const ResourceCache& cache, const std::string& name) {
    std::FILE* file = os::openFile(cache.prefix + name, "rb");
    if (file) {
        std::fclose(file);
    }
    return file != nullptr;
}

}  // namespace

bool loadImages(GltfReader& reader) {
    GltfContent& content = reader.content;
    // Every image, used by a material or not: one that cannot be decoded is a broken file.
    for (size_t i = 0; i < content.images.size(); ++i) {
        GltfImage& image = content.images[i];
        if (!image.path.empty()) {
            if (content.ignoreMissingTextures && !present(reader.textures, image.path)) {
                content.missingTextures.push_back(image.path);
                image.texture = reader.textures.addWhiteTexture(image.path);
            } else {
                image.texture = reader.textures.loadTexture(image.path, true);
            }
        } else {
            const std::string name = reader.path + "#" + std::to_string(i);
            const std::string_view bytes = reader.embeddedImages[i];
            image.texture = reader.textures.loadTextureFromMemory(
                name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), true);
        }
        // The cache has shown its message; without a device nothing is drawn anyway.
        if (!image.texture && reader.textures.device) {
            return false;
        }
    }
    return true;
}
