#pragma once
// Image files decoded ahead, on a thread of their own, while the program does other work before
// it loads them (opening the display, say): createTextureFromFile and loadImageFile then take
// the decoded picture instead of reading and decoding the file again. What they make and report
// is the same either way; a file that fails to decode here is read again by them, which report
// the failure as they always do. Where there are no threads (the web) nothing is decoded ahead.
//
//   gfx::prefetchImageFiles({"tavara//logo.png", "tavara//sky.jpg"});
//   ... open the display, load the textures ...
//   gfx::endImagePrefetch();

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/image_file.h"

namespace gfx {

// The pictures held ahead take at most this many bytes of texels; a file whose picture would
// not fit is left to its load.
constexpr std::size_t kPrefetchBudgetBytes = std::size_t{64} << 20;

// Begins decoding `paths` in their order (each once), after ending any prefetch before.
void prefetchImageFiles(const std::vector<std::string>& paths);
// Stops the decoding and drops every picture held; loads decode their files themselves again.
void endImagePrefetch();

namespace detail {
// The picture decoded ahead for exactly this path, once it is done; null when the path was not
// asked for, failed to read or decode, or came past the budget.
std::shared_ptr<const DecodedImage> prefetchedImage(std::string_view path);
}  // namespace detail

}  // namespace gfx
