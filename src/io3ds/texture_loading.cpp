// Loading the images the materials name, through the resource cache.

#include <cstdio>
#include <optional>
#include <unordered_map>

#include "io3ds/scene_loader.h"
#include "platform/os/files.h"
#include "resources/resource_cache.h"

namespace {

// Stands in for an absent image when missing textures are tolerated: one opaque white texel.
bool addWhiteTexture(ResourceCache& cache, const std::string& name) {
    if (ResourceCache::find(cache.resources, name) || !cache.device) {
        return true;
    }
    auto texture = std::make_unique<Texture>();
    texture->name = name;
    texture->texture = cache.device->createTexture(1, 1, 1, gfx::Format::A8R8G8B8);
    gfx::LockedRect locked;
    if (texture->texture && texture->texture->lockRect(0, locked)) {
        *static_cast<std::uint32_t*>(locked.bits) = 0xFFFFFFFF;
        texture->texture->unlockRect(0);
    }
    texture->imageInfo.width = 1;
    texture->imageInfo.height = 1;
    texture->imageInfo.depth = 1;
    texture->imageInfo.mipLevels = 1;
    texture->imageInfo.format = gfx::Format::A8R8G8B8;
    cache.resources.push_back(std::move(texture));
    return true;
}

bool present(const ResourceCache& cache, const std::string& name) {
    std::FILE* file = name.empty() ? nullptr : os::openFile(cache.prefix + name, "rb");
    if (file) {
        std::fclose(file);
    }
    return file != nullptr;
}

}  // namespace

bool SceneLoader::loadTextures() {
    // Whether each name was found, asked of the file system once per name: materials often share
    // their maps.
    std::unordered_map<std::string, bool> found;
    // Nothing is present in a folder that is not there: one look at the folder, not one search
    // per name.
    std::optional<bool> folderThere;
    auto missing = [&](const std::string& name) {
        if (!content.ignoreMissingTextures) {
            return false;
        }
        const auto known = found.find(name);
        if (known != found.end()) {
            return !known->second;
        }
        if (!folderThere) {
            folderThere = textures.prefix.empty() || !os::resolvePath(textures.prefix).empty();
        }
        const bool there = *folderThere && present(textures, name);
        found.emplace(name, there);
        if (!there) {
            content.missingTextures.push_back(name);
        }
        return !there;
    };
    auto load = [&](const std::string& name) {
        if (missing(name)) {
            return addWhiteTexture(textures, name);
        }
        return textures.loadTexture(name, true) != nullptr;
    };
    for (const auto& material : content.materials) {
        if (material->mapFlags & 2u) {
            // Without a texture map the opacity map is the texture, with its own grey levels as
            // alpha, under its own name: the render material looks it up there.
            const std::string& colour =
                material->textureMap.empty() ? material->opacityMap : material->textureMap;
            const bool colourMissing = missing(colour);
            const bool alphaMissing = missing(material->opacityMap);
            bool loaded;
            if (colourMissing) {
                loaded = addWhiteTexture(textures, colour);
            } else if (alphaMissing) {
                loaded = textures.loadTexture(colour, true) != nullptr;
            } else {
                loaded = textures.loadTextureWithAlpha(colour, material->opacityMap, true);
            }
            if (!loaded) {
                return false;
            }
        } else if ((material->mapFlags & 1u) && !load(material->textureMap)) {
            return false;
        }
        if ((material->mapFlags & 4u) && !load(material->reflectionMap)) {
            return false;
        }
    }
    return true;
}
