// The texture cache on the null device with the picture fixtures.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/gfx/null_device.h"
#include "resources/resource_cache.h"
#include "support/headless.h"

namespace {

// A device that can create only the formats it is given.
class LimitedDevice : public gfx::NullDevice {
  public:
    // An empty set is allowed and makes a device that refuses every format.
    LimitedDevice(const gfx::DisplayMode& desktopMode, std::set<gfx::Format> formats)
        : NullDevice(desktopMode), allowed(std::move(formats)) {}
    bool checkDeviceFormat(std::uint32_t usage, gfx::ResourceType type,
                           gfx::Format format) const override {
        // The set can only narrow what the null device accepts: a listed format is still refused
        // when the base class refuses it.
        return allowed.count(format) > 0 && NullDevice::checkDeviceFormat(usage, type, format);
    }

  private:
    std::set<gfx::Format> allowed;
};

gfx::DisplayMode desktop() {
    gfx::DisplayMode mode;
    mode.width = 640;
    mode.height = 480;
    return mode;
}

// Each test gets a fresh device and an empty cache, joined in SetUp. A test that hands the cache a
// local device gives it back the fixture's at its end, because the cache outlives the local one.
class TextureCache : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::startHeadlessPlatform();
        cache.setDevice(&device);
        // The prefix ends in a slash because names are appended to it as they are; the expected
        // messages below are built as prefix plus name.
        cache.setPrefix(std::string(NUPPELIKO_FIXTURES) + "/images/tavara/");
    }

    // Texel (0, 0) of level 0 as its little-endian bytes.
    static std::uint32_t firstTexel(Texture& texture, int bytes) {
        gfx::LockedRect locked;
        EXPECT_TRUE(texture.texture->lockRect(0, locked));
        // Zeroed first because a 16-bit texel fills only the two low bytes; the rest must be 0 for
        // the comparison. `bytes` may be at most 4.
        std::uint32_t texel = 0;
        std::memcpy(&texel, locked.bits, bytes);
        texture.texture->unlockRect(0);
        return texel;
    }

    // Declared before the cache, so that it is destroyed after it: members go in reverse order.
    gfx::NullDevice device{desktop()};
    ResourceCache cache;
};

TEST_F(TextureCache, SameNameLoadsOnceAndTheAlphaMapIsNoKey) {
    Texture* first = cache.loadTexture("white256.png", false);
    ASSERT_NE(first, nullptr);
    // The flag differs from the first call, yet the stored texture comes back: only the name is
    // looked up.
    EXPECT_EQ(cache.loadTexture("white256.png", true), first);
    Texture* again = cache.loadTextureWithAlpha("white256.png", "mask256.png", false);
    EXPECT_EQ(again, first);
    // The stored texture is returned as it was first loaded, so the map named in this call is not
    // merged and the flag stays 0.
    EXPECT_EQ(again->hasAlpha, 0);
    EXPECT_EQ(cache.resources.size(), 1u);
    EXPECT_EQ(first->name, "white256.png");
    EXPECT_EQ(first->imageInfo.width, 256u);
    EXPECT_EQ(first->imageInfo.height, 256u);
}

TEST_F(TextureCache, NamesDifferingInCaseAreTwoResources) {
    Texture* lower = cache.loadTexture("white256.png", false);
    Texture* upper = cache.loadTexture("WHITE256.PNG", false);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(ResourceCache::find(cache.resources, "WHITE256.PNG"), upper);
    // A third spelling finds nothing, though two entries differ from it only in case: the
    // comparison is exact.
    EXPECT_EQ(ResourceCache::find(cache.resources, "White256.png"), nullptr);
}

TEST_F(TextureCache, TrueColourIsPreferredAndTheMapsBlueBecomesAlpha) {
    Texture* texture = cache.loadTextureWithAlpha("white256.png", "mask256.png", true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->hasAlpha, 1);
    gfx::SurfaceDesc desc;
    ASSERT_TRUE(texture->texture->levelDesc(0, desc));
    EXPECT_EQ(desc.format, gfx::Format::A8R8G8B8);
    // The map's blue, 0x40, stands in the top byte above the white of the picture, 0xFFFFFF.
    EXPECT_EQ(firstTexel(*texture, 4), 0x40FFFFFFu);
    // Every mip level got its alpha.
    const std::uint32_t last = texture->texture->levelCount() - 1;
    // Without this a texture of one level would pass, since the check below would only read level
    // 0 again.
    EXPECT_GT(last, 0u);
    gfx::LockedRect locked;
    ASSERT_TRUE(texture->texture->lockRect(last, locked));
    // A8R8G8B8 lies in memory as blue, green, red, alpha, so byte 3 of the first texel is its
    // alpha.
    EXPECT_EQ(static_cast<std::uint8_t*>(locked.bits)[3], 0x40);
    texture->texture->unlockRect(last);
}

TEST_F(TextureCache, SixteenBitFormatsFollowTheCandidateOrder) {
    struct Case {
        std::set<gfx::Format> formats;
        bool alpha;
        gfx::Format expected;
    };
    using F = gfx::Format;
    // Each row gives the formats the device can create, whether alpha is wanted and the format
    // that must win. Rows two and three differ only in A4R4G4B4: with it gone, the choice falls to
    // A1R5G5B5.
    const Case cases[] = {
        {{F::R5G6B5, F::A4R4G4B4, F::A1R5G5B5}, false, F::R5G6B5},
        {{F::R5G6B5, F::A4R4G4B4, F::A1R5G5B5}, true, F::A4R4G4B4},
        {{F::R5G6B5, F::A1R5G5B5}, true, F::A1R5G5B5},
        {{F::X8R8G8B8, F::R5G6B5}, true, F::X8R8G8B8},  // true colour first, alpha or not
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop; the next pass, or the device after the loop, replaces it
        // in the cache before the cache is used again.
        LimitedDevice limited(desktop(), c.formats);
        cache.setDevice(&limited);
        // Starts at Unknown, which no row expects, so a call that returns true without setting a
        // format fails the comparison.
        gfx::Format chosen = F::Unknown;
        ASSERT_TRUE(cache.chooseFormat(c.alpha, false, chosen));
        EXPECT_EQ(chosen, c.expected);
    }
    LimitedDevice none(desktop(), {});
    cache.setDevice(&none);
    gfx::Format chosen;
    EXPECT_FALSE(cache.chooseFormat(false, false, chosen));
    EXPECT_EQ(cache.loadTexture("white256.png", false), nullptr) << "no format, no texture";
    cache.setDevice(&device);
}

TEST_F(TextureCache, AlphaIsMergedIntoFourBitAlphaButNotIntoOneBit) {
    // With no true-colour format on offer, a load with alpha falls to A4R4G4B4, whose texels are
    // two bytes.
    LimitedDevice fourBits(desktop(), {gfx::Format::R5G6B5, gfx::Format::A4R4G4B4});
    cache.setDevice(&fourBits);
    Texture* merged = cache.loadTextureWithAlpha("white256.png", "mask256.png", false);
    ASSERT_NE(merged, nullptr);
    // Blue 64 is 4 in four bits; white keeps its colour bits.
    EXPECT_EQ(firstTexel(*merged, 2), 0x4FFFu);

    LimitedDevice oneBit(desktop(), {gfx::Format::R5G6B5, gfx::Format::A1R5G5B5});
    cache.setDevice(&oneBit);
    // Another picture than above, because white256.png is already cached and would come back as
    // the merged texture without a load.
    Texture* loaded = cache.loadTextureWithAlpha("quadrants256.png", "mask256.png", false);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->hasAlpha, 1) << "loaded with its map, though nothing was merged";
    cache.setDevice(&device);
}

TEST_F(TextureCache, MissingFilesAreReportedAndNotCached) {
    testing_support::MessageBoxCapture capture;
    const std::string prefix = cache.prefix;
    EXPECT_EQ(cache.loadTexture("none.png", false), nullptr);
    // The picture itself exists, but a missing map fails the whole load: null is returned and the
    // picture is not kept without its alpha, as the empty cache at the end shows.
    EXPECT_EQ(cache.loadTextureWithAlpha("white256.png", "none.png", false), nullptr);
    EXPECT_EQ(capture.texts(),
              (std::vector<std::string>{"Could not found texturemap: " + prefix + "none.png",
                                        "Could not found alphamap: " + prefix + "none.png"}));
    EXPECT_TRUE(cache.resources.empty());
}

// The box keeps its text; the decoder's own words go to standard error, one line beside it.
TEST_F(TextureCache, TheReasonOfAFailedLoadIsWrittenBesideTheBox) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const fs::path folder =
        fs::temp_directory_path() / ("nuppeliko-textures-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the cache reads it.
    std::ofstream(folder / "notes.png") << "not a picture\n";
    // Copied while the prefix still names the fixtures; after setPrefix the source path would
    // point into the new folder.
    fs::copy_file(cache.prefix + "white256.png", folder / "white256.png",
                  fs::copy_options::overwrite_existing);
    cache.setPrefix(folder.string() + "/");
    const std::string path = cache.prefix + "notes.png";

    testing_support::MessageBoxCapture capture;
    testing::internal::CaptureStderr();
    EXPECT_EQ(cache.loadTexture("notes.png", false), nullptr);
    // The picture is a good one here, so the failure can only come from the map.
    EXPECT_EQ(cache.loadTextureWithAlpha("white256.png", "notes.png", false), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Could not found texturemap: " + path,
                                                         "Could not found alphamap: " + path}));
    const std::string line = "nuppeliko: " + path + ": not a PNG, JPEG, BMP or TGA file\n";
    // The headless box writes its text to standard error too, after the reason.
    EXPECT_EQ(err, line + "Error!: Could not found texturemap: " + path + "\n" + line +
                       "Error!: Could not found alphamap: " + path + "\n");
    fs::remove_all(folder);
}

TEST_F(TextureCache, ImagesInMemoryAreKeyedByTheirNameAndBrokenOnesSayWhy) {
    // Binary mode keeps the bytes as they are on platforms that translate line ends.
    std::ifstream in(cache.prefix + "red640.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(bytes.empty());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    Texture* texture = cache.loadTextureFromMemory("ship.glb#0", data, bytes.size(), true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->imageInfo.width, 640u);
    EXPECT_GT(texture->texture->levelCount(), 1u);
    // The top byte is masked off, so the check holds for true colour with alpha or without: only
    // red, 0xFF0000, is compared.
    EXPECT_EQ((firstTexel(*texture, 4) & 0xFFFFFFu), 0xFF0000u);
    // The name is the key: the same name is the same texture, whatever the bytes.
    EXPECT_EQ(cache.loadTextureFromMemory("ship.glb#0", data, 8, true), texture);

    testing_support::MessageBoxCapture capture;
    testing::internal::CaptureStderr();
    // A new name forces a decode, and eight bytes are too few for a picture. The same eight bytes
    // passed above only because the name was found first.
    EXPECT_EQ(cache.loadTextureFromMemory("ship.glb#1", data, 8, true), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(capture.texts(), std::vector<std::string>{"Could not found texturemap: ship.glb#1"});
    // Searching backwards from position 0 tests for a prefix, so the decoder's reason after the
    // name is left open.
    EXPECT_EQ(err.rfind("nuppeliko: ship.glb#1: ", 0), 0u) << err;
    EXPECT_EQ(ResourceCache::find(cache.resources, "ship.glb#1"), nullptr);
}

TEST_F(TextureCache, AWhiteTextureStandsInUnderAName) {
    Texture* white = cache.addWhiteTexture("absent.png");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->imageInfo.width, 1u);
    EXPECT_EQ(firstTexel(*white, 4), 0xFFFFFFFFu);
    EXPECT_EQ(cache.addWhiteTexture("absent.png"), white);
    // This cache never had setDevice called, so there is nothing to create the texture with, and
    // the result is null.
    ResourceCache withoutDevice;
    EXPECT_EQ(withoutDevice.addWhiteTexture("absent.png"), nullptr);
}

}  // namespace
