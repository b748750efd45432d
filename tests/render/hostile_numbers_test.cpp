// Numbers far outside what a production uses: the mode and the viewport become whole pixels
// without overflow, and the frame is drawn as the nearest sensible setting would draw it.

#include "render_fixture.h"

namespace {

class HostileNumbers : public RenderTest {};

TEST_F(HostileNumbers, HugeAndInfiniteViewportsAndModesGiveTheFullViewport) {
    // A viewport that would reach past the back buffer is refused by the device, which keeps
    // the full one: the background fills the frame in every case.
    const char* settings[] = {
        "@viewport ( width 1e30 height 1e30 )",
        "@viewport ( width 3.4028235e38 height 3.4028235e38 )",
        "@viewport ( left -inf up -1e30 width 1e30 height 1e30 )",
        "@viewport ( left 1e30 up 1e30 )",
        "@viewport ( left 50 up 50 width 1e30 height 1e30 )",
        "@defaultmode ( width 2147483647 height 2147483647 )",
        "@defaultmode ( width 2147483647 height 480 )\n@viewport ( width 1e-30 )",
    };
    const Rgb red{200, 0, 0};
    for (const char* setting : settings) {
        const Rendered r = render(
            std::string(".global\n") + setting + "\n@bgcolor ( color 200 0 0 )\n@end ( time 1 )\n",
            {"--at", "0"});
        EXPECT_EQ(r.process.exitCode, 0) << setting << "\n" << r.process.err;
        ASSERT_EQ(r.frames.size(), 1u) << setting;
        for (const auto& [x, y] : {std::pair{5, 5}, std::pair{320, 240}, std::pair{634, 474}}) {
            EXPECT_TRUE(near(r.at(0, x, y), red)) << setting << ": " << r.at(0, x, y);
        }
    }
}

}  // namespace
