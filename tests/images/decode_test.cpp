/*
 * Feeds image files to the decoder and checks either the texels, size and format that come out or
 * the reason given for a refusal. Nearly all files are built in memory by the fixture helpers, and
 * some then have their header fields overwritten so that they claim sizes their data does not
 * match. Tables of cases go through one decoding helper, which keeps the result and the reason
 * together so that a failed check can print why. The last test goes through a real file in a
 * temporary folder instead, to cover path lookup and a missing file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "images/corpus.h"
#include "images/fixture_files.h"

namespace {

using image_tests::argbAt;
using image_tests::Bytes;
using image_tests::decodeBytes;

// Outcome of one decode. `reason` has meaning when `ok` is false; the checks print it next to the
// case's name.
struct Decoded {
    bool ok;
    gfx::DecodedImage image;
    std::string reason;
};

Decoded decode(const Bytes& bytes) {
    Decoded result;
    result.ok = decodeBytes(bytes, result.image, result.reason);
    return result;
}

// Flattens the image with the top row first and x running fastest, so texel (x, y) lands at y *
// width + x and a whole picture can be compared with a literal list.
std::vector<uint32_t> texelsOf(const gfx::DecodedImage& image) {
    std::vector<uint32_t> argb;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            argb.push_back(argbAt(image, x, y));
        }
    }
    return argb;
}

TEST(DecodeImage, PngPixelsComeOutAsBgraTopRowFirst) {
    image_tests::PngDesc rgb;
    rgb.width = 2;
    rgb.height = 2;
    rgb.rows = {{0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00}, {0x00, 0x00, 0xFF, 0x10, 0x20, 0x30}};
    const Decoded d = decode(image_tests::makePng(rgb));
    ASSERT_TRUE(d.ok) << d.reason;
    EXPECT_EQ(texelsOf(d.image),
              (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF102030}));
    // argbAt() assembles its value from single bytes, so the order in memory is checked directly
    // too: the first pixel is red, which puts 0 in byte 0 and 0xFF in byte 2.
    EXPECT_EQ(d.image.texels[0], 0x00) << "the lowest byte of a texel is blue";
    EXPECT_EQ(d.image.texels[2], 0xFF);
    const gfx::ImageInfo& info = d.image.info;
    EXPECT_EQ(info.width, 2u);
    EXPECT_EQ(info.height, 2u);
    EXPECT_EQ(info.depth, 1u);
    EXPECT_EQ(info.mipLevels, 1u);
    EXPECT_EQ(info.format, gfx::Format::X8R8G8B8);
}

TEST(DecodeImage, PngColourTypesAndDepths) {
    struct Case {
        const char* what;
        image_tests::PngDesc desc;
        std::vector<uint32_t> argb;
        gfx::Format format;
    };
    // The numbers in a description are width, height, bit depth and colour type, followed by rows,
    // palette and transparency. In the first case the nibbles of 0x01 0x20 give palette entries 0,
    // 1 and 2; the transparency chunk covers two entries, so the third stays opaque. In the 1-bit
    // case 0xA0 starts with the bits 1, 0, 1: white, black, white. A level marked transparent gets
    // alpha 0 but keeps its colour. For 16 bits, 0x9ABC / 257 = 154.1 gives 0x9A.
    const Case cases[] = {
        {"palette, 4 bits, transparency chunk",
         {3, 1, 4, 3, {{0x01, 0x20}}, {10, 20, 30, 40, 50, 60, 70, 80, 90}, {0x00, 0x80}},
         {0x000A141E, 0x8028323C, 0xFF46505A},
         gfx::Format::P8},
        {"grey, 1 bit",
         {3, 1, 1, 0, {{0xA0}}, {}, {}},
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF},
         gfx::Format::L8},
        {"grey, 16 bits",
         {3, 1, 16, 0, {{0xFF, 0xFF, 0x80, 0x80, 0x00, 0x00}}, {}, {}},
         {0xFFFFFFFF, 0xFF808080, 0xFF000000},
         gfx::Format::L8},
        {"grey with a transparent level",
         {2, 1, 8, 0, {{0x40, 0x41}}, {}, {0x00, 0x40}},
         {0x00404040, 0xFF414141},
         gfx::Format::A8L8},
        {"grey and alpha", {1, 1, 8, 4, {{0x33, 0x77}}, {}, {}}, {0x77333333}, gfx::Format::A8L8},
        {"RGBA, 16 bits",
         {1, 1, 16, 6, {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x80, 0x00}}, {}, {}},
         {0x8012569A},  // 16-bit samples rounded to 8
         gfx::Format::A8R8G8B8},
    };
    for (const Case& c : cases) {
        const Decoded d = decode(image_tests::makePng(c.desc));
        // ASSERT ends the test at the first case that does not decode, since its texels and format
        // would mean nothing.
        ASSERT_TRUE(d.ok) << c.what << ": " << d.reason;
        EXPECT_EQ(texelsOf(d.image), c.argb) << c.what;
        EXPECT_EQ(d.image.info.format, c.format) << c.what;
    }
}

TEST(DecodeImage, BmpAndTgaRowOrdersGiveTheSamePicture) {
    // Three pixels to a row make 9 bytes at 24 bits, which BMP pads to 12. A reader that ignored
    // the padding would get the second row wrong.
    const std::vector<uint32_t> picture = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                           0xFF102030, 0xFF405060, 0xFFFFFFFF};
    // The 24-bit BMP cases have no alpha and use the opaque picture. The TGA cases carry alpha,
    // and 0x00102030 must keep its colour even though it is fully transparent.
    std::vector<uint32_t> translucent = picture;
    translucent[1] = 0x8000FF00;
    translucent[3] = 0x00102030;
    struct Case {
        const char* what;
        Bytes file;
        std::vector<uint32_t> argb;
        gfx::Format format;
    };
    const Case cases[] = {
        {"BMP bottom-up", image_tests::makeBmp24(3, 2, picture, false), picture,
         gfx::Format::R8G8B8},
        {"BMP top-down", image_tests::makeBmp24(3, 2, picture, true), picture, gfx::Format::R8G8B8},
        {"TGA bottom-up", image_tests::makeTga32(3, 2, translucent, false, false), translucent,
         gfx::Format::A8R8G8B8},
        {"TGA top-down", image_tests::makeTga32(3, 2, translucent, true, false), translucent,
         gfx::Format::A8R8G8B8},
        {"TGA run-length", image_tests::makeTga32(3, 2, translucent, false, true), translucent,
         gfx::Format::A8R8G8B8},
    };
    for (const Case& c : cases) {
        const Decoded d = decode(c.file);
        ASSERT_TRUE(d.ok) << c.what << ": " << d.reason;
        EXPECT_EQ(d.image.info.width, 3u) << c.what;
        EXPECT_EQ(d.image.info.height, 2u) << c.what;
        EXPECT_EQ(texelsOf(d.image), c.argb) << c.what;
        EXPECT_EQ(d.image.info.format, c.format) << c.what;
    }
}

// A header that claims a width from the given size, with a valid checksum.
Bytes pngClaiming(uint32_t width, uint32_t height) {
    // Starts from a valid PNG with a single row of data and overwrites its size, so the pixel data
    // no longer matches the header.
    image_tests::PngDesc desc;
    desc.rows = {{1, 2, 3}};
    Bytes file = image_tests::makePng(desc);
    for (int i = 0; i < 4; ++i) {
        // The signature (8 bytes), chunk length (4) and chunk type (4) put the width at offset 16
        // and the height at 20, highest byte first. A width of 16385 is written as 00 00 40 01.
        file[16 + i] = uint8_t(width >> (24 - 8 * i));
        file[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    // The checksum covers the chunk's type and its 13 data bytes, 17 in all from offset 12, and is
    // stored right after them at 29. With the old checksum the file could be refused for that
    // instead of for its size.
    const uint32_t crc = image_tests::pngCrc(&file[12], 17);
    for (int i = 0; i < 4; ++i) {
        file[29 + i] = uint8_t(crc >> (24 - 8 * i));
    }
    return file;
}

// Overwrites the size fields of a BMP or TGA, lowest byte first: 20000 becomes 20 4E. BMP has
// four-byte fields at 18 and 22, TGA two-byte fields at 12 and 14. `file` is a copy, so one base
// file can serve several cases.
Bytes withSize(Bytes file, size_t widthAt, size_t heightAt, uint32_t width, uint32_t height,
               int bytes) {
    for (int i = 0; i < bytes; ++i) {
        file[widthAt + i] = uint8_t(width >> (8 * i));
        file[heightAt + i] = uint8_t(height >> (8 * i));
    }
    return file;
}

TEST(DecodeImage, RefusesBadFilesWithAReason) {
    const std::vector<uint32_t> pixel = {0xFF336699};
    const Bytes bmp = image_tests::makeBmp24(1, 1, pixel, false);
    const Bytes tga = image_tests::makeTga32(1, 1, pixel, false, false);
    struct Case {
        const char* what;
        Bytes file;
        const char* reasonPart;
    };
    // The limits on side and on texel count are tested apart: 16384 × 16384 has sides of the
    // greatest allowed length but 268,435,456 texels, and 9000 × 9000 has shorter sides but
    // 81,000,000 texels. The BMP loses 4 bytes because its only row is 3 bytes of colour and 1 of
    // padding.
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"text", {'h', 'e', 'l', 'l', 'o', '\n'}, "not a PNG"},
        {"PNG signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "PNG"},
        {"PNG wider than the side limit", pngClaiming(16385, 1), "PNG"},
        {"PNG over the texel limit", pngClaiming(16384, 16384), "too large"},
        {"PNG of zero width", pngClaiming(0, 1), "PNG"},
        {"BMP wider than the side limit", withSize(bmp, 18, 22, 20000, 1, 4), "too large"},
        {"BMP of huge height", withSize(bmp, 18, 22, 1, 0x7FFFFFFF, 4), "too large"},
        {"BMP missing its pixels", Bytes(bmp.begin(), bmp.end() - 4), "ends too early"},
        {"TGA wider than the side limit", withSize(tga, 12, 14, 20000, 1, 2), "too large"},
        {"TGA over the texel limit", withSize(tga, 12, 14, 9000, 9000, 2), "too large"},
        {"TGA missing its pixels", Bytes(tga.begin(), tga.end() - 1), "ends too early"},
    };
    for (const Case& c : cases) {
        const Decoded d = decode(c.file);
        EXPECT_FALSE(d.ok) << c.what;
        EXPECT_NE(d.reason.find(c.reasonPart), std::string::npos) << c.what << ": " << d.reason;
        // A refused file must leave the image empty, with no texels and no width from the header
        // that was rejected.
        EXPECT_TRUE(d.image.texels.empty()) << c.what;
        EXPECT_EQ(d.image.info.width, 0u) << c.what;
    }
}

// Files whose headers claim far more than their bytes hold: each is refused from its header,
// before the memory it claims is taken (the reason names the check that refused it).
TEST(DecodeImage, ClaimsBeyondTheFilesBytesAreRefusedBeforeTheyCostMemory) {
    image_tests::PngDesc small;
    small.rows = {{1, 2, 3}};
    Bytes hugeText = image_tests::makePng(small);
    // The last argument is the length the chunk claims, 2,147,483,647 bytes, while 150 are really
    // there. The check on the file's size below confirms that the claim is not backed by data.
    image_tests::insertPngChunk(hugeText, "tEXt", Bytes(150, 'a'), 0x7FFFFFFF);
    ASSERT_LT(hugeText.size(), 240u);

    const std::vector<uint32_t> pixel = {0xFF336699};
    Bytes bmpHeader = image_tests::makeBmp24(1, 1, pixel, false);
    // Header fields are stored lowest byte first, so byte 3 of the field at offset 14 is its top
    // byte, and 0x7F there makes the value more than 2,130,000,000. The pixel offset at 10 is
    // changed in the same way below.
    bmpHeader[14 + 3] = 0x7F;  // a 2 GB information header
    Bytes bmpOffset = image_tests::makeBmp24(1, 1, pixel, false);
    bmpOffset[10 + 3] = 0x7F;  // pixels 2 GB into the file
    const Bytes rleTga =
        withSize(image_tests::makeTga32(1, 1, pixel, false, true), 12, 14, 8192, 8192, 2);
    const Bytes baseline = image_tests::makeJpeg(16, 16, 3, false);
    const Bytes progressive = image_tests::makeJpeg(16, 16, 3, true);

    struct Case {
        const char* what;
        Bytes file;
        const char* reasonPart;
    };
    // The claimed picture sizes all come to 67,108,864 texels, few enough not to be refused as
    // "too large", so the later checks have to catch them. The two JPEG kinds give different
    // reasons: a progressive file needs the coefficients of the whole picture in memory before it
    // can be finished, while a baseline one can be decoded row by row.
    const Case cases[] = {
        {"PNG whose text chunk claims 2 GB", hugeText, "its tEXt chunk claims 2147483647 bytes"},
        {"PNG claiming 16384 x 4096 pixels in one row of data", pngClaiming(16384, 4096),
         "too small to hold its picture"},
        {"BMP whose header claims 2 GB", bmpHeader, "ends too early"},
        {"BMP whose pixels start 2 GB in", bmpOffset, "ends too early"},
        {"run-length TGA claiming 8192 x 8192 pixels in one packet", rleTga, "ends too early"},
        {"baseline JPEG claiming 8192 x 8192 pixels",
         image_tests::withJpegSize(baseline, 8192, 8192), "too small to hold its picture"},
        {"progressive JPEG claiming 8192 x 8192 pixels",
         image_tests::withJpegSize(progressive, 8192, 8192), "more memory than a texture may use"},
    };
    for (const Case& c : cases) {
        const Decoded d = decode(c.file);
        EXPECT_FALSE(d.ok) << c.what;
        EXPECT_NE(d.reason.find(c.reasonPart), std::string::npos) << c.what << ": " << d.reason;
    }
}

// The bounds leave real files alone: chunks the decoder does not use may be of any size, and
// libjpeg's files of both kinds decode.
TEST(DecodeImage, BoundsKeepWhatTheFilesReallyHold) {
    image_tests::PngDesc rgb;
    rgb.rows = {{0x10, 0x20, 0x30}};
    Bytes longText = image_tests::makePng(rgb);
    // Here the chunk really holds the 3,145,728 bytes of text, so a large chunk by itself must not
    // be a ground for refusal.
    image_tests::insertPngChunk(longText, "tEXt", Bytes(3 << 20, 'a'));
    Decoded d = decode(longText);
    ASSERT_TRUE(d.ok) << d.reason;
    EXPECT_EQ(argbAt(d.image, 0, 0), 0xFF102030u);

    // Covers grey (one component) and colour (three) in both kinds of JPEG. Just the size is
    // compared, because JPEG is lossy and its texels need not come back exactly.
    for (bool progressive : {false, true}) {
        for (int components : {1, 3}) {
            d = decode(image_tests::makeJpeg(40, 24, components, progressive));
            ASSERT_TRUE(d.ok) << d.reason;
            EXPECT_EQ(d.image.width(), 40);
            EXPECT_EQ(d.image.height(), 24);
        }
    }
}

TEST(LoadImageFile, OpensThroughTheCaseBlindPathsAndReportsMissingFiles) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path folder =
        fs::temp_directory_path() / ("nuppeliko-images-" + std::to_string(::getpid()));
    fs::create_directories(folder / "tavara");
    const Bytes bmp = image_tests::makeBmp24(1, 1, {0xFF336699}, false);
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before it is loaded below.
    std::ofstream(folder / "tavara" / "logo.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));

    gfx::DecodedImage image;
    std::string reason;
    // Both the folder and the file name differ in case from what is on disk, and the slash is
    // doubled; the lookup has to cope with all of it.
    EXPECT_TRUE(gfx::loadImageFile((folder / "TAVARA//Logo.BMP").string(), image, reason))
        << reason;
    EXPECT_EQ(argbAt(image, 0, 0), 0xFF336699u);
    // `image` still holds the logo from the successful load. The failed load must empty it, so
    // that a caller cannot mistake the earlier picture for the missing one.
    EXPECT_FALSE(gfx::loadImageFile((folder / "tavara/none.png").string(), image, reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(image.texels.empty());
    // The checks above are EXPECTs, which let the test run on after a failure, so the folder is
    // removed in that case too.
    fs::remove_all(folder);
}

}  // namespace
