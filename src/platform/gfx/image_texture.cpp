/*
 * Fills a texture from a picture, either decoded from a file row by row or already decoded in
 * memory. Both entry points use a TextureFiller, whose calls must come in order: begin, then row
 * for each picture row from the top, then finish. Each row goes to level 0, and every finished row
 * of a level is written and at once fed to the level below, so all mip levels grow together. The
 * levels stay locked meanwhile, because the filler writes through the pointers that locking gave
 * it.
 */
#include "platform/gfx/image_texture.h"

#include <vector>

#include "platform/gfx/image_prefetch.h"
#include "platform/gfx/image_texels.h"
#include "platform/os/files.h"

namespace gfx {

namespace {

// Width and height are fitted separately, so the proportions can change: with a limit of 2048,
// 4096 × 1024 would become 2048 × 1024. Odd sides round down.
uint32_t fitSide(uint32_t side) {
    while (side > kMaxTextureSize) {
        side /= 2;
    }
    return side;
}

std::string formatName(Format format) {
    return "format " + std::to_string(toValue(format));
}

// Fills a texture as the picture's rows arrive: level 0 from the picture, each further level
// from the rows of the one above, every level locked until the last row. What it holds besides
// the texture is a few rows per level.
class TextureFiller final : public ImageRowSink {
  public:
    TextureFiller(Device& target, const TextureFileRequest& wanted)
        : device(target), request(wanted) {}

    // After false, neither row nor finish may be called: levels made before the failure still
    // point into the released texture.
    bool begin(const ImageInfo& info, std::string& reason) override {
        picture = info;
        if (!canWriteTexels(request.format) ||
            !device.checkDeviceFormat(0, ResourceType::Texture, request.format)) {
            reason = "the device cannot make textures of " + formatName(request.format);
            return false;
        }
        const uint32_t width = fitSide(request.width ? request.width : info.width);
        const uint32_t height = fitSide(request.height ? request.height : info.height);
        // A level count of 0 asks for the whole mip chain.
        texture = device.createTexture(width, height, request.mipmapped ? 0 : 1, request.format);
        if (!texture) {
            reason = "the device could not make a " + std::to_string(width) + " x " +
                     std::to_string(height) + " texture of " + formatName(request.format);
            return false;
        }
        // Each level's resizer takes the size of the level above as its input. A 300 × 200 picture
        // in a mipmapped 256 × 128 texture is resized from 300 × 200 for level 0, then from 256 ×
        // 128 to 128 × 64 for level 1.
        uint32_t aboveWidth = info.width, aboveHeight = info.height;
        levels.reserve(texture->levelCount());
        for (uint32_t index = 0; index < texture->levelCount(); ++index) {
            SurfaceDesc desc;
            LockedRect locked;
            if (!texture->levelDesc(index, desc) || !texture->lockRect(index, locked)) {
                reason = "the texture's level " + std::to_string(index) + " cannot be filled";
                texture.reset();
                return false;
            }
            levels.push_back(Level{RowResizer(aboveWidth, aboveHeight, desc.width, desc.height),
                                   static_cast<uint8_t*>(locked.bits), locked.pitch, desc.width,
                                   desc.height, 0});
            aboveWidth = desc.width;
            aboveHeight = desc.height;
        }
        return true;
    }

    void row(const uint8_t* texels) override { push(0, texels); }

    // The texture with every level filled and unlocked; null with `reason` when rows are missing.
    std::unique_ptr<Texture> finish(std::string& reason) {
        // When a level is short, the texture stays with the filler and is destroyed with it, so a
        // caller does not receive a partly filled one.
        for (uint32_t index = 0; index < levels.size(); ++index) {
            texture->unlockRect(index);
            if (levels[index].rowsDone != levels[index].height) {
                reason = "the picture ended before its last row";
                return nullptr;
            }
        }
        // A member is not moved implicitly on return, and a unique_ptr cannot be copied. The
        // filler is spent after this.
        return std::move(texture);
    }

    const ImageInfo& info() const { return picture; }

  private:
    struct Level {
        RowResizer fromAbove;  // the picture's rows or those of the level above, to this size
        // Points into the locked level, so it may be used only until finish unlocks it.
        uint8_t* bits;
        int pitch;
        uint32_t width, height;
        // Also the index of the next row to write.
        uint32_t rowsDone;
    };

    // `source`: the next row of the picture (level 0) or of the level above.
    void push(size_t index, const uint8_t* source) {
        // Recurses down the chain before asking for another row, since `done` is valid only until
        // the next takeRow. For a 4 × 4 picture and texture, the second row completes row 0 of the
        // 2 × 2 level, and the fourth completes its row 1, which in turn completes the 1 × 1
        // level.
        Level& level = levels[index];
        level.fromAbove.add(source);
        while (const uint8_t* done = level.fromAbove.takeRow()) {
            // Keeps surplus rows from being written past the end of the locked memory.
            if (level.rowsDone < level.height) {
                writeTexels(done, level.width, 1, request.format,
                            level.bits + size_t{level.rowsDone} * level.pitch, level.pitch);
                ++level.rowsDone;
            }
            if (index + 1 < levels.size()) {
                push(index + 1, done);
            }
        }
    }

    Device& device;
    TextureFileRequest request;
    ImageInfo picture;
    std::unique_ptr<Texture> texture;
    std::vector<Level> levels;
};

}  // namespace

std::unique_ptr<Texture> createTextureFromImage(Device& device, const DecodedImage& image,
                                                const TextureFileRequest& request,
                                                std::string& reason) {
    TextureFiller filler(device, request);
    if (!filler.begin(image.info, reason)) {
        return nullptr;
    }
    // Computed as size_t so that the row offsets below are not limited to 32-bit arithmetic.
    const size_t rowBytes = size_t{image.info.width} * 4;
    for (uint32_t y = 0; y < image.info.height; ++y) {
        filler.row(image.texels.data() + y * rowBytes);
    }
    return filler.finish(reason);
}

std::unique_ptr<Texture> createTextureFromFile(Device& device, std::string_view path,
                                               const TextureFileRequest& request, ImageInfo* info,
                                               std::string& reason) {
    // A prefetched picture settles the call: if its texture cannot be made, the file is not tried
    // instead.
    if (const auto prefetched = detail::prefetchedImage(path)) {
        std::unique_ptr<Texture> texture =
            createTextureFromImage(device, *prefetched, request, reason);
        if (texture && info) {
            *info = prefetched->info;
        }
        return texture;
    }
    std::string bytes;
    if (!os::readFile(path, bytes)) {
        reason = "cannot open or read the file";
        return nullptr;
    }
    TextureFiller filler(device, request);
    if (!decodeImageRows(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), filler,
                         reason)) {
        return nullptr;
    }
    std::unique_ptr<Texture> texture = filler.finish(reason);
    // The caller's `info` is left as it was when no texture results.
    if (texture && info) {
        *info = filler.info();
    }
    return texture;
}

}  // namespace gfx
