// Pictures of pre-transformed drawing, clears and the per-pixel states.

#include <algorithm>
#include <cstring>

#include "picture.h"

namespace {

using namespace gfx;
using picture::GlPicture;
using picture::near;
using picture::Rgb;

// Draws pre-transformed quads and triangles on a device, reads the picture back and compares
// chosen pixels with colours worked out beforehand. A test sets states, draws through the
// fixture's `quad` buffer, calls read() and only then asks pixel(), which looks at the picture
// last read. States stay on the device from one draw to the next, so the order of state calls and
// draws is part of what is tested. The later tests turn to draws that reach past their buffers,
// resources that outlive their device, and two devices used in turn.
class ScreenPicture : public GlPicture {};

TEST_F(ScreenPicture, ClearTouchesOnlyTheViewport) {
    // A letterboxed viewport: the bars keep the black of the full clear.
    device->setViewport({0, 48, 640, 384, 0, 1});
    device->clear(kClearTarget | kClearZBuffer, 0xFF336699, 1.0f, 0);
    read();
    // The viewport starts at row 48 and is 384 rows high, so its last row is 48 + 384 - 1 = 431.
    // Rows 47 and 432 are the bar rows that touch it, which catches a clear that is off by a
    // single row.
    EXPECT_TRUE(near(pixel(5, 47), {0, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(5, 48), {0x33, 0x66, 0x99}, 0));
    EXPECT_TRUE(near(pixel(639, 431), {0x33, 0x66, 0x99}, 0));
    EXPECT_TRUE(near(pixel(639, 432), {0, 0, 0}, 0));
}

TEST_F(ScreenPicture, QuadCoversExactlyItsPixels) {
    screenStates();
    drawQuad(10, 20, 30, 50, 0.5f, 0xFF00FF00);
    read();
    // The scan goes five pixels beyond the quad on each side. Left and top edges belong to the
    // quad, right and bottom ones do not: x from 10 to 30 fills columns 10 to 29. ASSERT stops at
    // the first wrong pixel instead of reporting up to 1200 of them.
    for (int y = 15; y < 55; ++y) {
        for (int x = 5; x < 35; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 20 && y < 50;
            ASSERT_TRUE(near(pixel(x, y), inside ? Rgb{0, 255, 0} : Rgb{0, 0, 0}, 0))
                << "at " << x << ", " << y;
        }
    }
}

TEST_F(ScreenPicture, DrawingIsClippedToTheViewport) {
    device->setViewport({100, 100, 50, 40, 0, 1});
    screenStates();
    // The quad spans the whole picture, so only the viewport can bound what is drawn. It was set
    // before screenStates(), which therefore has to leave it alone.
    drawQuad(0, 0, 640, 480, 0.5f, 0xFFFFFFFF);
    read();
    // The viewport covers columns 100 to 149 and rows 100 to 139. Its first and last pixels must
    // be white, and the neighbours to the left, to the right and below must stay black.
    EXPECT_TRUE(near(pixel(99, 120), {0, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(100, 100), {255, 255, 255}, 0));
    EXPECT_TRUE(near(pixel(149, 139), {255, 255, 255}, 0));
    EXPECT_TRUE(near(pixel(150, 120), {0, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(120, 140), {0, 0, 0}, 0));
}

TEST_F(ScreenPicture, BlendModesOverAKnownBackground) {
    struct Case {
        const char* name;
        Blend src, dest;
        Rgb expected;  // source (200, 100, 0) at alpha 0x80 over (40, 80, 120)
    };
    const float a = 128.0f / 255.0f;
    // One channel of the blend: source times its factor plus destination times its factor, rounded
    // to nearest and capped at 255. Red under "transparency" is 200 * 0.502 + 40 * 0.498 = 120.3,
    // so 120; under "add" it is 100.4 + 40, so 140.
    auto mix = [](float s, float sf, float d, float df) {
        return std::min(255, static_cast<int>(s * sf + d * df + 0.5f));
    };
    const Case cases[] = {
        {"transparency",
         Blend::SrcAlpha,
         Blend::InvSrcAlpha,
         {mix(200, a, 40, 1 - a), mix(100, a, 80, 1 - a), mix(0, a, 120, 1 - a)}},
        {"add",
         Blend::SrcAlpha,
         Blend::One,
         {mix(200, a, 40, 1), mix(100, a, 80, 1), mix(0, a, 120, 1)}},
        {"sub",
         Blend::InvSrcAlpha,
         Blend::One,
         {mix(200, 1 - a, 40, 1), mix(100, 1 - a, 80, 1), mix(0, 1 - a, 120, 1)}},
    };
    int x = 0;
    for (const Case& c : cases) {
        // The previous case leaves blending on. It has to be off here, or the background quad
        // would mix with what lies below it instead of giving exactly (40, 80, 120).
        device->setRenderState(RenderState::AlphaBlendEnable, 0);
        screenStates();
        drawQuad(x, 0, x + 20, 20, 0.5f, 0xFF285078);
        device->setRenderState(RenderState::SrcBlend, toValue(c.src));
        device->setRenderState(RenderState::DestBlend, toValue(c.dest));
        device->setRenderState(RenderState::AlphaBlendEnable, 1);
        drawQuad(x, 0, x + 20, 20, 0.5f, 0x80C86400);
        // Each case has a column 20 pixels wide to itself, so a single read at the end serves all
        // three.
        x += 20;
    }
    read();
    for (int i = 0; i < 3; ++i) {
        // The columns are sampled in their middles, at x = 10, 30 and 50. No tolerance of 0 is
        // passed, unlike in the tests with solid colours, because the blended values are rounded.
        EXPECT_TRUE(near(pixel(i * 20 + 10, 10), cases[i].expected)) << cases[i].name;
    }
}

TEST_F(ScreenPicture, DepthTestIsLessOrEqualAndDepthWriteCanBeOff) {
    screenStates();
    device->setRenderState(RenderState::ZEnable, 1);
    drawQuad(0, 0, 100, 100, 0.5f, 0xFFFF0000);
    drawQuad(0, 0, 50, 100, 0.7f, 0xFF00FF00);    // behind: hidden
    drawQuad(50, 0, 100, 100, 0.5f, 0xFF0000FF);  // same depth: passes
    // This stays off for both remaining quads, so each is tested against the 0.5 left by the red
    // and blue ones. Had the yellow quad stored its 0.2, the cyan one at 0.4 would fail the test
    // and pixel (25, 90) would be yellow.
    device->setRenderState(RenderState::ZWriteEnable, 0);
    drawQuad(0, 50, 100, 100, 0.2f, 0xFFFFFF00);  // in front, depth not written
    drawQuad(0, 75, 100, 100, 0.4f, 0xFF00FFFF);  // so this passes against 0.5
    read();
    // One pixel for each outcome: red keeps its place against 0.7, blue wins at equal depth,
    // yellow shows where only it was drawn last, and cyan shows over yellow.
    EXPECT_TRUE(near(pixel(25, 25), {255, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(75, 25), {0, 0, 255}, 0));
    EXPECT_TRUE(near(pixel(25, 60), {255, 255, 0}, 0));
    EXPECT_TRUE(near(pixel(25, 90), {0, 255, 255}, 0));
}

TEST_F(ScreenPicture, CounterClockwiseTrianglesAreCulledByDefault) {
    screenStates();
    void* data = nullptr;
    ASSERT_TRUE(quad->lock(0, 0, &data));
    auto* v = static_cast<ScreenVertex*>(data);
    // Clockwise on screen (y down), then the same triangle counter-clockwise, shifted.
    v[0] = {10, 10, 0.5f, 0.5f, 0xFFFFFFFF, 0, 0, 0};
    v[1] = {50, 10, 0.5f, 0.5f, 0xFFFFFFFF, 0, 0, 0};
    v[2] = {10, 50, 0.5f, 0.5f, 0xFFFFFFFF, 0, 0, 0};
    quad->unlock();
    device->setStreamSource(0, quad.get(), 32);
    device->drawPrimitive(PrimitiveType::TriangleList, 0, 1);
    // The same buffer is refilled between draws. The first triangle must still appear at (20, 20),
    // so a draw has to use the vertices as they were when it was called.
    ASSERT_TRUE(quad->lock(0, 0, &data));
    v = static_cast<ScreenVertex*>(data);
    // The second and third corners have changed places: the path now runs down first and then
    // right, which is counter-clockwise with y pointing down.
    v[0] = {110, 10, 0.5f, 0.5f, 0xFFFFFFFF, 0, 0, 0};
    v[1] = {110, 50, 0.5f, 0.5f, 0xFFFFFFFF, 0, 0, 0};
    v[2] = {150, 10, 0.5f, 0.5f, 0xFFFFFFFF, 0, 0, 0};
    quad->unlock();
    device->drawPrimitive(PrimitiveType::TriangleList, 0, 1);
    // Vertices are in screen pixels and not relative to the viewport, so the third triangle still
    // lands at x = 210. Starting the viewport at 200 keeps this draw away from column 120, where
    // the culled triangle must have left black.
    device->setViewport({200, 0, 440, 480, 0, 1});
    device->setRenderState(RenderState::CullMode, toValue(Cull::None));
    ASSERT_TRUE(quad->lock(0, 0, &data));
    v = static_cast<ScreenVertex*>(data);
    // The addition reads the locked memory, so the lock has to hand out what the last one wrote: x
    // of 110, 110 and 150 becomes 210, 210 and 250, with the winding still counter-clockwise.
    for (int i = 0; i < 3; ++i) {
        v[i].x += 100;
    }
    quad->unlock();
    device->drawPrimitive(PrimitiveType::TriangleList, 0, 1);
    read();
    EXPECT_TRUE(near(pixel(20, 20), {255, 255, 255}, 0));
    EXPECT_TRUE(near(pixel(120, 20), {0, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(220, 20), {255, 255, 255}, 0));
}

TEST_F(ScreenPicture, TextureRowsTopFirstAndTexelBytesBgra) {
    auto texture = device->createTexture(2, 2, 1, Format::A8R8G8B8);
    ASSERT_TRUE(texture);
    LockedRect locked;
    ASSERT_TRUE(texture->lockRect(0, locked));
    // The bytes of a texel run blue, green, red, alpha, so 0, 0, 255, 255 is opaque red.
    const std::uint8_t texels[2][8] = {{0, 0, 255, 255, 0, 255, 0, 255},       // red, green
                                       {255, 0, 0, 255, 255, 255, 255, 255}};  // blue, white
    for (int row = 0; row < 2; ++row) {
        // Rows are placed by the pitch the lock reports, which need not equal the 8 bytes that two
        // texels take.
        std::memcpy(static_cast<std::uint8_t*>(locked.bits) + row * locked.pitch, texels[row], 8);
    }
    ASSERT_TRUE(texture->unlockRect(0));
    screenStates();
    device->setTexture(0, texture.get());
    drawQuad(0, 0, 100, 100, 0.5f, 0xFFFFFFFF);
    read();
    // Each texel covers 50 by 50 pixels of the quad. Sampling at 25 and 75 stays near the texel
    // middles, away from the borders where neighbours could mix, and the first row written must
    // come out on top.
    EXPECT_TRUE(near(pixel(25, 25), {255, 0, 0}, 0));
    EXPECT_TRUE(near(pixel(75, 25), {0, 255, 0}, 0));
    EXPECT_TRUE(near(pixel(25, 75), {0, 0, 255}, 0));
    EXPECT_TRUE(near(pixel(75, 75), {255, 255, 255}, 0));
}

TEST_F(ScreenPicture, SixteenBitFormatsKeepTheirChannels) {
    struct Case {
        Format format;
        std::uint16_t texel;
        Rgb expected;
    };
    // Each texel fills one colour channel and leaves the others at zero: 0xF800 is the top five
    // bits, red in 5-6-5, and 0x00F0 is the green nibble in 4-4-4-4. Formats with alpha have it
    // set in full, while the X formats have their unused bits at zero and must show the colour all
    // the same.
    const Case cases[] = {{Format::R5G6B5, 0xF800, {255, 0, 0}},
                          {Format::X1R5G5B5, 0x03E0, {0, 255, 0}},
                          {Format::A1R5G5B5, 0x801F, {0, 0, 255}},
                          {Format::A4R4G4B4, 0xFF00, {255, 0, 0}},
                          {Format::X4R4G4B4, 0x00F0, {0, 255, 0}}};
    // setTexture() gets a bare pointer, so the test remains the owner. The vector keeps the
    // textures alive until after the read.
    std::vector<std::unique_ptr<Texture>> textures;
    screenStates();
    int x = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(device->checkDeviceFormat(0, ResourceType::Texture, c.format));
        auto texture = device->createTexture(1, 1, 1, c.format);
        ASSERT_TRUE(texture);
        LockedRect locked;
        ASSERT_TRUE(texture->lockRect(0, locked));
        std::memcpy(locked.bits, &c.texel, 2);
        texture->unlockRect(0);
        device->setTexture(0, texture.get());
        drawQuad(x, 0, x + 10, 10, 0.5f, 0xFFFFFFFF);
        // The move leaves `texture` null, so it has to come after the last use of the pointer.
        textures.push_back(std::move(texture));
        x += 10;
    }
    read();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(near(pixel(i * 10 + 5, 5), cases[i].expected))
            << "format " << toValue(cases[i].format);
    }
}

TEST_F(ScreenPicture, LargeTexturesArriveWholeThroughTheirUploadBands) {
    // Levels go to the driver a megabyte at a time: 1 024 rows of 640 texels take three bands at
    // 32 bits and two at 16. Each block of 128 rows has a colour of its own, read back from the
    // middle of where the block lands on a quad of 480 rows.
    struct Case {
        Format format;
        // The lambdas in the table capture nothing, which lets them convert to these plain
        // function pointers.
        std::uint32_t (*texel)(int block);
        Rgb (*expected)(int block);
    };
    const Case cases[] = {
        {Format::A8R8G8B8,
         [](int block) {
             return 0xFF000000u | std::uint32_t(block * 32) << 16 | (0xFF - block * 32);
         },
         [](int block) {
             return Rgb{block * 32, 0, 255 - block * 32};
         }},
        {Format::R5G6B5,
         [](int block) { return std::uint32_t(block * 4) << 11 | (31u - block * 4); },
         [](int block) {
             // Five bits widen to eight by v * 255 / 31, and the 15 added first rounds to nearest.
             // Block 3 has red 12 and blue 19, which gives 3075 / 31 = 99 and 4860 / 31 = 156.
             return Rgb{(block * 4 * 255 + 15) / 31, 0, ((31 - block * 4) * 255 + 15) / 31};
         }}};
    for (const Case& c : cases) {
        // At 32 bits a row is 640 * 4 = 2560 bytes and the level 2.5 MB, hence three bands; at 16
        // bits it is 1.25 MB, hence two.
        auto texture = device->createTexture(640, 1024, 1, c.format);
        ASSERT_TRUE(texture);
        LockedRect locked;
        ASSERT_TRUE(texture->lockRect(0, locked));
        const int size = bytesPerPixel(c.format);
        for (int y = 0; y < 1024; ++y) {
            const std::uint32_t value = c.texel(y / 128);
            auto* row = static_cast<std::uint8_t*>(locked.bits) + y * locked.pitch;
            for (int x = 0; x < 640; ++x) {
                // Only the low `size` bytes of the 32-bit value are copied. For the 16-bit format
                // these are the whole texel, given a little-endian machine.
                std::memcpy(row + x * size, &value, size);
            }
        }
        ASSERT_TRUE(texture->unlockRect(0));
        screenStates();
        device->setTexture(0, texture.get());
        drawQuad(0, 0, 640, 480, 0.5f, 0xFFFFFFFF);
        read();
        for (int block = 0; block < 8; ++block) {
            // 1024 rows shrink to 480, so a block is 60 pixel rows high. Its middle lies at row 30
            // for block 0 and at (896 + 64) * 480 / 1024 = 450 for block 7.
            EXPECT_TRUE(near(pixel(320, (block * 128 + 64) * 480 / 1024), c.expected(block)))
                << "format " << toValue(c.format) << ", rows " << block * 128 << " on";
        }
    }
}

TEST_F(ScreenPicture, StateCachingLosesNothing) {
    // The same frame with every state sent before every draw, and with only the changes.
    auto frame = [this](bool caching, std::vector<std::uint32_t>& out) {
        setStateCaching(caching);
        device->clear(kClearTarget | kClearZBuffer, 0xFF102030, 1.0f, 0);
        screenStates();
        drawQuad(0, 0, 60, 60, 0.5f, 0xFFFF8000);
        device->setRenderState(RenderState::SrcBlend, toValue(Blend::SrcAlpha));
        device->setRenderState(RenderState::DestBlend, toValue(Blend::One));
        device->setRenderState(RenderState::AlphaBlendEnable, 1);
        drawQuad(30, 30, 90, 90, 0.5f, 0x8000FF80);
        device->setRenderState(RenderState::AlphaBlendEnable, 0);
        device->setViewport({40, 40, 100, 100, 0, 1});
        // Blending went off just before, so this quad must come out solid white despite its alpha
        // of 0x80. A cache that swallowed that change would blend it.
        drawQuad(0, 0, 200, 200, 0.5f, 0x80FFFFFF);
        // A clear touches only the viewport. Without the full size restored here, the next frame
        // would start with remains of this one outside the small rectangle.
        device->setViewport({0, 0, 640, 480, 0, 1});
        read();
        out = pixels;
        setStateCaching(true);
    };
    std::vector<std::uint32_t> everything, changes;
    frame(false, everything);
    frame(true, changes);
    EXPECT_TRUE(everything == changes);
}

TEST_F(ScreenPicture, DrawsOutsideTheirBuffersAreDropped) {
    screenStates();
    // This is the one draw that may show. Whatever follows must leave its white at (5, 5) and the
    // black at (20, 20) untouched.
    drawQuad(0, 0, 10, 10, 0.5f, 0xFFFFFFFF);
    device->drawPrimitive(PrimitiveType::TriangleStrip, 1, 3);  // reads vertex 4 of 4
    device->drawPrimitive(PrimitiveType::TriangleList, 0, 1000000);
    device->setStreamSource(0, quad.get(), 0);
    device->drawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
    auto indices = device->createIndexBuffer(12, 0, Format::Index16, Pool::Default);
    ASSERT_TRUE(indices);
    void* data = nullptr;
    ASSERT_TRUE(indices->lock(0, 0, &data));
    const std::uint16_t values[6] = {0, 1, 2, 2, 1, 60000};
    std::memcpy(data, values, sizeof values);
    indices->unlock();
    // The stride goes back to 32, so that the draws below are judged by their indices and not by
    // the zero stride.
    device->setStreamSource(0, quad.get(), 32);
    device->setIndices(indices.get(), 0);
    device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 0, 2);  // index 60000
    // Two triangles from index 3 need indices 3 to 8, and the buffer's 12 bytes hold only 0 to 5.
    device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 3, 2);  // past the end
    device->setIndices(indices.get(), 2);
    device->drawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 0, 1);  // 2 + 2 > 3
    read();
    EXPECT_TRUE(near(pixel(5, 5), {255, 255, 255}, 0));
    EXPECT_TRUE(near(pixel(20, 20), {0, 0, 0}, 0));
}

TEST_F(ScreenPicture, ResourcesOutliveTheDevice) {
    auto texture = device->createTexture(4, 4, 0, Format::A8R8G8B8);
    ASSERT_TRUE(texture);
    // Asking for 0 levels gives the full chain: 4, 2 and 1 texels wide, three levels.
    EXPECT_EQ(texture->levelCount(), 3u);
    device->setTexture(0, texture.get());
    device->setStreamSource(0, quad.get(), 32);
    // The device goes first, while both resources are still bound to it. Locking, unlocking and
    // destroying them must work without it.
    device.reset();
    LockedRect locked;
    ASSERT_TRUE(texture->lockRect(2, locked));
    EXPECT_TRUE(texture->unlockRect(2));
    void* data = nullptr;
    ASSERT_TRUE(quad->lock(0, 0, &data));
    quad->unlock();
    texture.reset();
    quad.reset();
}

}  // namespace

namespace {

TEST_F(ScreenPicture, TwoDevicesKeepTheirOwnPictures) {
    auto second = createDevice(nullptr, true);
    ASSERT_TRUE(second) << lastError();
    auto secondQuad = second->createVertexBuffer(128, 0, kFvfScreen, Pool::Managed);
    // Calls to the two devices alternate on purpose: the second one's clear falls between the
    // first one's clear and its quad, and each call must reach its own picture.
    device->clear(kClearTarget, 0xFFFF0000, 1.0f, 0);
    second->clear(kClearTarget, 0xFF0000FF, 1.0f, 0);
    screenStates();
    drawQuad(0, 0, 10, 10, 0.5f, 0xFF00FF00);
    std::vector<std::uint32_t> secondPixels;
    ASSERT_TRUE(second->readBackBuffer(secondPixels));
    // Pixels are stored row by row, so (5, 5) is at 5 * width + 5. The first device has drawn
    // green at that very place, and here it must still be blue.
    EXPECT_TRUE(near(secondPixels[5 * width + 5], {0, 0, 255}, 0));
    secondQuad.reset();
    second.reset();
    // The first device is read after the second is gone, so destroying one must not disturb the
    // other.
    read();
    EXPECT_TRUE(near(pixel(5, 5), {0, 255, 0}, 0));
    EXPECT_TRUE(near(pixel(50, 50), {255, 0, 0}, 0));
}

}  // namespace
