/*
 * Decodes the PngSuite files and checks the results against what each file's name says about it:
 * corrupt or valid, size, colour type, transparency and interlacing. Three tests walk the same
 * sorted listing and pick files by single characters at fixed positions in the name; the last one
 * cuts four chosen files short at every length. The corpus guard comes first in each test, because
 * listing a folder that does not exist throws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "images/corpus.h"

namespace {

using image_tests::corpusFolder;
using image_tests::decodeBytes;
using image_tests::fileBytes;

namespace fs = std::filesystem;

std::vector<fs::path> pngSuite() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(corpusFolder("png/pngsuite"))) {
        if (entry.path().extension() == ".png") {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting makes failures appear in the same order on every
    // run.
    std::sort(files.begin(), files.end());
    return files;
}

// The PngSuite names its files by what they test: "x" first is a corrupt file, "sNN" a picture
// of NN × NN pixels, three "cd" files have other sizes; every other picture is 32 × 32.
void expectedSize(const std::string& name, uint32_t& width, uint32_t& height) {
    width = height = 32;
    if (name[0] == 's') {
        // Digits are read as decimal despite a leading zero: "s05n3p01.png" gives 5 × 5.
        width = height = std::stoi(name.substr(1, 2));
    } else if (name == "cdfn2c08.png") {
        // Only the width changes here, leaving 8 × 32; the next case leaves 32 × 8.
        width = 8;
    } else if (name == "cdhn2c08.png") {
        height = 8;
    } else if (name == "cdsn2c08.png") {
        width = height = 8;
    }
}

TEST(PngSuite, ValidFilesDecodeAtTheirSizeAndCorruptOnesFail) {
    SKIP_WITHOUT_CORPUS("png/pngsuite");
    int valid = 0, corrupt = 0;
    for (const fs::path& path : pngSuite()) {
        const std::string name = path.filename();
        gfx::DecodedImage image;
        std::string reason;
        const bool ok = decodeBytes(fileBytes(path), image, reason);
        if (name[0] == 'x') {
            ++corrupt;
            EXPECT_FALSE(ok) << name;
            EXPECT_FALSE(reason.empty()) << name;
            // A failed decode must not leave a partial picture behind.
            EXPECT_TRUE(image.texels.empty()) << name;
            continue;
        }
        ++valid;
        // Stops the whole test, since the size checks below mean nothing without a decoded
        // picture.
        ASSERT_TRUE(ok) << name << ": " << reason;
        uint32_t width, height;
        expectedSize(name, width, height);
        EXPECT_EQ(image.info.width, width) << name;
        EXPECT_EQ(image.info.height, height) << name;
        EXPECT_EQ(image.info.depth, 1u) << name;
        EXPECT_EQ(image.info.mipLevels, 1u) << name;
        // Four bytes per texel whatever the file's own depth, so 32 × 32 gives 4096. Widening the
        // first factor keeps the product in size_t.
        EXPECT_EQ(image.texels.size(), size_t{width} * height * 4) << name;
    }
    // Without these minimums, an empty or incomplete folder would pass with nothing checked.
    EXPECT_GT(valid, 100);
    EXPECT_GT(corrupt, 10);
}

// Colour type and transparency from the name: "n0g08" grey, "n2c08" RGB, "n3p08" palette,
// "n4a08" grey + alpha, "n6a08" RGBA; files starting with "t" carry a transparency chunk.
TEST(PngSuite, ChannelsFollowTheColourType) {
    SKIP_WITHOUT_CORPUS("png/pngsuite");
    for (const fs::path& path : pngSuite()) {
        const std::string name = path.filename();
        if (name[0] == 'x') {
            continue;
        }
        gfx::DecodedImage image;
        std::string reason;
        ASSERT_TRUE(decodeBytes(fileBytes(path), image, reason)) << name << ": " << reason;
        // In "basn0g08.png" the character at index 4 is '0', the colour type digit.
        const char colourType = name[4];
        // These three begin with "t" but are treated as having no transparency, so they must come
        // out fully opaque below.
        const bool transparency = name[0] == 't' && name != "tp0n0g08.png" &&
                                  name != "tp0n2c08.png" && name != "tp0n3p08.png";
        // The first two flags hold until one texel contradicts them; the third needs just one
        // texel with alpha 0.
        bool grey = true, opaque = true, anyTransparent = false;
        for (size_t i = 0; i < image.texels.size(); i += 4) {
            const uint8_t* t = &image.texels[i];
            grey = grey && t[0] == t[1] && t[1] == t[2];
            opaque = opaque && t[3] == 0xFF;
            anyTransparent = anyTransparent || t[3] == 0;
        }
        if (colourType == '0' || colourType == '4') {
            EXPECT_TRUE(grey) << name;
        }
        // Types 4 and 6 are left out because they have an alpha channel of their own.
        if ((colourType == '0' || colourType == '2' || colourType == '3') && !transparency) {
            EXPECT_TRUE(opaque) << name;
        }
        if (transparency) {
            EXPECT_TRUE(anyTransparent) << name;
        }
    }
}

// Interlaced ("i") and plain ("n") versions hold the same pixels, in every colour type and
// depth.
TEST(PngSuite, InterlacedFilesMatchTheirPlainTwins) {
    SKIP_WITHOUT_CORPUS("png/pngsuite");
    int pairs = 0;
    for (const fs::path& path : pngSuite()) {
        std::string name = path.filename();
        // The length test comes first so that index 3 exists. Only names starting with "b" or "s"
        // are paired, such as "basi2c08.png" with "basn2c08.png".
        if (name.size() < 4 || name[3] != 'i' || (name[0] != 'b' && name[0] != 's')) {
            continue;
        }
        std::string plainName = name;
        plainName[3] = 'n';
        const fs::path plainPath = path.parent_path() / plainName;
        if (!fs::exists(plainPath)) {
            continue;
        }
        gfx::DecodedImage interlaced, plain;
        std::string reason;
        ASSERT_TRUE(decodeBytes(fileBytes(path), interlaced, reason)) << name << ": " << reason;
        ASSERT_TRUE(decodeBytes(fileBytes(plainPath), plain, reason)) << plainName;
        // Comparing inside EXPECT_TRUE makes a failure report the two names instead of texel
        // bytes.
        EXPECT_TRUE(interlaced.texels == plain.texels) << name << " differs from " << plainName;
        ++pairs;
    }
    // Files without a twin are skipped silently, so this count shows that enough pairs were really
    // compared.
    EXPECT_GT(pairs, 30);
}

// Even a cut inside the closing IEND chunk, when all the pixel data is present, must be reported
// as a failure. The four files cover plain and interlaced storage, a palette and a transparency
// chunk.
TEST(PngSuite, EveryTruncationFailsCleanly) {
    SKIP_WITHOUT_CORPUS("png/pngsuite");
    for (const char* name : {"basn2c08.png", "basi6a16.png", "basn3p04.png", "tbrn2c08.png"}) {
        const std::vector<uint8_t> whole = fileBytes(corpusFolder("png/pngsuite") / name);
        // An empty file would run the loop below zero times and pass.
        ASSERT_FALSE(whole.empty()) << name;
        for (size_t length = 0; length < whole.size(); ++length) {
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + length);
            // Both are new for each cut, so a reason left from a shorter one cannot satisfy the
            // check.
            gfx::DecodedImage image;
            std::string reason;
            EXPECT_FALSE(decodeBytes(cut, image, reason)) << name << " cut to " << length;
            EXPECT_FALSE(reason.empty()) << name << " cut to " << length;
        }
    }
}

}  // namespace
