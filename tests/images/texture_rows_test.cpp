// Textures filled as a PNG's or JPEG's rows are decoded: every level must hold what the
// whole-picture way gave (the picture decoded whole, each level box-filtered from the one above,
// then packed), whatever the sizes, formats and interlacing.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "images/corpus.h"
#include "images/fixture_files.h"
#include "platform/gfx/image_texels.h"
#include "platform/gfx/image_texture.h"
#include "platform/gfx/memory_resources.h"
#include "platform/gfx/null_device.h"

namespace {

namespace fs = std::filesystem;
using gfx::Format;

// The box filter over the whole picture, as the texture loader first did it.
std::vector<uint8_t> boxFilter(const std::vector<uint8_t>& source, uint32_t width, uint32_t height,
                               uint32_t outWidth, uint32_t outHeight) {
    // Gives the half-open range of source texels whose centres fall inside one output texel. The
    // end for one index is the start for the next, so when shrinking, no texel is dropped or
    // counted twice.
    auto span = [](uint32_t index, uint32_t count, uint32_t size, uint32_t& first, uint32_t& last) {
        // The edge i * size / count rounded to the nearest texel, a half going down. For 7 texels
        // into 3 the edges are 0, 2, 5 and 7, so the boxes hold 2, 3 and 2 texels. The product is
        // taken in 64 bits.
        auto from = [&](uint64_t i) {
            return static_cast<uint32_t>((2 * i * size + count - 1) / (2 * uint64_t{count}));
        };
        first = from(index);
        last = from(index + 1);
        // When enlarging, a box can hold no texel centre. It then takes the one texel under its
        // own centre: for 5 into 10, index 0 gets the range 0 to 0 and falls back to texel 0. A
        // range is therefore never empty.
        if (last <= first) {
            first = std::min<uint32_t>(
                static_cast<uint32_t>((2 * uint64_t{index} + 1) * size / (2 * uint64_t{count})),
                size - 1);
            last = first + 1;
        }
    };
    std::vector<uint8_t> out(size_t{outWidth} * outHeight * 4);
    for (uint32_t y = 0; y < outHeight; ++y) {
        uint32_t y0, y1;
        span(y, outHeight, height, y0, y1);
        for (uint32_t x = 0; x < outWidth; ++x) {
            uint32_t x0, x1;
            span(x, outWidth, width, x0, x1);
            for (int c = 0; c < 4; ++c) {
                uint64_t sum = 0;
                for (uint32_t sy = y0; sy < y1; ++sy) {
                    for (uint32_t sx = x0; sx < x1; ++sx) {
                        sum += source[(size_t{sy} * width + sx) * 4 + c];
                    }
                }
                // At least 1, since span never leaves a range empty. Adding half of it rounds the
                // mean to the nearest value, halves upwards: a sum of 5 over 2 texels gives 3.
                const uint64_t count = uint64_t{y1 - y0} * (x1 - x0);
                out[(size_t{y} * outWidth + x) * 4 + c] =
                    static_cast<uint8_t>((sum + count / 2) / count);
            }
        }
    }
    return out;
}

// The seed fixes the sequence, so a failing case comes back with the same bytes on the next run.
std::vector<uint8_t> randomTexels(uint32_t width, uint32_t height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> texels(size_t{width} * height * 4);
    for (uint8_t& t : texels) {
        t = static_cast<uint8_t>(random());
    }
    return texels;
}

TEST(RowResizer, GivesTheWholePictureBoxFilterForEverySize) {
    struct Case {
        uint32_t width, height, outWidth, outHeight;
    };
    // Shrinking, enlarging, one axis each way (3 x 7 to 8 x 2), an unchanged size, and sources or
    // results a single texel wide or high.
    const Case cases[] = {{7, 5, 3, 2}, {5, 3, 10, 3},  {4, 4, 4, 4}, {9, 1, 2, 1},  {3, 7, 8, 2},
                          {1, 1, 5, 5}, {300, 2, 7, 9}, {6, 6, 1, 1}, {2, 9, 2, 31}, {31, 2, 4, 2}};
    for (const Case& c : cases) {
        const auto source = randomTexels(c.width, c.height, c.width * 100 + c.height);
        std::vector<uint8_t> rows;
        gfx::resizeTexels(source.data(), c.width, c.height, rows, c.outWidth, c.outHeight);
        EXPECT_EQ(rows, boxFilter(source, c.width, c.height, c.outWidth, c.outHeight))
            << c.width << " x " << c.height << " to " << c.outWidth << " x " << c.outHeight;
    }
}

// Each test writes its pictures into a folder of its own process, so that test processes running
// side by side do not overwrite each other's files.
class PngTextures : public testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("nuppeliko-png-rows-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string write(const std::string& name, const image_tests::Bytes& bytes) {
        const fs::path path = folder / name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is handed out.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }

    // Every level of the texture made from the file against the whole-picture way.
    void expectSameAsWholePicture(const std::string& path, const gfx::TextureFileRequest& request) {
        std::string reason;
        gfx::DecodedImage image;
        // A failed ASSERT leaves only this helper; the calling test goes on with its next case.
        ASSERT_TRUE(gfx::loadImageFile(path, image, reason)) << reason;
        const auto texture = gfx::createTextureFromFile(device, path, request, nullptr, reason);
        ASSERT_TRUE(texture) << reason;
        std::vector<uint8_t> above = image.texels;
        uint32_t aboveWidth = image.info.width, aboveHeight = image.info.height;
        // Level 0 is filtered from the decoded picture too, which covers requests for a size other
        // than the file's. The level count and sizes are taken from the texture; the bytes are
        // what is compared.
        for (uint32_t index = 0; index < texture->levelCount(); ++index) {
            const auto& level = static_cast<const gfx::MemoryTexture&>(*texture).level(index);
            const auto wanted =
                boxFilter(above, aboveWidth, aboveHeight, level.width, level.height);
            // Starts as zeros and is filled at the level's own pitch, so its rows lie at the same
            // offsets as the texture's.
            std::vector<uint8_t> packed(level.bytes.size());
            gfx::writeTexels(wanted.data(), level.width, level.height, request.format,
                             packed.data(), level.pitch);
            EXPECT_EQ(level.bytes, packed)
                << path << ", level " << index << " of format " << gfx::toValue(request.format);
            // The next level is filtered from the unpacked texels, not from the packed ones.
            // Otherwise the bits lost in a format such as R5G6B5 would add up from level to level.
            above = wanted;
            aboveWidth = level.width;
            aboveHeight = level.height;
        }
    }

    fs::path folder;
    gfx::NullDevice device{gfx::DisplayMode{640, 480, 60, Format::X8R8G8B8}};
};

// Colour type 6 is RGBA, so a row takes four bytes per pixel: at width 11, row 1 is bytes 44 to 87
// of the texels.
image_tests::PngDesc rgbaPng(uint32_t width, uint32_t height) {
    image_tests::PngDesc desc;
    desc.width = width;
    desc.height = height;
    desc.colourType = 6;
    const auto texels = randomTexels(width, height, 5);
    for (uint32_t y = 0; y < height; ++y) {
        desc.rows.emplace_back(texels.begin() + y * width * 4,
                               texels.begin() + (y + 1) * width * 4);
    }
    return desc;
}

TEST_F(PngTextures, EveryLevelAsTheWholePictureGaveIt) {
    // Both sides are odd, so halving them cannot give equal boxes of two by two texels.
    const std::string path = write("odd.png", image_tests::makePng(rgbaPng(11, 7)));
    struct Case {
        Format format;
        bool mipmapped;
        uint32_t width, height;  // 0: the file's
    };
    // The last two cases ask for sizes of their own: 3 x 9 narrows the picture and makes it
    // higher, 13 x 5 does the reverse.
    const Case cases[] = {{Format::A8R8G8B8, false, 0, 0}, {Format::A8R8G8B8, true, 0, 0},
                          {Format::X8R8G8B8, true, 0, 0},  {Format::R5G6B5, true, 0, 0},
                          {Format::A4R4G4B4, true, 3, 9},  {Format::A1R5G5B5, false, 13, 5}};
    for (const Case& c : cases) {
        gfx::TextureFileRequest request;
        request.format = c.format;
        request.mipmapped = c.mipmapped;
        request.width = c.width;
        request.height = c.height;
        expectSameAsWholePicture(path, request);
    }
}

TEST_F(PngTextures, JpegFilesGoRowByRowToo) {
    gfx::TextureFileRequest request;
    request.mipmapped = true;
    request.format = Format::R5G6B5;
    for (const auto& [components, progressive] :
         {std::pair{3, false}, std::pair{3, true}, std::pair{1, false}}) {
        // The name carries both parameters (ramp3.jpg, ramp3p.jpg, ramp1.jpg), so a failure
        // message tells which picture it was.
        const std::string path =
            write("ramp" + std::to_string(components) + (progressive ? "p" : "") + ".jpg",
                  image_tests::makeJpeg(37, 21, components, progressive));
        expectSameAsWholePicture(path, request);
    }
}

TEST_F(PngTextures, InterlacedFilesAndThoseEndingEarly) {
    // Only the rows are cut; the description's height stays 6, so the file promises more than it
    // holds.
    image_tests::PngDesc cut = rgbaPng(6, 6);
    cut.rows.resize(3);  // the image data holds half the rows
    const std::string shortPath = write("cut.png", image_tests::makePng(cut));
    std::string reason;
    EXPECT_FALSE(gfx::createTextureFromFile(device, shortPath, {}, nullptr, reason));
    EXPECT_NE(reason.find("PNG: "), std::string::npos) << reason;

    // The cut file needs no corpus, so it is checked before this line can end the test.
    SKIP_WITHOUT_CORPUS("png/pngsuite");
    gfx::TextureFileRequest request;
    request.mipmapped = true;
    // Interlaced pictures, one with alpha and one without. Their rows do not arrive in one pass
    // from top to bottom, yet the levels must come out the same.
    for (const char* name : {"basi6a08.png", "basi2c08.png"}) {
        expectSameAsWholePicture((image_tests::corpusFolder("png/pngsuite") / name).string(),
                                 request);
    }
}

}  // namespace
