// stb_image (Debian's libstb) for TGA and for the BMP variants SDL does not read.

#include <stb_image.h>

#include "platform/gfx/image_decoders.h"

namespace gfx::image_detail {

// Fills texels that the caller has already sized from image.info. The reason carries no format
// prefix, since decodeTga puts its own in front.
bool decodeWithStb(const uint8_t* data, size_t size, bool mirrored, DecodedImage& image,
                   std::string& reason) {
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for R, G, B, A whatever the file stores, so channels plays no part below.
    stbi_uc* rgba =
        stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (!rgba) {
        const char* why = stbi_failure_reason();
        reason = why && *why ? why : "unreadable";
        return false;
    }
    // The texel buffer was sized from image.info, so a picture of another size would be written
    // outside it.
    if (static_cast<uint32_t>(width) != image.info.width ||
        static_cast<uint32_t>(height) != image.info.height) {
        stbi_image_free(rgba);
        reason = "the size changed while decoding";
        return false;
    }
    uint8_t* out = image.texels.data();
    for (int y = 0; y < height; ++y) {
        const stbi_uc* in = rgba + size_t(y) * width * 4;
        for (int x = 0; x < width; ++x, in += 4) {
            // Mirroring reverses columns within a row: with width 4, source column 0 lands in
            // column 3.
            uint8_t* texel = out + (size_t(y) * width + (mirrored ? width - 1 - x : x)) * 4;
            texel[0] = in[2];
            texel[1] = in[1];
            texel[2] = in[0];
            texel[3] = in[3];
        }
    }
    stbi_image_free(rgba);
    return true;
}

}  // namespace gfx::image_detail
