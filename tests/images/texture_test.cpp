/*
 * Checks how image files and decoded images become textures, down to single texels. The fixture
 * writes small generated files to a temporary folder and loads them through a null device, whose
 * textures keep their levels in memory, so the tests can read the bytes back and compare them with
 * values worked out by hand. A failed load yields no texture and leaves a message in a string the
 * tests inspect. The later tests need no fixture: they pass an image in directly, convert single
 * texels, or load a file from the corpus.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "images/corpus.h"
#include "images/fixture_files.h"
#include "platform/gfx/image_texels.h"
#include "platform/gfx/image_texture.h"
#include "platform/gfx/memory_resources.h"
#include "platform/gfx/null_device.h"

namespace {

namespace fs = std::filesystem;
using gfx::Format;

// A folder with image files for one test.
class TextureFiles : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        // Tests within one process reuse the name, so each relies on TearDown having emptied it.
        folder = fs::temp_directory_path() / ("nuppeliko-textures-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string write(const std::string& name, const image_tests::Bytes& bytes) {
        const fs::path path = folder / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller can open the path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }

    // A 32-bit TGA of width × height texels, each 0xAARRGGBB = colour(x, y).
    template <typename F>
    std::string writeTga(const std::string& name, int width, int height, F colour) {
        // Filled row by row, so texel (x, y) lands at index y * width + x.
        std::vector<uint32_t> argb;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                argb.push_back(colour(x, y));
            }
        }
        return write(name, image_tests::makeTga32(width, height, argb, true, false));
    }

    std::unique_ptr<gfx::Texture> load(const std::string& path, const gfx::TextureFileRequest& r,
                                       gfx::ImageInfo* info = nullptr) {
        // Cleared first, so that a message from an earlier load cannot satisfy a check on this
        // one.
        reason.clear();
        return gfx::createTextureFromFile(device, path, r, info, reason);
    }

    fs::path folder;
    gfx::NullDevice device{gfx::DisplayMode{640, 480, 60, Format::X8R8G8B8}};
    std::string reason;
};

// The cast is unchecked and holds only for textures made by the null device. The texture must
// outlive the returned reference.
const gfx::MemoryTexture::Level& levelOf(const std::unique_ptr<gfx::Texture>& texture, int i) {
    return static_cast<const gfx::MemoryTexture&>(*texture).level(i);
}

// For 32-bit levels only. Bytes lie in the order blue, green, red, alpha, and rows start at
// multiples of the pitch, which may exceed width * 4. Building the value by shifts gives
// 0xAARRGGBB on any byte order.
uint32_t texel32(const gfx::MemoryTexture::Level& level, int x, int y) {
    const uint8_t* t = &level.bytes[size_t(y) * level.pitch + x * 4];
    return uint32_t(t[3]) << 24 | uint32_t(t[2]) << 16 | uint32_t(t[1]) << 8 | t[0];
}

TEST_F(TextureFiles, OneLevelHoldsThePictureAndInfoTheFile) {
    // Red encodes the column and green the row, so swapped axes or channels show up: texel (2, 1)
    // is 0x80804011.
    const std::string path = writeTga("Pic.tga", 3, 2, [](int x, int y) {
        return 0x80000000u | uint32_t(x * 0x40) << 16 | uint32_t(y * 0x40) << 8 | 0x11;
    });
    gfx::TextureFileRequest request;
    request.format = Format::A8R8G8B8;
    gfx::ImageInfo info;
    // The file was written as Pic.tga, so this load also needs a lookup that ignores case on file
    // systems that do not.
    const auto texture = load(folder.string() + "/pic.TGA", request, &info);
    ASSERT_TRUE(texture) << reason;
    ASSERT_EQ(texture->levelCount(), 1u);
    const auto& level = levelOf(texture, 0);
    EXPECT_EQ(level.width, 3u);
    EXPECT_EQ(level.height, 2u);
    EXPECT_EQ(texel32(level, 0, 0), 0x80000011u);
    EXPECT_EQ(texel32(level, 2, 1), 0x80804011u);
    EXPECT_EQ(info.width, 3u);
    EXPECT_EQ(info.height, 2u);
    EXPECT_EQ(info.depth, 1u);
    EXPECT_EQ(info.mipLevels, 1u);
    EXPECT_EQ(info.format, Format::A8R8G8B8);

    request.format = Format::X8R8G8B8;
    const auto opaque = load(path, request);
    ASSERT_TRUE(opaque) << reason;
    EXPECT_EQ(texel32(levelOf(opaque, 0), 2, 1), 0xFF804011u) << "X8 texels carry 0xFF";
}

TEST_F(TextureFiles, MipChainAveragesEachLevelFromTheOneAbove) {
    // 4 × 4 blocks of 2 × 2: 0x00, 0x40, 0x80, 0xC0 in blue; alpha 0xFF and 0x00 in columns.
    const std::string path = writeTga("blocks.tga", 4, 4, [](int x, int y) {
        // Blocks are numbered 0 to 3 by rows: texel (3, 2) is in block 2 + 1 = 3 and gets blue
        // 0xC0.
        const uint32_t block = (y / 2) * 2 + x / 2;
        return (x % 2 ? 0u : 0xFF000000u) | block * 0x40;
    });
    gfx::TextureFileRequest request;
    request.mipmapped = true;
    const auto texture = load(path, request);
    ASSERT_TRUE(texture) << reason;
    ASSERT_EQ(texture->levelCount(), 3u);
    const auto& half = levelOf(texture, 1);
    ASSERT_EQ(half.width, 2u);
    // Each block has two texels of alpha 0xFF and two of 0x00: 510 / 4 = 127.5, rounded up to
    // 0x80. Colour is averaged without weighting by alpha, otherwise nothing would change here but
    // the rule would.
    EXPECT_EQ(texel32(half, 0, 0), 0x80000000u);
    EXPECT_EQ(texel32(half, 1, 0), 0x80000040u);
    EXPECT_EQ(texel32(half, 0, 1), 0x80000080u);
    EXPECT_EQ(texel32(half, 1, 1), 0x800000C0u);
    const auto& last = levelOf(texture, 2);
    ASSERT_EQ(last.width, 1u);
    // (0x00 + 0x40 + 0x80 + 0xC0) / 4 = 0x60.
    EXPECT_EQ(texel32(last, 0, 0), 0x80000060u);
}

TEST_F(TextureFiles, OddSidesAndRequestedSizes) {
    const std::string path =
        writeTga("ramp.tga", 5, 3, [](int x, int y) { return 0xFF000000u | uint32_t(x * 10); });
    gfx::TextureFileRequest request;
    request.mipmapped = true;
    const auto chain = load(path, request);
    ASSERT_TRUE(chain) << reason;
    ASSERT_EQ(chain->levelCount(), 3u);  // 5 × 3, 2 × 1, 1 × 1
    const auto& second = levelOf(chain, 1);
    // (0 + 10) / 2 = 5. With an odd width the last texel takes the leftover column too: (20 + 30 +
    // 40) / 3 = 30 = 0x1E.
    EXPECT_EQ(texel32(second, 0, 0), 0xFF000005u);  // columns 0, 1
    EXPECT_EQ(texel32(second, 1, 0), 0xFF00001Eu);  // columns 2, 3, 4
    // (5 + 30) / 2 = 17.5, rounded up to 18 = 0x12. Averaging the five original columns would give
    // 20 = 0x14.
    EXPECT_EQ(texel32(levelOf(chain, 2), 0, 0), 0xFF000012u) << "from level 1, not level 0";

    // An alpha map loaded at the colour picture's size: larger by the nearest texel, smaller by
    // averages; the file's own size is still what the info reports.
    request = {};
    request.width = 10;
    request.height = 3;
    gfx::ImageInfo info;
    const auto wide = load(path, request, &info);
    ASSERT_TRUE(wide) << reason;
    const auto& level = levelOf(wide, 0);
    ASSERT_EQ(level.width, 10u);
    // Doubling the width shows each column twice: texels 0 and 1 come from column 0, texel 2 from
    // column 1, texel 9 from column 4 with blue 40 = 0x28.
    EXPECT_EQ(texel32(level, 0, 0), 0xFF000000u);
    EXPECT_EQ(texel32(level, 1, 0), 0xFF000000u);
    EXPECT_EQ(texel32(level, 2, 0), 0xFF00000Au);
    EXPECT_EQ(texel32(level, 9, 2), 0xFF000028u);
    EXPECT_EQ(info.width, 5u);
    EXPECT_EQ(info.height, 3u);
}

TEST_F(TextureFiles, FailuresComeWithAReason) {
    const std::string good = writeTga("good.tga", 2, 2, [](int, int) { return 0xFFFFFFFFu; });
    // A PNG signature with almost nothing after it: enough to be recognised, too short to decode.
    const std::string bad = write("bad.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
    gfx::TextureFileRequest request;
    EXPECT_FALSE(load(folder.string() + "/missing.png", request));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(load(bad, request));
    EXPECT_NE(reason.find("PNG"), std::string::npos) << reason;
    // The file itself decodes, so only the requested format can make these loads fail.
    for (Format format : {Format::P8, Format::R8G8B8, Format::L8, Format::Unknown}) {
        request.format = format;
        EXPECT_FALSE(load(good, request)) << gfx::toValue(format);
        EXPECT_NE(reason.find("cannot make"), std::string::npos) << reason;
    }
}

TEST(TextureFromImage, SidesAboveTheDeviceLimitAreHalvedUntilTheyFit) {
    gfx::NullDevice device{gfx::DisplayMode{640, 480, 60, Format::X8R8G8B8}};
    gfx::DecodedImage image;
    image.info = {gfx::kMaxTextureSize * 2 + 2, 1, 1, 1, Format::X8R8G8B8};
    image.texels.assign(size_t{image.info.width} * 4, 0xFF);
    std::string reason;
    const auto texture = gfx::createTextureFromImage(device, image, {}, reason);
    ASSERT_TRUE(texture) << reason;
    gfx::SurfaceDesc desc;
    ASSERT_TRUE(texture->levelDesc(0, desc));
    // One halving leaves it a texel too wide, the second fits.
    EXPECT_EQ(desc.width, (gfx::kMaxTextureSize * 2 + 2) / 4);
    // Halving must stop at 1 and not take the short side to 0.
    EXPECT_EQ(desc.height, 1u);
}

TEST(WriteTexels, SixteenBitFormats) {
    struct Case {
        Format format;
        uint32_t argb;
        uint16_t texel;
    };
    // Channels keep their top bits: 0x80 becomes 16 of 31 and 32 of 63, giving 0x8410. One-bit
    // alpha is set from 0x80 up, not at 0x7F. The unused bits of the X formats are written as
    // ones, hence 0xF00F and 0xFC00.
    const Case cases[] = {
        {Format::R5G6B5, 0xFFFF0000, 0xF800},   {Format::R5G6B5, 0x0000FF00, 0x07E0},
        {Format::R5G6B5, 0x80808080, 0x8410},   {Format::A4R4G4B4, 0x80FF8000, 0x8F80},
        {Format::X4R4G4B4, 0x000000FF, 0xF00F}, {Format::A1R5G5B5, 0x80FFFFFF, 0xFFFF},
        {Format::A1R5G5B5, 0x7F0000FF, 0x001F}, {Format::X1R5G5B5, 0x00FF0000, 0xFC00},
    };
    for (const Case& c : cases) {
        const uint8_t bgra[4] = {uint8_t(c.argb), uint8_t(c.argb >> 8), uint8_t(c.argb >> 16),
                                 uint8_t(c.argb >> 24)};
        uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};  // one texel, then the pitch's spare bytes
        ASSERT_TRUE(gfx::writeTexels(bgra, 1, 1, c.format, out, 4));
        // Texels are stored low byte first.
        EXPECT_EQ(out[0] | out[1] << 8, c.texel)
            << gfx::toValue(c.format) << " " << std::hex << c.argb;
        EXPECT_EQ(out[2], 0xAA) << "wrote past the texel";
    }
    uint8_t out[4] = {};
    const uint8_t bgra[4] = {1, 2, 3, 4};
    EXPECT_FALSE(gfx::writeTexels(bgra, 1, 1, Format::P8, out, 4));
}

TEST(TextureFromCorpus, RealFileKeepsItsAlphaThroughTheChain) {
    SKIP_WITHOUT_CORPUS("png/pngsuite");
    gfx::NullDevice device{gfx::DisplayMode{640, 480, 60, Format::X8R8G8B8}};
    gfx::TextureFileRequest request;
    request.mipmapped = true;
    request.format = Format::A4R4G4B4;
    gfx::ImageInfo info;
    std::string reason;
    const auto texture = gfx::createTextureFromFile(
        device, (image_tests::corpusFolder("png/pngsuite") / "basn6a08.png").string(), request,
        &info, reason);
    ASSERT_TRUE(texture) << reason;
    EXPECT_EQ(texture->levelCount(), 6u);  // 32 down to 1
    EXPECT_EQ(info.format, Format::A8R8G8B8);
    // The file's alpha runs from 0 at the left to 255 at the right.
    const auto& top = static_cast<const gfx::MemoryTexture&>(*texture).level(0);
    // In A4R4G4B4 alpha is the high half of a texel's second byte. Texel 31, the last of the row,
    // starts at byte 31 * 2.
    EXPECT_EQ(top.bytes[1] >> 4, 0);
    EXPECT_EQ(top.bytes[31 * 2 + 1] >> 4, 15);
}

}  // namespace
