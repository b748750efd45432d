#pragma once
// The real image files of the shared corpus, for the decoder tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/image_file.h"

namespace image_tests {

// The corpus folder below the shared corpus ("png/pngsuite", "jpeg/jpeg-decoder", ...).
inline std::filesystem::path corpusFolder(const std::string& folder) {
    return std::filesystem::path(NUPPELIKO_CORPUS) / folder;
}

// Skips the calling test when the shared corpus is not beside the clone.
#define SKIP_WITHOUT_CORPUS(folder)                                                              \
    if (!std::filesystem::is_directory(image_tests::corpusFolder(folder))) {                     \
        GTEST_SKIP() << "the shared image corpus is absent: " << NUPPELIKO_CORPUS "/" << folder; \
    }

inline std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[65536];
        size_t count;
        while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            bytes.insert(bytes.end(), buffer, buffer + count);
        }
        std::fclose(file);
    }
    return bytes;
}

inline bool decodeBytes(const std::vector<uint8_t>& bytes, gfx::DecodedImage& image,
                        std::string& reason) {
    return gfx::decodeImage(bytes.data(), bytes.size(), image, reason);
}

// The texel at (x, y) as 0xAARRGGBB.
inline uint32_t argbAt(const gfx::DecodedImage& image, int x, int y) {
    const uint8_t* t = &image.texels[(size_t(y) * image.width() + x) * 4];
    return uint32_t(t[3]) << 24 | uint32_t(t[2]) << 16 | uint32_t(t[1]) << 8 | t[0];
}

}  // namespace image_tests
