#pragma once
// Textures made from image files: the loader the texture cache calls.
//
//     gfx::TextureFileRequest request;
//     request.format = gfx::Format::A8R8G8B8;
//     request.mipmapped = true;
//     gfx::ImageInfo info;
//     std::string reason;
//     std::unique_ptr<gfx::Texture> texture =
//         gfx::createTextureFromFile(device, "tavara//wood.jpg", request, &info, reason);
//     if (!texture) { ...report reason... }

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gfx/device.h"
#include "platform/gfx/image_file.h"

namespace gfx {

struct TextureFileRequest {
    // The texture's format; the device must create it (Device::checkDeviceFormat) and it must be
    // one that canWriteTexels fills.
    Format format = Format::A8R8G8B8;
    // True: the whole mip chain down to 1 × 1, each level box-filtered from the one above.
    // False: one level.
    bool mipmapped = false;
    // The texture's size; 0 takes the file's own. The picture is scaled to fit. Sides above the
    // device's largest texture are halved until they fit.
    uint32_t width = 0;
    uint32_t height = 0;
};

// Decodes the file (read through os::readFile), creates the texture and fills every level.
// `info`, when given, receives what the file itself holds (its own size, whatever size the
// texture has). Null on failure, with `reason` saying why.
std::unique_ptr<Texture> createTextureFromFile(Device& device, std::string_view path,
                                               const TextureFileRequest& request, ImageInfo* info,
                                               std::string& reason);

// The same from an image already decoded.
std::unique_ptr<Texture> createTextureFromImage(Device& device, const DecodedImage& image,
                                                const TextureFileRequest& request,
                                                std::string& reason);

}  // namespace gfx
