#pragma once
// A texture of the cache: one device texture with what the loader reported about its file.

#include <cstdint>
#include <memory>

#include "platform/gfx/device.h"
#include "platform/gfx/image_file.h"
#include "resources/resource.h"

class Texture : public Resource {
  public:
    std::unique_ptr<gfx::Texture> texture;
    gfx::ImageInfo imageInfo;   // the colour image file's own size and format
    std::int32_t hasAlpha = 0;  // 1 when an alpha map was merged
};
