#pragma once
// The texture cache: every texture loaded once by name from the data folder, in a format the
// device supports, optionally with an alpha map merged into its alpha channel. Textures live as
// long as the cache, which must go before its device.
//
//   ResourceCache textures;
//   textures.setDevice(&device);
//   textures.setPrefix("tavara//");
//   Texture* logo = textures.loadTextureWithAlpha("logo.jpg", "logomask.jpg", false);

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "resources/resource.h"
#include "resources/texture.h"

class ResourceCache {
  public:
    // The first resource of the list whose name equals `name` exactly (letter case counts).
    template <typename R>
    static R* find(const std::vector<std::unique_ptr<R>>& list, const std::string& name) {
        for (const auto& resource : list) {
            if (resource->name == name) {
                return resource.get();
            }
        }
        return nullptr;
    }

    static constexpr long kFail = static_cast<std::int32_t>(0x80004005u);

    // 0, or kFail when there is no device.
    long setDevice(gfx::Device* newDevice);
    void setPrefix(const std::string& newPrefix) { prefix = newPrefix; }

    // A texture format the device can create: 32-bit first (preferTrueColor), else the first
    // 16-bit candidate (with alpha when asked). False when none is usable.
    bool chooseFormat(bool needsAlpha, bool renderTarget, gfx::Format& format) const;

    // Null after "Could not found texturemap: %s".
    Texture* loadTexture(const std::string& name, bool mipmapped);
    // Null after "Could not found texturemap: %s" or "Could not found alphamap: %s". The colour
    // image's name alone is the cache key.
    Texture* loadTextureWithAlpha(const std::string& name, const std::string& alphaName,
                                  bool mipmapped);
    // A texture from the bytes of an image file held in memory (PNG, JPEG, ...), under `name`,
    // which must be unique per image. Null after "Could not found texturemap: %s" with the name.
    Texture* loadTextureFromMemory(const std::string& name, const std::uint8_t* bytes,
                                   std::size_t size, bool mipmapped);
    // An opaque white 1 x 1 texture under `name`, standing in for an absent image; the one there
    // when the name is taken. Null without a device.
    Texture* addWhiteTexture(const std::string& name);
    void bindTexture(std::uint32_t stage, const Texture* texture);

    std::vector<std::unique_ptr<Resource>> resources;  // load order
    std::string prefix;
    gfx::Device* device = nullptr;
    bool preferTrueColor = true;

  private:
    // The colour image of a texture; null after "Could not found texturemap: %s".
    std::unique_ptr<gfx::Texture> loadColourImage(const std::string& name, bool mipmapped,
                                                  gfx::Format format, gfx::ImageInfo& info);
    Texture* add(const std::string& name, std::unique_ptr<gfx::Texture> texture,
                 const gfx::ImageInfo& info, bool hasAlpha);
};
