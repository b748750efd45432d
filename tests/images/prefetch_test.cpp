// Pictures decoded ahead: the textures, pictures and failure reasons made from them are those
// made from the files, and nothing is held once the prefetch ends.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "images/fixture_files.h"
#include "platform/gfx/image_prefetch.h"
#include "platform/gfx/image_texture.h"
#include "platform/gfx/memory_resources.h"
#include "platform/gfx/null_device.h"

namespace {

namespace fs = std::filesystem;
using gfx::Format;

// What a load gives: every level's bytes, the file's own description and the failure's reason.
struct Loaded {
    bool made = false;
    std::vector<std::vector<uint8_t>> levels;
    uint32_t width = 0, height = 0;
    Format format = Format::Unknown;
    std::string reason;
    bool decoded = false;
    std::vector<uint8_t> texels;

    bool operator==(const Loaded&) const = default;
};

class Prefetch : public testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("nuppeliko-prefetch-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        gfx::endImagePrefetch();
        fs::remove_all(folder);
    }

    std::string write(const std::string& name, const image_tests::Bytes& bytes) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path.string();
    }

    Loaded load(const std::string& path) {
        Loaded loaded;
        gfx::TextureFileRequest request;
        request.format = Format::R5G6B5;
        request.mipmapped = true;
        gfx::ImageInfo info;
        const auto texture =
            gfx::createTextureFromFile(device, path, request, &info, loaded.reason);
        loaded.made = texture != nullptr;
        if (texture) {
            for (uint32_t index = 0; index < texture->levelCount(); ++index) {
                loaded.levels.push_back(
                    static_cast<const gfx::MemoryTexture&>(*texture).level(index).bytes);
            }
            loaded.width = info.width;
            loaded.height = info.height;
            loaded.format = info.format;
        }
        gfx::DecodedImage image;
        std::string reason;
        loaded.decoded = gfx::loadImageFile(path, image, reason);
        loaded.texels = image.texels;
        loaded.reason += " / " + reason;
        return loaded;
    }

    fs::path folder;
    gfx::NullDevice device{gfx::DisplayMode{640, 480, 60, Format::X8R8G8B8}};
};

image_tests::PngDesc greyPng(uint32_t width, uint32_t height, uint8_t shade) {
    image_tests::PngDesc desc;
    desc.width = width;
    desc.height = height;
    desc.colourType = 0;
    for (uint32_t y = 0; y < height; ++y) {
        desc.rows.push_back(image_tests::Bytes(width, static_cast<uint8_t>(shade + y)));
    }
    return desc;
}

TEST_F(Prefetch, LoadsGiveWhatTheFilesGive) {
    image_tests::PngDesc cut = greyPng(6, 6, 10);
    cut.rows.resize(3);  // the image data holds half the rows
    const std::vector<std::string> paths = {
        write("grey.png", image_tests::makePng(greyPng(11, 7, 40))),
        write("ramp.jpg", image_tests::makeJpeg(37, 21, 3, true)),
        write("cut.png", image_tests::makePng(cut)),
        write("empty.png", {}),
        (folder / "missing.png").string(),
    };
    std::vector<Loaded> fromFiles;
    for (const std::string& path : paths) {
        fromFiles.push_back(load(path));
    }
    ASSERT_TRUE(fromFiles[0].made && fromFiles[1].made);
    ASSERT_FALSE(fromFiles[2].made || fromFiles[3].made || fromFiles[4].made);

    // Each path asked for twice, the files in another order than they are loaded.
    gfx::prefetchImageFiles({paths[4], paths[1], paths[0], paths[3], paths[2], paths[1]});
    for (size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(gfx::detail::prefetchedImage(paths[i]) != nullptr, i < 2) << paths[i];
        for (int twice = 0; twice < 2; ++twice) {
            EXPECT_EQ(load(paths[i]), fromFiles[i]) << paths[i];
        }
    }
    EXPECT_EQ(gfx::detail::prefetchedImage((folder / "not-asked.png").string()), nullptr);
    // The same file named in another letter case, as scenes name their pictures.
    const std::string upper = (folder / "GREY.PNG").string();
    EXPECT_EQ(gfx::detail::prefetchedImage(upper), gfx::detail::prefetchedImage(paths[0]));
    EXPECT_EQ(load(upper), fromFiles[0]);
}

TEST_F(Prefetch, APictureLargerThanItsRoomIsLeftToItsLoad) {
    // 4100 x 4100 texels take 67 MB, more than the room; at one bit per pixel the file is small.
    image_tests::PngDesc large;
    large.width = large.height = 4100;
    large.bitDepth = 1;
    large.colourType = 0;
    large.rows.assign(large.height, image_tests::Bytes((large.width + 7) / 8, 0x5A));
    ASSERT_GT(std::size_t{large.width} * large.height * 4, gfx::kPrefetchBudgetBytes);
    const std::string largePath = write("large.png", image_tests::makePng(large));
    const std::string smallPath = write("small.png", image_tests::makePng(greyPng(3, 3, 0)));
    gfx::prefetchImageFiles({largePath, smallPath});
    EXPECT_EQ(gfx::detail::prefetchedImage(largePath), nullptr);
    EXPECT_NE(gfx::detail::prefetchedImage(smallPath), nullptr);
    // Its load still decodes it.
    gfx::DecodedImage image;
    std::string reason;
    EXPECT_TRUE(gfx::loadImageFile(largePath, image, reason)) << "[" << reason << "]";
}

TEST_F(Prefetch, EndingItDropsThePictures) {
    const std::string path = write("grey.png", image_tests::makePng(greyPng(4, 4, 0)));
    gfx::prefetchImageFiles({path});
    ASSERT_NE(gfx::detail::prefetchedImage(path), nullptr);
    gfx::endImagePrefetch();
    EXPECT_EQ(gfx::detail::prefetchedImage(path), nullptr);

    // A file changed after the prefetch ended is read as it is now.
    write("grey.png", image_tests::makePng(greyPng(4, 4, 200)));
    const Loaded now = load(path);
    ASSERT_TRUE(now.decoded);
    EXPECT_EQ(now.texels[0], 200);

    // A new prefetch replaces the one before.
    const std::string other = write("other.png", image_tests::makePng(greyPng(2, 2, 0)));
    gfx::prefetchImageFiles({path});
    gfx::prefetchImageFiles({other});
    EXPECT_EQ(gfx::detail::prefetchedImage(path), nullptr);
    EXPECT_NE(gfx::detail::prefetchedImage(other), nullptr);
}

}  // namespace
