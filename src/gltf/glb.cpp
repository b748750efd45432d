/*
 * Splits a GLB container into views of its JSON and BIN chunks without copying, so both views stay
 * valid only as long as the caller's bytes do. Control goes from the fixed header to a walk over
 * the chunks, with each length checked against the bytes left before it is used. isGlb has to be
 * asked first, since splitGlb does not look at the magic itself.
 */
#include "gltf/glb.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint32_t kJsonChunk = 0x4E4F534Au;  // "JSON"
constexpr std::uint32_t kBinChunk = 0x004E4942u;   // "BIN\0"

// The caller has checked that four bytes exist at this offset; memcpy is used because the view's
// data may lie at any alignment.
std::uint32_t word(std::string_view bytes, size_t at) {
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;  // little-endian, as the host
}

}  // namespace

bool isGlb(std::string_view bytes) {
    return bytes.substr(0, 4) == "glTF";
}

// When there is no BIN chunk, bin is left untouched and only hasBin tells. A failure in a later
// chunk can leave json already set.
bool splitGlb(std::string_view bytes, std::string_view& json, std::string_view& bin, bool& hasBin,
              std::string& reason) {
    hasBin = false;
    if (bytes.size() < 12) {
        reason = "the GLB header is cut short";
        return false;
    }
    const std::uint32_t version = word(bytes, 4);
    if (version != 2) {
        reason = "GLB version " + std::to_string(version) + " is not 2";
        return false;
    }
    const std::uint32_t length = word(bytes, 8);
    if (length != bytes.size()) {
        reason = "the GLB header gives a length of " + std::to_string(length) +
                 " bytes, the file has " + std::to_string(bytes.size());
        return false;
    }
    size_t at = 12;
    int chunk = 0;
    // Rounding up to 4 can carry the offset past the end: data ending at 25 gives 28, which simply
    // ends the loop.
    while (at < bytes.size()) {
        if (bytes.size() - at < 8) {
            reason = "GLB chunk " + std::to_string(chunk) + " has a cut header";
            return false;
        }
        const std::uint32_t chunkLength = word(bytes, at);
        const std::uint32_t type = word(bytes, at + 4);
        at += 8;
        // Comparing with the bytes left, which cannot wrap after the check above, avoids a sum
        // that might overflow.
        if (chunkLength > bytes.size() - at) {
            reason = "GLB chunk " + std::to_string(chunk) + " runs past the end of the file";
            return false;
        }
        const std::string_view data = bytes.substr(at, chunkLength);
        if (chunk == 0) {
            if (type != kJsonChunk) {
                reason = "the first GLB chunk is not JSON";
                return false;
            }
            json = data;
        } else if (chunk == 1 && type == kBinChunk) {
            bin = data;
            hasBin = true;
        }
        // Chunks of other types are skipped, as the format asks.
        at += chunkLength;
        // Chunks are padded to 4 bytes; a file that ends early without padding is still read.
        at = (at + 3) & ~size_t{3};
        ++chunk;
    }
    if (chunk == 0) {
        reason = "the GLB file has no JSON chunk";
        return false;
    }
    return true;
}
