// Fuzzes the image decoding on arbitrary bytes of one kind of file (chosen when built: the
// decoder's file check names it): nothing may read outside the file, hang, or take memory out of
// proportion to the texture the picture could make. A picture is either decoded whole or
// refused with a reason.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/gfx/image_decoders.h"
#include "platform/gfx/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!gfx::image_detail::NUPPELIKO_FUZZ_FILE_CHECK(data, size)) {
        return 0;  // another kind of file
    }
    gfx::DecodedImage image;
    std::string reason;
    if (gfx::decodeImage(data, size, image, reason)) {
        const std::uint64_t texels = std::uint64_t{image.info.width} * image.info.height;
        if (texels == 0 || image.info.width > gfx::kMaxImageSide ||
            image.info.height > gfx::kMaxImageSide || texels > gfx::kMaxImageTexels ||
            image.texels.size() != texels * 4 || !reason.empty()) {
            std::abort();
        }
    } else if (reason.empty() || !image.texels.empty() || image.info.width != 0) {
        std::abort();
    }
    return 0;
}
