#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "images/corpus.h"

namespace {

using image_tests::argbAt;
using image_tests::corpusFolder;
using image_tests::decodeBytes;
using image_tests::fileBytes;

namespace fs = std::filesystem;

struct Sized {
    const char* file;  // below the corpus folder
    uint32_t width, height;
};

// Sizes as the files' headers give them (read with file(1)).
const Sized kJpegs[] = {
    {"jpeg/jpeg-decoder/16bit-qtables.jpg", 1, 1},
    {"jpeg/jpeg-decoder/extraneous-data.jpg", 16, 16},
    {"jpeg/jpeg-decoder/grayscale_16x24_sampling2x2.jpg", 16, 24},
    {"jpeg/jpeg-decoder/grayscale_square.jpg", 10, 10},
    {"jpeg/jpeg-decoder/mjpeg.jpg", 960, 720},
    {"jpeg/jpeg-decoder/mozilla-jpg-cmyk-1.jpg", 32, 32},
    {"jpeg/jpeg-decoder/mozilla-jpg-cmyk-2.jpg", 256, 256},
    {"jpeg/jpeg-decoder/mozilla-jpg-gray.jpg", 32, 32},
    {"jpeg/jpeg-decoder/mozilla-jpg-progressive.jpg", 32, 32},
    {"jpeg/jpeg-decoder/mozilla-jpg-size-15x15.jpg", 15, 15},
    {"jpeg/jpeg-decoder/mozilla-jpg-size-17x17.jpg", 17, 17},
    {"jpeg/jpeg-decoder/mozilla-jpg-size-1x1.jpg", 1, 1},
    {"jpeg/jpeg-decoder/mozilla-jpg-size-2x2.jpg", 2, 2},
    {"jpeg/jpeg-decoder/mozilla-jpg-size-33x33.jpg", 33, 33},
    {"jpeg/jpeg-decoder/mozilla-jpg-size-7x7.jpg", 7, 7},
    {"jpeg/jpeg-decoder/mozilla-jpg-srgb-icc.jpg", 1, 1},
    {"jpeg/jpeg-decoder/non-interleaved-mcu.jpg", 64, 16},
    {"jpeg/jpeg-decoder/partial_progressive.jpg", 4, 4},
    {"jpeg/jpeg-decoder/progressive3.jpg", 650, 470},
    {"jpeg/jpeg-decoder/restarts.jpg", 33, 33},
    {"jpeg/jpeg-decoder/rgb.jpg", 500, 333},
    {"jpeg/jpeg-decoder/tower.jpg", 512, 512},
    {"jpeg/jpeg-decoder/tower_grayscale.jpg", 512, 512},
    {"jpeg/jpeg-decoder/tower_progressive.jpg", 512, 512},
    {"jpeg/jpeg-decoder/ycck.jpg", 500, 333},
    {"jpeg/libjpeg-turbo/testimgari.jpg", 227, 149},
    {"jpeg/libjpeg-turbo/testimgint.jpg", 227, 149},
    {"jpeg/libjpeg-turbo/testorig.jpg", 227, 149},
};

// Valid files of processes or layouts that the libraries here do not read (12-bit and lossless
// JPEG; BMP channel masks of odd widths, 24-bit run-length),
// and a BMP whose pixels index past its palette. They must fail with a reason or decode.
const std::set<std::string> kMayFail = {
    "other-images/bmp/pal8badindex.bmp",
    "jpeg/libjpeg-turbo/monkey12.jpg",
    "jpeg/jpeg-decoder/jpeg_lossless_sel1.jpg",
    "other-images/bmp/V3_X4_R4_G4_B4.bmp",
    "other-images/bmp/V3_X4_R4_G4_B4_Top_Down.bmp",
    "other-images/bmp/lenient-rgb16-880.bmp",
    "other-images/bmp/rgb16-231.bmp",
    "other-images/bmp/rgb24rle24.bmp",
    "other-images/bmp/rgb32-111110.bmp",
    "other-images/bmp/rgba16-1924.bmp",
    "other-images/bmp/rgba32-61754.bmp",
};

gfx::DecodedImage mustDecode(const std::string& file) {
    gfx::DecodedImage image;
    std::string reason;
    EXPECT_TRUE(decodeBytes(fileBytes(corpusFolder(file)), image, reason))
        << file << ": " << reason;
    return image;
}

TEST(JpegCorpus, EveryFileDecodesAtItsSize) {
    SKIP_WITHOUT_CORPUS("jpeg");
    for (const Sized& s : kJpegs) {
        const gfx::DecodedImage image = mustDecode(s.file);
        EXPECT_EQ(image.info.width, s.width) << s.file;
        EXPECT_EQ(image.info.height, s.height) << s.file;
        EXPECT_EQ(image.texels.size(), size_t{s.width} * s.height * 4) << s.file;
    }
}

// BMP and TGA: the headers' sizes (file(1)), a top-down BMP's height taken as positive.
TEST(BmpAndTgaCorpus, EveryFileDecodesAtItsSizeOrFailsWithAReason) {
    SKIP_WITHOUT_CORPUS("other-images");
    int decoded = 0;
    for (const char* folder :
         {"other-images/bmp", "other-images/tga", "jpeg/libjpeg-turbo", "jpeg/jpeg-decoder"}) {
        for (const auto& entry : fs::directory_iterator(corpusFolder(folder))) {
            const std::string name = std::string(folder) + "/" + entry.path().filename().string();
            if (name.ends_with("LICENSE")) {
                continue;
            }
            gfx::DecodedImage image;
            std::string reason;
            const bool ok = decodeBytes(fileBytes(entry.path()), image, reason);
            if (!ok) {
                EXPECT_TRUE(kMayFail.count(name)) << name << ": " << reason;
                EXPECT_FALSE(reason.empty()) << name;
                continue;
            }
            ++decoded;
            EXPECT_GT(image.info.width, 0u) << name;
            EXPECT_EQ(image.texels.size(), size_t{image.info.width} * image.info.height * 4)
                << name;
        }
    }
    EXPECT_GT(decoded, 100);
    // A few sizes the rest of the suite does not pin.
    const Sized sizes[] = {
        {"other-images/bmp/Core_1_Bit.bmp", 435, 353},
        {"other-images/bmp/V4_A8_R8_G8_B8.bmp", 16, 16},
        {"other-images/bmp/lenient-rletopdown.bmp", 127, 64},
        {"other-images/bmp/pal2.bmp", 127, 64},
        {"other-images/bmp/libjpeg-turbo-vgl_6548_0026a.bmp", 128, 95},
        {"other-images/tga/cmap_offset.tga", 12, 6},
        {"other-images/tga/bottom_right.tga", 75, 70},
        {"other-images/tga/b5-attrib.tga", 4, 4},
    };
    for (const Sized& s : sizes) {
        const gfx::DecodedImage image = mustDecode(s.file);
        EXPECT_EQ(image.info.width, s.width) << s.file;
        EXPECT_EQ(image.info.height, s.height) << s.file;
    }
}

// Largest difference of any colour channel and of alpha between two decoded pictures.
struct Difference {
    int colour = 0, alpha = 0;
    double meanColour = 0;
};

Difference compare(const gfx::DecodedImage& a, const gfx::DecodedImage& b) {
    Difference d;
    EXPECT_EQ(a.texels.size(), b.texels.size());
    const size_t n = std::min(a.texels.size(), b.texels.size());
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const int delta = std::abs(a.texels[i] - b.texels[i]);
        if (i % 4 == 3) {
            d.alpha = std::max(d.alpha, delta);
        } else {
            d.colour = std::max(d.colour, delta);
            sum += delta;
        }
    }
    d.meanColour = n ? sum / (n * 0.75) : 0;
    return d;
}

// The same picture in different encodings decodes to the same texels (or, through a different
// colour model, to nearly the same).
TEST(Corpus, OnePictureInDifferentEncodings) {
    SKIP_WITHOUT_CORPUS("other-images");
    SKIP_WITHOUT_CORPUS("jpeg");
    struct Case {
        const char* a;
        const char* b;
        int maxColour;
        double maxMean;
        int maxAlpha;
    };
    const Case cases[] = {
        // Progressive scans of the same coefficients.
        {"jpeg/jpeg-decoder/tower.jpg", "jpeg/jpeg-decoder/tower_progressive.jpg", 0, 0, 0},
        // Arithmetic instead of Huffman coding, same quantisation, another encoder's rounding.
        {"jpeg/libjpeg-turbo/testimgint.jpg", "jpeg/libjpeg-turbo/testimgari.jpg", 0, 0, 0},
        // Adobe YCCK (stored inverted) against the RGB original: the ink conversion is right
        // when the pictures agree within the loss of two encodings.
        {"jpeg/jpeg-decoder/rgb.jpg", "jpeg/jpeg-decoder/ycck.jpg", 48, 6, 0},
        {"other-images/bmp/Info_8_Bit.bmp", "other-images/bmp/Info_8_Bit_Top_Down.bmp", 0, 0, 0},
        {"other-images/bmp/rgb24.bmp", "other-images/bmp/rgb32.bmp", 0, 0, 0},
        {"other-images/bmp/rgb24.bmp", "other-images/bmp/rgb16-565.bmp", 8, 1, 0},
        // Run-length (through the second decoder) against plain palette rows.
        {"other-images/bmp/pal8rle.bmp", "other-images/bmp/pal8v4.bmp", 0, 0, 0},
        {"other-images/bmp/pal8os2sp.bmp", "other-images/bmp/pal8v4.bmp", 0, 0, 0},
        {"other-images/tga/utc24.tga", "other-images/tga/ctc24.tga", 0, 0, 0},
        {"other-images/tga/ubw8.tga", "other-images/tga/cbw8.tga", 0, 0, 0},
        {"other-images/tga/ucm8.tga", "other-images/tga/ccm8.tga", 0, 0, 0},
        {"other-images/tga/utc24.tga", "other-images/tga/utc16.tga", 0, 0, 0},
        {"other-images/tga/b5-cmap.tga", "other-images/tga/b5-noattrib.tga", 0, 0, 0},
        {"other-images/tga/b5-unused-cmap.tga", "other-images/tga/b5-noattrib.tga", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Difference d = compare(mustDecode(c.a), mustDecode(c.b));
        EXPECT_LE(d.colour, c.maxColour) << c.a << " vs " << c.b;
        EXPECT_LE(d.meanColour, c.maxMean) << c.a << " vs " << c.b;
        EXPECT_LE(d.alpha, c.maxAlpha) << c.a << " vs " << c.b;
    }
}

// A greyscale encoding of a colour photograph holds its luminance.
TEST(JpegCorpus, GreyscaleMatchesTheColourPicturesLuminance) {
    SKIP_WITHOUT_CORPUS("jpeg");
    const gfx::DecodedImage colour = mustDecode("jpeg/jpeg-decoder/tower.jpg");
    const gfx::DecodedImage grey = mustDecode("jpeg/jpeg-decoder/tower_grayscale.jpg");
    ASSERT_EQ(colour.texels.size(), grey.texels.size());
    double sum = 0;
    for (size_t i = 0; i < grey.texels.size(); i += 4) {
        const uint8_t* c = &colour.texels[i];
        const double luminance = 0.114 * c[0] + 0.587 * c[1] + 0.299 * c[2];
        sum += std::abs(luminance - grey.texels[i]);
        ASSERT_EQ(grey.texels[i], grey.texels[i + 1]);
        ASSERT_EQ(grey.texels[i], grey.texels[i + 2]);
    }
    EXPECT_LT(sum / (grey.texels.size() / 4), 4.0);
    EXPECT_EQ(grey.info.format, gfx::Format::L8);
    EXPECT_EQ(colour.info.format, gfx::Format::X8R8G8B8);
}

// Four TGA files hold the same bytes and differ only in the corner their rows start from.
TEST(TgaCorpus, OriginCornerIsHonoured) {
    SKIP_WITHOUT_CORPUS("other-images");
    const gfx::DecodedImage topLeft = mustDecode("other-images/tga/top_left.tga");
    const gfx::DecodedImage topRight = mustDecode("other-images/tga/top_right.tga");
    const gfx::DecodedImage bottomLeft = mustDecode("other-images/tga/bottom_left.tga");
    const gfx::DecodedImage bottomRight = mustDecode("other-images/tga/bottom_right.tga");
    const int w = topLeft.width(), h = topLeft.height();
    ASSERT_EQ(w, 75);
    ASSERT_EQ(h, 70);
    int mismatches = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t texel = argbAt(topLeft, x, y);
            mismatches += argbAt(topRight, w - 1 - x, y) != texel;
            mismatches += argbAt(bottomLeft, x, h - 1 - y) != texel;
            mismatches += argbAt(bottomRight, w - 1 - x, h - 1 - y) != texel;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_NE(argbAt(topLeft, 0, 0), argbAt(topLeft, w - 1, h - 1)) << "the picture is not flat";
}

// Cutting a file anywhere never crashes or reads outside it: PNG and JPEG always fail; BMP and
// TGA fail when the cut takes pixels (TGA files end in a footer that holds none; run-length
// files are read as far as they go).
TEST(Corpus, TruncatedFilesFailCleanly) {
    SKIP_WITHOUT_CORPUS("other-images");
    SKIP_WITHOUT_CORPUS("jpeg");
    struct Case {
        const char* file;
        size_t pixelsEnd;  // cuts below this must fail; 0: any cut may decode
    };
    const Case cases[] = {
        {"jpeg/jpeg-decoder/mozilla-jpg-progressive.jpg", SIZE_MAX},
        {"jpeg/jpeg-decoder/restarts.jpg", SIZE_MAX},
        {"jpeg/jpeg-decoder/mozilla-jpg-cmyk-1.jpg", SIZE_MAX},
        {"jpeg/libjpeg-turbo/testimgari.jpg", SIZE_MAX},
        {"other-images/bmp/Info_R8_G8_B8.bmp", 54 + 6 * 20},  // header, rows of 20 bytes
        {"other-images/bmp/pal8os2sp.bmp", SIZE_MAX},
        {"other-images/bmp/pal4rle.bmp", 0},
        {"other-images/tga/utc16.tga", 18 + 26 + 128 * 128 * 2},  // header, id, pixels
        {"other-images/tga/ctc24.tga", 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> whole = fileBytes(corpusFolder(c.file));
        ASSERT_FALSE(whole.empty()) << c.file;
        // Every length near the start and the end, a spread in between.
        const size_t step = std::max<size_t>(1, whole.size() / 300);
        for (size_t length = 0; length < whole.size();
             length += (length < 64 || whole.size() - length < 64) ? 1 : step) {
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + length);
            gfx::DecodedImage image;
            std::string reason;
            const bool ok = decodeBytes(cut, image, reason);
            if (length < c.pixelsEnd) {
                EXPECT_FALSE(ok) << c.file << " cut to " << length;
            }
            EXPECT_EQ(ok, reason.empty()) << c.file << " cut to " << length << ": " << reason;
        }
    }
}

// A header claiming a huge picture is refused before any pixel memory is taken.
TEST(JpegCorpus, OversizedFrameHeaderIsRefused) {
    SKIP_WITHOUT_CORPUS("jpeg");
    std::vector<uint8_t> file = fileBytes(corpusFolder("jpeg/libjpeg-turbo/testorig.jpg"));
    size_t sof = 2;
    while (sof + 9 < file.size() && !(file[sof] == 0xFF && file[sof + 1] == 0xC0)) {
        ++sof;
    }
    ASSERT_LT(sof + 9, file.size()) << "no baseline frame header";
    file[sof + 5] = 0x4E;  // height 20000
    file[sof + 6] = 0x20;
    gfx::DecodedImage image;
    std::string reason;
    EXPECT_FALSE(decodeBytes(file, image, reason));
    EXPECT_NE(reason.find("too large"), std::string::npos) << reason;
}

}  // namespace

namespace {

// Damaged files: bytes overwritten at random (a fixed seed) in one file of each kind. Whatever
// the damage, the decoder either succeeds or gives a reason, and (under a memory checker) reads
// nothing outside the file.
TEST(Corpus, DamagedFilesNeverCrash) {
    SKIP_WITHOUT_CORPUS("other-images");
    SKIP_WITHOUT_CORPUS("jpeg");
    SKIP_WITHOUT_CORPUS("png/pngsuite");
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (const char* file :
         {"png/pngsuite/basi3p04.png", "jpeg/jpeg-decoder/mozilla-jpg-progressive.jpg",
          "jpeg/libjpeg-turbo/testimgari.jpg", "other-images/bmp/pal4rle.bmp",
          "other-images/bmp/rgb16-565.bmp", "other-images/tga/ccm8.tga"}) {
        const std::vector<uint8_t> whole = fileBytes(corpusFolder(file));
        ASSERT_FALSE(whole.empty()) << file;
        for (int round = 0; round < 150; ++round) {
            std::vector<uint8_t> damaged = whole;
            const int changes = 1 + next() % 8;
            for (int i = 0; i < changes; ++i) {
                // Mostly in the first bytes, where the headers are.
                const size_t span = next() % 2 ? std::min<size_t>(whole.size(), 64) : whole.size();
                damaged[next() % span] = static_cast<uint8_t>(next());
            }
            gfx::DecodedImage image;
            std::string reason;
            const bool ok = decodeBytes(damaged, image, reason);
            EXPECT_EQ(ok, reason.empty()) << file << " round " << round << ": " << reason;
            if (ok) {
                EXPECT_EQ(image.texels.size(), size_t{image.info.width} * image.info.height * 4);
            }
        }
    }
}

}  // namespace

namespace {

// A progressive file whose last scan repeats without end would keep the decoder busy for as long
// as the file goes on; past a few hundred scans it is refused.
TEST(JpegCorpus, EndlessScansAreRefused) {
    SKIP_WITHOUT_CORPUS("jpeg");
    const std::vector<uint8_t> file =
        fileBytes(corpusFolder("jpeg/jpeg-decoder/mozilla-jpg-progressive.jpg"));
    ASSERT_GT(file.size(), 4u);
    size_t lastScan = 0;
    for (size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == 0xDA) {
            lastScan = i;
        }
    }
    ASSERT_GT(lastScan, 0u);
    const size_t end = file.size() - 2;  // the end-of-image marker
    std::vector<uint8_t> endless(file.begin(), file.begin() + end);
    for (int copy = 0; copy < 1000; ++copy) {
        endless.insert(endless.end(), file.begin() + lastScan, file.begin() + end);
    }
    endless.insert(endless.end(), {0xFF, 0xD9});
    gfx::DecodedImage image;
    std::string reason;
    EXPECT_FALSE(decodeBytes(endless, image, reason));
    EXPECT_NE(reason.find("scans"), std::string::npos) << reason;

    // The file as it is has far fewer.
    EXPECT_TRUE(decodeBytes(file, image, reason)) << reason;
}

}  // namespace
