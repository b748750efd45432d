/*
 * Moves a play position along a timeline by plain calls and checks where it lands, whether it
 * pauses and how the loop region follows the limits. Two of the tests lead one Transport through a
 * chain of calls, so an expected time rests on the calls before it and one put in between can
 * shift the rest. The other checks lastMoment, which finds where a production ends, on layers
 * built by hand.
 */
#include <gtest/gtest.h>

#include "preview/preview.h"
#include "preview/transport.h"

namespace {

TEST(Transport, TheTimeStaysOnTheTimelineAndTheEndPausesIt) {
    Transport t(2, 30, 50);
    EXPECT_DOUBLE_EQ(t.time, 30) << "--at past the end";
    EXPECT_TRUE(t.paused);
    t.togglePause();
    EXPECT_DOUBLE_EQ(t.time, 2) << "play from the end begins at the start";
    EXPECT_FALSE(t.paused);
    t.jumpBy(-10);
    EXPECT_DOUBLE_EQ(t.time, 2);
    t.advance(1.5);
    EXPECT_DOUBLE_EQ(t.time, 3.5);
    t.setSpeed(t.speed / 2);
    t.advance(1);
    EXPECT_DOUBLE_EQ(t.time, 4.0);
    t.togglePause();
    t.advance(5);
    EXPECT_DOUBLE_EQ(t.time, 4.0) << "paused";
    // From 0.5, twenty doublings would reach 524288; the speed is held at 64.
    for (int i = 0; i < 20; ++i) {
        t.setSpeed(t.speed * 2);
    }
    EXPECT_DOUBLE_EQ(t.speed, 64);
    t.togglePause();
    // 64 s on from 4 would be 68, past the end at 30.
    t.advance(1);
    EXPECT_DOUBLE_EQ(t.time, 30);
    EXPECT_TRUE(t.paused) << "the end reached while playing";
    t.setLimits(0, 10);
    EXPECT_DOUBLE_EQ(t.time, 10) << "a shorter timeline after a reload";
    t.setLimits(0, 40);
    EXPECT_DOUBLE_EQ(t.time, 10);
    EXPECT_TRUE(t.paused);
}

TEST(Transport, WithoutAnEndTheLastLayerEnds) {
    ProductionDescription production;
    production.startTime = 3;
    EXPECT_DOUBLE_EQ(lastMoment(production), 3);
    LayerDescription ending, open;
    ending.start = 4;
    ending.end = 12;
    open.start = 20;  // never ends
    production.layers = {ending, open};
    // An open layer counts by its start, so 20 beats the other layer's end at 12.
    EXPECT_DOUBLE_EQ(lastMoment(production), 20);
    production.layers.pop_back();
    EXPECT_DOUBLE_EQ(lastMoment(production), 12);
    production.endTime = 8;
    EXPECT_DOUBLE_EQ(lastMoment(production), 8) << "@end";
}

TEST(Transport, TheLoopRegionWrapsAndFrameStepsPause) {
    Transport t(0, 30, 5);
    t.setLoopIn();
    t.jumpTo(7);
    t.setLoopOut();
    t.looping = true;
    t.jumpTo(6.5);
    t.advance(1.0);
    EXPECT_NEAR(t.time, 5.5, 1e-9) << "past the out point, back from the in point";
    // 5.5 + 7.25 is 12.75, which is 7.75 past the in point; whole turns of 2 s drop out and 1.75
    // is left, giving 6.75.
    t.advance(7.25);
    EXPECT_NEAR(t.time, 6.75, 1e-9) << "more than the region at once";
    t.looping = false;
    t.advance(1.0);
    EXPECT_NEAR(t.time, 7.75, 1e-9) << "looping off plays on";
    t.stepFrames(3);
    EXPECT_TRUE(t.paused);
    EXPECT_NEAR(t.time, 7.75 + 3 * Transport::kFrameSeconds, 1e-9);
    t.stepFrames(-1000);
    EXPECT_DOUBLE_EQ(t.time, 0) << "a frame step stays on the timeline";
    // An in point after the out point opens the region to the end; the ends follow a reload.
    t.jumpTo(20);
    t.setLoopIn();
    EXPECT_DOUBLE_EQ(t.loopIn, 20);
    EXPECT_DOUBLE_EQ(t.loopOut, 30);
    t.setLimits(0, 40);
    EXPECT_DOUBLE_EQ(t.loopOut, 40);
    // In at 20 and out at 40 both come down to 10, which leaves an empty region.
    t.setLimits(0, 10);
    EXPECT_DOUBLE_EQ(t.loopIn, 10);
    EXPECT_DOUBLE_EQ(t.loopOut, 10);
}

}  // namespace
