// The writer's encodings against known values: base64 (RFC 4648's examples), CRC-32 (its check
// value) and PNG files read by the engine's own decoder, which checks every checksum.

#include <gtest/gtest.h>

#include "makegltf/base64.h"
#include "makegltf/png_encoder.h"
#include "platform/gfx/image_file.h"

namespace {

// The lengths run from 0 to 6 bytes, so each remainder modulo 3 occurs and with it each padding:
// none, one or two equals signs.
TEST(MakeGltfEncoding, Base64OfTheStandardExamples) {
    // The last case gives its length because a plain literal would end at the zero byte. Its bits
    // split into 63, 63, 56 and 0, which is "//4A"; bytes widened as signed chars would spoil it.
    const std::pair<std::string, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(makegltf::base64(bytes), text);
    }
}

TEST(MakeGltfEncoding, Crc32CheckValue) {
    EXPECT_EQ(makegltf::crc32("123456789"), 0xCBF43926u);
    // Without input, the initial all-ones value and the final inversion cancel out to 0.
    EXPECT_EQ(makegltf::crc32(""), 0u);
}

// 200 × 100 pixels are more than one stored deflate block (65535 bytes) holds.
TEST(MakeGltfEncoding, PngOfOneAndOfSeveralBlocksDecodesToThePixels) {
    // With one filter byte per row, 3 × 2 gives 2 × (1 + 12) = 26 bytes and 200 × 100 gives 100 ×
    // (1 + 800) = 80100.
    for (const auto& [width, height] : {std::pair{3, 2}, std::pair{200, 100}}) {
        SCOPED_TRACE(width);
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The channels follow different formulas, so swapped channels, rows or columns
                // show up: pixel (2, 1) is 2, 1, 3, 253.
                rgba.insert(rgba.end(), {std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y),
                                         std::uint8_t(255 - x)});
            }
        }
        const std::string png = makegltf::encodePng(width, height, rgba);
        gfx::DecodedImage image;
        std::string reason;
        ASSERT_TRUE(gfx::decodeImage(reinterpret_cast<const std::uint8_t*>(png.data()), png.size(),
                                     image, reason))
            << reason;
        ASSERT_EQ(image.width(), width);
        ASSERT_EQ(image.height(), height);
        // The loop below indexes both arrays with one counter, so their sizes have to agree first.
        ASSERT_EQ(image.texels.size(), rgba.size());
        // Counting the wrong pixels gives one failure instead of up to 20000.
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            // Texels are B, G, R, A.
            wrong += image.texels[i] != rgba[i + 2] || image.texels[i + 1] != rgba[i + 1] ||
                     image.texels[i + 2] != rgba[i] || image.texels[i + 3] != rgba[i + 3];
        }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(MakeGltfEncoding, PngRefusesPixelsThatDoNotFitTheSize) {
    // Four pixels need 16 bytes, so 15 is one short; an empty string is the refusal.
    EXPECT_TRUE(makegltf::encodePng(2, 2, std::vector<std::uint8_t>(15)).empty());
    // No pixels do match a width of 0, so here the size itself has to be refused.
    EXPECT_TRUE(makegltf::encodePng(0, 2, {}).empty());
}

}  // namespace
