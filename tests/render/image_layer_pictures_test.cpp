// Image layers rendered headless: coverage, turning, mirroring, blending, alpha maps and fades.

#include "render_fixture.h"

namespace {

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
constexpr Rgb kBackground{40, 40, 40};

// Ends with .track, so a test only appends its track lines. The grey differs from the black of the
// letterbox bars and from the pictures' own colours, which tells an undrawn spot from a drawn one.
const char* const kGrey = ".global\n@bgcolor ( color 40 40 40 )\n@end ( time 10 )\n.track\n";

// Probes the first and last picture row and the rows just outside them, so that an edge one pixel
// off in either direction fails. The columns are the two outermost and the middle one.
TEST_F(RenderTest, FullScreenPictureCoversALetterboxViewportExactly) {
    const std::string script =
        ".global\n@bgcolor ( color 40 40 40 )\n@end ( time 10 )\n"
        "@viewport ( up 10 height 80 )\n.track\n"
        "0 1 image ( name red640.png )\n";
    struct Case {
        const char* size;
        // The viewport is in percent of the height: 10 % of 480 is row 48, and 80 % is 384 rows,
        // so the last one is 48 + 384 - 1 = 431. At 960 rows both bounds double, to 96 and 96 +
        // 768 - 1 = 863.
        int width, top, bottom;  // first and last picture row
    };
    for (const Case c : {Case{"640x480", 640, 48, 431}, Case{"1280x960", 1280, 96, 863}}) {
        const Rendered r = render(script, {"--size", c.size, "--at", "1"});
        ASSERT_EQ(r.process.exitCode, 0) << r.process.err;
        ASSERT_EQ(r.frames.size(), 1u);
        const int w = c.width;
        for (int x : {0, w / 2, w - 1}) {
            EXPECT_TRUE(near(r.at(0, x, c.top), kRed)) << c.size << " x " << x;
            EXPECT_TRUE(near(r.at(0, x, c.bottom), kRed)) << c.size << " x " << x;
            // The bars are black although the script sets a grey background: @bgcolor fills the
            // viewport only.
            EXPECT_TRUE(near(r.at(0, x, c.top - 1), {0, 0, 0})) << "letterbox bar " << c.size;
            EXPECT_TRUE(near(r.at(0, x, c.bottom + 1), {0, 0, 0})) << "letterbox bar " << c.size;
        }
    }
}

// The frame is twice 640x480, so a picture without a size of its own has to grow with it and not
// stay at 256 real pixels.
TEST_F(RenderTest, PictureOfTheFilesSizeScalesWithTheViewport) {
    const Rendered r = render(std::string(kGrey) + "0 1 image ( name white256.png )\n",
                              {"--size", "1280x960", "--at", "1"});
    ASSERT_EQ(r.process.exitCode, 0) << r.process.err;
    ASSERT_EQ(r.frames.size(), 1u);
    // 256 virtual pixels are 512 real ones, centred on (640, 480).
    EXPECT_TRUE(near(r.at(0, 384, 224), kWhite));
    // The opposite corner, inclusive: 384 + 512 - 1 = 895 and 224 + 512 - 1 = 735. The four checks
    // after it lie one pixel outside each side.
    EXPECT_TRUE(near(r.at(0, 895, 735), kWhite));
    EXPECT_TRUE(near(r.at(0, 383, 480), kBackground));
    EXPECT_TRUE(near(r.at(0, 896, 480), kBackground));
    EXPECT_TRUE(near(r.at(0, 640, 223), kBackground));
    EXPECT_TRUE(near(r.at(0, 640, 736), kBackground));
}

// A negative scale on one axis reverses the winding of the quad, so it is culled as a back face.
// Negative on both axes restores the winding and amounts to half a turn.
TEST_F(RenderTest, AngleTurnsClockwiseAndMirrorsOnOneAxisAreCulled) {
    struct Case {
        const char* keys;
        bool drawn;
        // Unturned, the picture has red and green above, blue and white below. A clockwise quarter
        // turn brings the lower left (blue) to the upper left and the upper left (red) to the
        // upper right; half a turn brings white and blue to the top.
        Rgb topLeft, topRight;  // quadrant colours on screen
    };
    const Case cases[] = {
        {"", true, kRed, kGreen},
        {"angle 90", true, kBlue, kRed},  // a quarter turn clockwise
        {"scale -100 100", false, kBackground, kBackground},
        {"scale 100 -100", false, kBackground, kBackground},
        {"scale -100 -100", true, kWhite, kBlue},  // half a turn
    };
    for (const Case& c : cases) {
        const Rendered r =
            render(std::string(kGrey) + "0 1 image ( name quadrants256.png " + c.keys + " )\n",
                   {"--size", "640x480", "--at", "1"});
        ASSERT_EQ(r.process.exitCode, 0) << r.process.err;
        ASSERT_EQ(r.frames.size(), 1u);
        // The picture spans 192..447 × 112..367; sample the middle of two quadrants.
        EXPECT_TRUE(near(r.at(0, 256, 176), c.topLeft)) << c.keys << ": " << r.at(0, 256, 176);
        EXPECT_TRUE(near(r.at(0, 384, 176), c.topRight)) << c.keys << ": " << r.at(0, 384, 176);
    }
}

// The first of the four colour numbers is the alpha, the others are red, green and blue. Plain
// blending weighs picture and background, add keeps the whole background, and sub weighs the
// picture by one minus alpha.
TEST_F(RenderTest, BlendingModesOverAKnownBackground) {
    struct Case {
        const char* keys;
        int expected;  // each channel of the white picture over grey 40
    };
    // With sub, alpha 0 gives the strongest picture and not the weakest. The last row shows that
    // sub wins when both words are given: add alone at alpha 0 would leave the grey 40.
    const Case cases[] = {
        {"color 255 255 255 255", 255},
        {"color 128 255 255 255", 148},      // 255 × 0.5 + 40 × 0.5
        {"add color 128 255 255 255", 168},  // 255 × 0.5 + 40
        {"add color 0 255 255 255", 40},
        {"sub color 128 255 255 255", 167},  // 255 × 0.5 + 40
        {"sub color 0 255 255 255", 255},    // 255 + 40, saturated
        {"add sub color 0 255 255 255", 255},
    };
    for (const Case& c : cases) {
        const Rendered r = render(
            std::string(kGrey) + "0 1 image ( name white256.png " + c.keys + " )\n", {"--at", "1"});
        ASSERT_EQ(r.process.exitCode, 0) << r.process.err;
        ASSERT_EQ(r.frames.size(), 1u);
        const Rgb got = r.at(0, 320, 240);
        EXPECT_TRUE(near(got, {c.expected, c.expected, c.expected})) << c.keys << ": " << got;
    }
}

TEST_F(RenderTest, AlphaMapsBlueChannelBecomesTheTexelAlpha) {
    // Blue 64 in the map: 255 × 64/255 + 40 × 191/255.
    const Rendered r =
        render(std::string(kGrey) + "0 1 image ( name white256.png alphaname mask256.png )\n",
               {"--at", "1"});
    ASSERT_EQ(r.process.exitCode, 0) << r.process.err;
    ASSERT_EQ(r.frames.size(), 1u);
    // The two shares are 64 and about 30, which makes 94.
    EXPECT_TRUE(near(r.at(0, 320, 240), {94, 94, 94})) << r.at(0, 320, 240);
}

// Without alphaname the texels count as opaque. If the file's own alpha took part, the grey 40
// would show through the white.
TEST_F(RenderTest, PicturesOwnAlphaIsIgnoredWithoutAnAlphaMap) {
    const Rendered r =
        render(std::string(kGrey) + "0 1 image ( name clear256.png )\n", {"--at", "1"});
    ASSERT_EQ(r.process.exitCode, 0) << r.process.err;
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_TRUE(near(r.at(0, 320, 240), kWhite)) << r.at(0, 320, 240);
}

// Alpha runs from 0 at the image's start to 255 at the anim key of second 2, and the last key's
// value holds afterwards. No background is set, so the grey level read is the alpha itself.
TEST_F(RenderTest, FadeIsHalfWayHalfWay) {
    const Rendered r = render(
        ".global\n@end ( time 10 )\n.track\n"
        "0 1 image ( name white256.png color 0 255 255 255 )\n"
        "2 1 anim ( color 255 255 255 255 )\n",
        {"--at", "0,1,2,3"});
    ASSERT_EQ(r.process.exitCode, 0) << r.process.err;
    ASSERT_EQ(r.frames.size(), 4u);
    // One value for each time in --at: halfway between the keys the alpha is 127.5, and near()
    // accepts either rounding.
    const int expected[] = {0, 127, 255, 255};
    for (size_t i = 0; i < 4; ++i) {
        const Rgb got = r.at(i, 320, 240);
        EXPECT_TRUE(near(got, {expected[i], expected[i], expected[i]}))
            << "at " << i << ": " << got;
    }
}

}  // namespace
