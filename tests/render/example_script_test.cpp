// The reference script of the track section (its scene left out, pictures of our own), rendered
// at moments where each line's effect shows. The outro names the logo's file in other letters:
// a cache key of its own, so it does not share the logo's alpha-merged texture.

#include "render_fixture.h"

namespace {

const char* const kExample =
    "# intro part\n"
    ".global\n"
    "@defaultmode ( width 640 height 480 bpp 32 )\n"
    "@viewport ( left 0 up 10 width 100 height 80 )\n"
    "@bgcolor ( color 0 0 0 )\n"
    "@music ( name tune.xm )\n"
    "@start ( time 0 )\n"
    "@end ( time 40 )\n"
    ".track\n"
    "0 2 image ( name quadrants256.png alphaname mask256.png add position 320 240 scale 100 100 "
    "color 0 255 255 255 )\n"
    "2 2 anim ( color 255 255 255 255 )\n"
    "6 2 anim ( position 320 60 scale 50 50 )\n"
    "8 2 end\n"
    "@basetime 20\n"
    "0 1 image ( name QUADRANTS256.PNG )\n"
    "10 1 anim ( angle 360 )\n";

TEST_F(RenderTest, ReferenceScriptFramesAtOneFourSevenAndTwentyFive) {
    const Rendered r = render(kExample, {"--no-sound", "--at", "1,4,7,25"});
    ASSERT_EQ(r.process.exitCode, 0) << r.process.err;
    ASSERT_EQ(r.frames.size(), 4u);
    // The viewport is 640 × 384 from y = 48: virtual y maps to y × 0.8 + 48.
    // 1 s: the logo at the centre, added at half its fade; the map's alpha is 64/255.
    EXPECT_TRUE(near(r.at(0, 256, 189), {32, 0, 0}, 4)) << r.at(0, 256, 189);
    EXPECT_TRUE(near(r.at(0, 384, 291), {32, 32, 32}, 4)) << r.at(0, 384, 291);
    // 4 s: two thirds of the way up and down to two thirds of its size, fully faded in.
    EXPECT_TRUE(near(r.at(1, 277, 110), {64, 0, 0}, 4)) << r.at(1, 277, 110);
    EXPECT_TRUE(near(r.at(1, 320, 240), {0, 0, 0})) << "it has left the centre";
    // 7 s: at its last key, half size, near the top.
    EXPECT_TRUE(near(r.at(2, 288, 70), {64, 0, 0}, 4)) << r.at(2, 288, 70);
    EXPECT_TRUE(near(r.at(2, 352, 70), {0, 64, 0}, 4)) << r.at(2, 352, 70);
    // 25 s: the logo has ended; layer 1 again, half-way through its turn, opaque.
    EXPECT_TRUE(near(r.at(3, 256, 189), {255, 255, 255})) << r.at(3, 256, 189);
    EXPECT_TRUE(near(r.at(3, 384, 291), {255, 0, 0})) << r.at(3, 384, 291);
    EXPECT_TRUE(near(r.at(3, 288, 70), {0, 0, 0})) << "the logo is gone";
    EXPECT_TRUE(near(r.at(3, 320, 20), {0, 0, 0})) << "letterbox bar";
}

}  // namespace
