// Text drawing when the device lets it down mid-text, and when the glyphs are made.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/null_device.h"
#include "support/headless.h"

namespace {

using namespace gfx;

// A vertex buffer that can be locked `locksAllowed` times and notes every unlock of a buffer
// that is not locked.
class StrictBuffer : public VertexBuffer {
  public:
    StrictBuffer(std::uint32_t size, std::uint32_t vertexFormat, int& allowed, int& strayUnlocks)
        : bytes(size), format(vertexFormat), locksAllowed(allowed), stray(strayUnlocks) {}

    bool lock(std::uint32_t, std::uint32_t, void** data, std::uint32_t) override {
        if (locked || locksAllowed == 0) {
            return false;
        }
        --locksAllowed;
        locked = true;
        *data = bytes.data();
        return true;
    }
    void unlock() override {
        if (!locked) {
            ++stray;
        }
        locked = false;
    }
    std::uint32_t length() const override { return static_cast<std::uint32_t>(bytes.size()); }
    std::uint32_t vertexFormat() const override { return format; }

  private:
    std::vector<std::uint8_t> bytes;
    std::uint32_t format;
    bool locked = false;
    int& locksAllowed;
    int& stray;
};

class StrictBufferDevice : public NullDevice {
  public:
    StrictBufferDevice() : NullDevice(DisplayMode{640, 480, 60, Format::X8R8G8B8}) {}

    std::unique_ptr<VertexBuffer> createVertexBuffer(std::uint32_t length, std::uint32_t,
                                                     std::uint32_t vertexFormat, Pool) override {
        return std::make_unique<StrictBuffer>(length, vertexFormat, locksAllowed, strayUnlocks);
    }
    void drawPrimitive(PrimitiveType, std::uint32_t, std::uint32_t count) override {
        primitives.push_back(count);
    }

    int locksAllowed = -1;  // negative: no limit
    int strayUnlocks = 0;
    std::vector<std::uint32_t> primitives;
};

TEST(FontDrawing, RefusedSecondBatchStopsWithoutUnlockingTwice) {
    testing_support::startHeadlessPlatform();
    StrictBufferDevice device;
    auto font = Font::create(device, "Arial", 16, 400);
    ASSERT_NE(font, nullptr) << "no scalable face found through fontconfig";

    // 200 glyphs take two batches; the buffer refuses the lock for the second.
    device.locksAllowed = 1;
    font->drawText(std::string(200, 'W'), {0, 0, 640, 480}, kTextNoClip, 0xFFFFFFFF);
    EXPECT_EQ(device.strayUnlocks, 0);
    EXPECT_EQ(device.primitives, std::vector<std::uint32_t>{2 * 128});

    // With the buffer willing again, both batches are drawn.
    device.locksAllowed = -1;
    device.primitives.clear();
    font->drawText(std::string(200, 'W'), {0, 0, 640, 480}, kTextNoClip, 0xFFFFFFFF);
    EXPECT_EQ(device.strayUnlocks, 0);
    EXPECT_EQ(device.primitives, (std::vector<std::uint32_t>{2 * 128, 2 * 72}));
}

}  // namespace

namespace {

class TextureCountingDevice : public NullDevice {
  public:
    TextureCountingDevice() : NullDevice(DisplayMode{640, 480, 60, Format::X8R8G8B8}) {}

    std::unique_ptr<Texture> createTexture(std::uint32_t width, std::uint32_t height,
                                           std::uint32_t levels, Format format) override {
        ++texturesMade;
        return NullDevice::createTexture(width, height, levels, format);
    }
    void drawPrimitive(PrimitiveType, std::uint32_t, std::uint32_t count) override {
        primitives.push_back(count);
    }

    int texturesMade = 0;
    std::vector<std::uint32_t> primitives;
};

// The glyph texture is made at the first drawing, once; a font whose cell size no face takes
// draws nothing, every time.
TEST(FontDrawing, GlyphsAreRenderedAtTheFirstDrawingOnly) {
    testing_support::startHeadlessPlatform();
    struct Case {
        int height;
        int textures;
        std::vector<std::uint32_t> primitives;
    };
    for (const Case& c : {Case{16, 1, {4, 4}}, Case{0, 0, {}}, Case{1000, 0, {}}}) {
        SCOPED_TRACE(c.height);
        TextureCountingDevice device;
        auto font = Font::create(device, "Arial", c.height, 400);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(device.texturesMade, 0);
        const int drawnHeight = font->drawText("ab", {0, 0, 640, 480}, kTextNoClip, 0xFFFFFFFF);
        font->begin();
        font->drawText("cd", {0, 0, 640, 480}, kTextNoClip, 0xFFFFFFFF);
        font->end();
        EXPECT_EQ(device.texturesMade, c.textures);
        EXPECT_EQ(device.primitives, c.primitives);
        EXPECT_EQ(drawnHeight, c.textures ? c.height : 0);
    }
}

}  // namespace
