/*
 * Turns image files, image bytes or a plain white texel into device textures and keeps them in one
 * list, searched by name. A load looks the name up first, then picks a pixel format the device
 * accepts, creates the texture, merges an alpha map if one was asked for, and hands the result to
 * add, which takes ownership. The device must be set before the first load: without one no format
 * is found and a name not yet held gives null. Failed loads leave no entry behind, so asking again
 * tries again.
 */
#include "resources/resource_cache.h"

#include <cstdio>
#include <cstring>

#include "core/error_box.h"
#include "core/log.h"
#include "platform/gfx/image_texture.h"

namespace {

using gfx::Format;

// 16-bit candidates first, in the order they are tried; the alpha search starts at the second.
constexpr Format kCandidates[] = {Format::R5G6B5,   Format::A4R4G4B4, Format::X4R4G4B4,
                                  Format::A1R5G5B5, Format::X1R5G5B5, Format::A8R8G8B8,
                                  Format::X8R8G8B8};

// The extension library's file loader: the file's size unless one is given, one level or the
// whole chain. On failure the reason goes to the log and, one line, to standard error, beside the
// box the caller shows.
std::unique_ptr<gfx::Texture> loadFile(gfx::Device& device, const std::string& path,
                                       std::uint32_t width, std::uint32_t height, bool mipmapped,
                                       Format format, gfx::ImageInfo* info) {
    gfx::TextureFileRequest request;
    request.format = format;
    request.mipmapped = mipmapped;
    request.width = width;
    request.height = height;
    std::string reason;
    // `info` may be null, as it is for the alpha map, whose own size and format are not kept.
    auto texture = gfx::createTextureFromFile(device, path, request, info, reason);
    if (!texture) {
        Log::format("%s: %s\n", path.c_str(), reason.c_str());
        std::fprintf(stderr, "nuppeliko: %s: %s\n", path.c_str(), reason.c_str());
    }
    return texture;
}

// The alpha map's lowest byte (its blue channel) becomes the texel's alpha, level by level. Both
// textures have the same format, size and levels, hence the same pitch.
void mergeAlpha(gfx::Texture& colour, gfx::Texture& alpha, Format format) {
    const bool wide = format == Format::A8R8G8B8 || format == Format::X8R8G8B8;
    const bool nibbles = format == Format::A4R4G4B4 || format == Format::X4R4G4B4;
    // Other formats, such as R5G6B5 or A1R5G5B5, leave the colour texture as it was loaded.
    if (!wide && !nibbles) {
        return;
    }
    for (std::uint32_t level = 0; level < colour.levelCount(); ++level) {
        gfx::SurfaceDesc desc;
        gfx::LockedRect colourBits, alphaBits;
        // A level that cannot be described or locked is skipped, and the remaining levels are
        // still merged.
        if (!colour.levelDesc(level, desc) || !colour.lockRect(level, colourBits)) {
            continue;
        }
        if (!alpha.lockRect(level, alphaBits)) {
            // The colour level is already locked here, so it has to be released before moving on.
            colour.unlockRect(level);
            continue;
        }
        // Height times pitch takes in any padding at the row ends, so one flat loop covers the
        // level. The same offset is used in both textures, which is why their pitches must agree.
        const size_t bytes = static_cast<size_t>(desc.height) * colourBits.pitch;
        auto* c = static_cast<std::uint8_t*>(colourBits.bits);
        const auto* a = static_cast<const std::uint8_t*>(alphaBits.bits);
        if (wide) {
            for (size_t i = 0; i + 4 <= bytes; i += 4) {
                // In memory a 32-bit texel is blue, green, red, alpha: byte 0 of the map goes to
                // byte 3 of the colour.
                c[i + 3] = a[i];
            }
        } else {
            // The map's low byte holds green above blue, so the mask keeps blue. With a[i] = 0x5C
            // and c[i + 1] = 0xF3, the C moves up, the red 3 stays, and the result is 0xC3.
            for (size_t i = 0; i + 2 <= bytes; i += 2) {
                // Texels are little-endian: the high byte holds alpha in its upper nibble.
                c[i + 1] = static_cast<std::uint8_t>(((a[i] & 0x0F) << 4) | (c[i + 1] & 0x0F));
            }
        }
        alpha.unlockRect(level);
        colour.unlockRect(level);
    }
}

}  // namespace

// Null is refused and the earlier device stays in place. The pointer is only borrowed, and
// textures already held are not touched.
long ResourceCache::setDevice(gfx::Device* newDevice) {
    if (!newDevice) {
        return kFail;
    }
    device = newDevice;
    return 0;
}

// `format` is written only on success. The 32-bit formats also end the candidate list, so with
// preferTrueColor off they are still the last resort.
bool ResourceCache::chooseFormat(bool needsAlpha, bool renderTarget, Format& format) const {
    if (!device) {
        return false;
    }
    const std::uint32_t usage = renderTarget ? gfx::kUsageRenderTarget : 0;
    auto usable = [&](Format candidate) {
        return device->checkDeviceFormat(usage, gfx::ResourceType::Texture, candidate);
    };
    if (preferTrueColor) {
        for (Format candidate : {Format::A8R8G8B8, Format::X8R8G8B8}) {
            if (usable(candidate)) {
                format = candidate;
                return true;
            }
        }
    }
    for (size_t i = needsAlpha ? 1 : 0; i < std::size(kCandidates); ++i) {
        if (usable(kCandidates[i])) {
            format = kCandidates[i];
            return true;
        }
    }
    return false;
}

// Does not look for duplicates; callers run find first. Each entry is its own heap object, so the
// returned pointer stays good when the vector grows and moves its elements.
Texture* ResourceCache::add(const std::string& name, std::unique_ptr<gfx::Texture> texture,
                            const gfx::ImageInfo& info, bool hasAlpha) {
    auto entry = std::make_unique<Texture>();
    entry->name = name;
    entry->texture = std::move(texture);
    entry->imageInfo = info;
    entry->hasAlpha = hasAlpha ? 1 : 0;
    Texture* result = entry.get();
    resources.push_back(std::move(entry));
    return result;
}

std::unique_ptr<gfx::Texture> ResourceCache::loadColourImage(const std::string& name,
                                                             bool mipmapped, Format format,
                                                             gfx::ImageInfo& info) {
    // Plain joining, so the prefix must bring its own separator: "tavara//" and "logo.jpg" give
    // "tavara//logo.jpg". The cache key stays the bare name, so changing the prefix does not
    // reload a name already held.
    const std::string path = prefix + name;
    // The device is dereferenced unchecked; callers get here only after chooseFormat succeeded,
    // which needs a device.
    auto texture = loadFile(*device, path, 0, 0, mipmapped, format, &info);
    if (!texture) {
        showError("Could not found texturemap: %s", path.c_str());
    }
    return texture;
}

Texture* ResourceCache::loadTexture(const std::string& name, bool mipmapped) {
    // A hit returns the texture as first loaded, whatever `mipmapped` says now. The cast relies on
    // the list holding only Texture objects, which is what add puts there.
    if (Resource* found = find(resources, name)) {
        return static_cast<Texture*>(found);
    }
    Format format;
    if (!chooseFormat(false, false, format)) {
        return nullptr;
    }
    gfx::ImageInfo info;
    auto texture = loadColourImage(name, mipmapped, format, info);
    return texture ? add(name, std::move(texture), info, false) : nullptr;
}

Texture* ResourceCache::loadTextureWithAlpha(const std::string& name, const std::string& alphaName,
                                             bool mipmapped) {
    if (Resource* found = find(resources, name)) {
        return static_cast<Texture*>(found);
    }
    Format format;
    if (!chooseFormat(true, false, format)) {
        return nullptr;
    }
    gfx::ImageInfo info;
    auto texture = loadColourImage(name, mipmapped, format, info);
    if (!texture) {
        return nullptr;
    }
    // The alpha map is scaled to the colour image's size, so both have the same levels.
    const std::string alphaPath = prefix + alphaName;
    auto alpha = loadFile(*device, alphaPath, info.width, info.height, mipmapped, format, nullptr);
    if (!alpha) {
        showError("Could not found alphamap: %s", alphaPath.c_str());
        // The colour texture is released on this return, so a missing alpha map leaves nothing in
        // the cache.
        return nullptr;
    }
    // Runs before add, so the cache receives the finished texture; the alpha texture was only a
    // source and is freed on return.
    mergeAlpha(*texture, *alpha, format);
    return add(name, std::move(texture), info, true);
}

// `name` serves as cache key and as label in the messages; the prefix plays no part, since no file
// is opened.
Texture* ResourceCache::loadTextureFromMemory(const std::string& name, const std::uint8_t* bytes,
                                              std::size_t size, bool mipmapped) {
    if (Resource* found = find(resources, name)) {
        return static_cast<Texture*>(found);
    }
    Format format;
    if (!chooseFormat(false, false, format)) {
        return nullptr;
    }
    gfx::DecodedImage image;
    std::string reason;
    std::unique_ptr<gfx::Texture> texture;
    // A failed decode leaves `texture` null, so it shares the error path below with a failed
    // creation, and `reason` comes from the step that failed.
    if (gfx::decodeImage(bytes, size, image, reason)) {
        gfx::TextureFileRequest request;
        request.format = format;
        request.mipmapped = mipmapped;
        texture = gfx::createTextureFromImage(*device, image, request, reason);
    }
    if (!texture) {
        Log::format("%s: %s\n", name.c_str(), reason.c_str());
        std::fprintf(stderr, "nuppeliko: %s: %s\n", name.c_str(), reason.c_str());
        showError("Could not found texturemap: %s", name.c_str());
        return nullptr;
    }
    return add(name, std::move(texture), image.info, false);
}

Texture* ResourceCache::addWhiteTexture(const std::string& name) {
    if (Resource* found = find(resources, name)) {
        return static_cast<Texture*>(found);
    }
    // The format here is fixed, so chooseFormat and its device check are not run; the device is
    // tested directly.
    if (!device) {
        return nullptr;
    }
    auto texture = device->createTexture(1, 1, 1, Format::A8R8G8B8);
    gfx::LockedRect locked;
    if (texture && texture->lockRect(0, locked)) {
        *static_cast<std::uint32_t*>(locked.bits) = 0xFFFFFFFF;
        texture->unlockRect(0);
    }
    // There is no file to report on, so the info is filled in by hand to match the texture
    // requested above.
    gfx::ImageInfo info;
    info.width = info.height = info.depth = info.mipLevels = 1;
    info.format = Format::A8R8G8B8;
    return add(name, std::move(texture), info, false);
}

// A null texture clears the stage; without a device the call does nothing.
void ResourceCache::bindTexture(std::uint32_t stage, const Texture* texture) {
    if (device) {
        device->setTexture(stage, texture ? texture->texture.get() : nullptr);
    }
}
