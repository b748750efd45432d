// The timeline starts at the script's start second and ends with the frame that reaches its end.

#include "render_fixture.h"

namespace {

TEST_F(RenderTest, TimelineBeginsAtTheStartSecondAndEndsWithTheFrameAtTheEnd) {
    const Rendered r = render(
        ".global\n@start ( time 30 )\n@end ( time 32 )\n.track\n"
        "0 1 image ( name white256.png )\n30 1 end\n"
        "30 2 image ( name red640.png )\n",
        {"--fps", "2"});
    ASSERT_EQ(r.process.exitCode, 0) << r.process.err;
    // 30, 30.5, 31, 31.5 and 32 s: the last one posts the quit and is still drawn.
    ASSERT_EQ(r.frames.size(), 5u);
    EXPECT_TRUE(near(r.at(0, 320, 240), {255, 0, 0})) << "the first frame is at 30 s";
    EXPECT_TRUE(near(r.at(4, 320, 240), {255, 0, 0}));
}

}  // namespace
