// The image prefetch on the web: the page has no threads, and every load decodes its own file.
#include "platform/gfx/image_prefetch.h"

namespace gfx {

void prefetchImageFiles(const std::vector<std::string>&) {}

void endImagePrefetch() {}

namespace detail {

std::shared_ptr<const DecodedImage> prefetchedImage(std::string_view) {
    return nullptr;
}

}  // namespace detail

}  // namespace gfx
