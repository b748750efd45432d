// The bitmaps, their bytes embedded at build time (embed.cmake).

#include "res/resources.h"

namespace res {

extern const std::uint8_t titleBitmapBytes[];
extern const std::size_t titleBitmapSize;

std::span<const std::uint8_t> bitmap(int id) {
    if (id == kTitleBitmap) {
        return {titleBitmapBytes, titleBitmapSize};
    }
    return {};
}

}  // namespace res
