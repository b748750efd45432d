/*
 * Turns a decoded picture into a device texture, filling every mip level on the CPU. The format is
 * checked first and the size settled, then the texture is created and its levels are locked,
 * filled and unlocked in order from the largest. Each level is scaled from the texels of the one
 * before it, so the order matters. On failure the function returns null with a reason, and the
 * unique_ptr releases a texture that was only partly filled.
 */
#include "platform/gfx/image_texture.h"

#include <vector>

#include "platform/gfx/image_texels.h"

namespace gfx {

namespace {

// Each side is halved independently, so a picture with one oversized side changes its proportions.
// Odd values round down: 2501 becomes 1250.
uint32_t fitSide(uint32_t side) {
    while (side > kMaxTextureSize) {
        side /= 2;
    }
    return side;
}

std::string formatName(Format format) {
    return "format " + std::to_string(toValue(format));
}

}  // namespace

std::unique_ptr<Texture> createTextureFromImage(Device& device, const DecodedImage& image,
                                                const TextureFileRequest& request,
                                                std::string& reason) {
    // Both tests are needed: the first asks whether this code can pack the format, the second
    // whether the device accepts it. Passing the first is why writeTexels's result can be ignored
    // below.
    if (!canWriteTexels(request.format) ||
        !device.checkDeviceFormat(0, ResourceType::Texture, request.format)) {
        reason = "the device cannot make textures of " + formatName(request.format);
        return nullptr;
    }
    // A zero is replaced separately for each side, so a request may fix the width and keep the
    // file's height.
    const uint32_t width = fitSide(request.width ? request.width : image.info.width);
    const uint32_t height = fitSide(request.height ? request.height : image.info.height);
    std::unique_ptr<Texture> texture =
        device.createTexture(width, height, request.mipmapped ? 0 : 1, request.format);
    if (!texture) {
        reason = "the device could not make a " + std::to_string(width) + " x " +
                 std::to_string(height) + " texture of " + formatName(request.format);
        return nullptr;
    }
    // Level 0 from the picture, each further level from the one above it.
    std::vector<uint8_t> level, previous;
    // The first source is the picture at its own size, which may differ from level 0; resizeTexels
    // then scales it or just copies it.
    uint32_t previousWidth = image.info.width, previousHeight = image.info.height;
    const uint8_t* source = image.texels.data();
    for (uint32_t index = 0; index < texture->levelCount(); ++index) {
        SurfaceDesc desc;
        LockedRect locked;
        if (!texture->levelDesc(index, desc) || !texture->lockRect(index, locked)) {
            reason = "the texture's level " + std::to_string(index) + " cannot be filled";
            return nullptr;
        }
        resizeTexels(source, previousWidth, previousHeight, level, desc.width, desc.height);
        writeTexels(level.data(), desc.width, desc.height, request.format, locked.bits,
                    locked.pitch);
        texture->unlockRect(index);
        // After the swap, previous holds the level just written and level gets the older buffer to
        // overwrite. The source pointer must be set again, and input and output never share
        // memory.
        level.swap(previous);
        source = previous.data();
        previousWidth = desc.width;
        previousHeight = desc.height;
    }
    return texture;
}

std::unique_ptr<Texture> createTextureFromFile(Device& device, std::string_view path,
                                               const TextureFileRequest& request, ImageInfo* info,
                                               std::string& reason) {
    DecodedImage image;
    if (!loadImageFile(path, image, reason)) {
        return nullptr;
    }
    std::unique_ptr<Texture> texture = createTextureFromImage(device, image, request, reason);
    // Written only on success, so a failed call leaves the caller's info as it was.
    if (texture && info) {
        *info = image.info;
    }
    return texture;
}

}  // namespace gfx
