// The BMP variants that stb_image does not read (run-length, 2-bit palettes, 56-byte headers)
// go through SDL's BMP loader, which the platform links anyway.

#include <SDL.h>

#include <cstring>

#include "platform/gfx/image_decoders.h"

namespace gfx::image_detail {

namespace {

// Falls back to a fixed word when SDL has left no error text, so the reason is never blank after
// its prefix.
std::string failure() {
    const char* why = SDL_GetError();
    return std::string("BMP: ") + (why && *why ? why : "unreadable");
}

}  // namespace

// Expects image.info and image.texels to be set up already, with four bytes per texel; it fills
// the texels and leaves the info alone.
bool decodeBmpWithLoader(const uint8_t* data, size_t size, DecodedImage& image,
                         std::string& reason) {
    SDL_RWops* input = SDL_RWFromConstMem(data, static_cast<int>(size));
    // The 1 makes SDL close the stream whether loading succeeds or fails, so no path below frees
    // it.
    SDL_Surface* loaded = input ? SDL_LoadBMP_RW(input, 1) : nullptr;
    if (!loaded) {
        reason = failure();
        return false;
    }
    // BGRA32 names the byte order in memory, so the rows can be copied without swapping channels.
    SDL_Surface* bgra = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_BGRA32, 0);
    SDL_FreeSurface(loaded);
    if (!bgra) {
        reason = failure();
        return false;
    }
    bool ok = static_cast<uint32_t>(bgra->w) == image.info.width &&
              static_cast<uint32_t>(bgra->h) == image.info.height;
    if (ok) {
        SDL_LockSurface(bgra);
        const size_t rowBytes = size_t{image.info.width} * 4;
        // Copied row by row because SDL may pad its rows, making pitch larger than rowBytes.
        for (int y = 0; y < bgra->h; ++y) {
            std::memcpy(image.texels.data() + y * rowBytes,
                        static_cast<const uint8_t*>(bgra->pixels) + size_t(y) * bgra->pitch,
                        rowBytes);
        }
        SDL_UnlockSurface(bgra);
    } else {
        reason = "BMP: the size changed while decoding";
    }
    SDL_FreeSurface(bgra);
    return ok;
}

}  // namespace gfx::image_detail
