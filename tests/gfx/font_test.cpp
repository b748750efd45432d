// Text drawing when the device lets it down mid-text.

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
