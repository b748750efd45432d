// The web build has no full BMP loader: image_bmp.cpp then reads the files of more than 8 bits
// per pixel through stb_image, and the reason below stands for the others.
#include "platform/gfx/image_decoders.h"

namespace gfx::image_detail {

bool decodeBmpWithLoader(const uint8_t*, size_t, DecodedImage&, std::string& reason) {
    reason = "BMP: this build reads only uncompressed files of 16, 24 or 32 bits per pixel";
    return false;
}

}  // namespace gfx::image_detail
