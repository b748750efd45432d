/*
 * Runs Demo::frame() at times set by hand and checks which layers draw, in what order, and when
 * the end time asks for a quit. The fixture starts the demo's timer at clock 0, so at() gives
 * seconds since the start. Each RecordingLayer appends its number to the fixture's drawn list, and
 * quitRequests() counts the quits by emptying the message queue.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/demo.h"
#include "core/timer.h"
#include "layers/image_layer.h"
#include "layers/layer.h"
#include "platform/os/clock.h"
#include "platform/os/window.h"
#include "support/headless.h"

namespace {

// A layer that records when it was drawn.
class RecordingLayer : public Layer {
  public:
    RecordingLayer(int layerNumber, float from, float to, std::vector<int>& drawn) : log(drawn) {
        number = layerNumber;
        start = from;
        end = to;
    }
    void render(Display&, const Timer&) override { log.push_back(number); }

  private:
    std::vector<int>& log;
};

class FrameLoop : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::startHeadlessPlatform();
        drainQueue();
        // The clock goes to 0 before the timer starts; at(2.0) then sets 2000 ms, which the layers
        // see as second 2.
        os::setClock(0);
        demo.timer.start();
    }
    void TearDown() override { drainQueue(); }

    void add(int number, float from = 0, float to = 10000) {
        demo.layers.push_back(std::make_unique<RecordingLayer>(number, from, to, drawn));
    }
    void at(double seconds) { os::setClock(seconds * 1000.0); }
    // Takes every waiting message off the queue, whatever its kind, so a second call counts just
    // the quits posted since the first.
    static int quitRequests() {
        int count = 0;
        os::Message message;
        while (os::peekMessage(message)) {
            count += message.id == os::kMessageQuit;
        }
        return count;
    }
    static void drainQueue() { quitRequests(); }

    Demo demo;
    // Destroyed before demo, whose layers still refer to it, so a RecordingLayer must not touch
    // its log while being destroyed.
    std::vector<int> drawn;
};

TEST_F(FrameLoop, LayersDrawInNumberOrderAfterPrepare) {
    add(5);
    add(1);
    add(-1);
    add(3);
    ASSERT_TRUE(demo.prepare());
    demo.frame();
    EXPECT_EQ(drawn, (std::vector<int>{-1, 1, 3, 5}));
}

TEST_F(FrameLoop, VisibleFromStartUntilBeforeEnd) {
    add(1, 2.0f, 4.0f);
    struct Case {
        double t;
        bool drawn;
    };
    for (const Case c :
         {Case{1.999, false}, Case{2.0, true}, Case{3.999, true}, Case{4.0, false}}) {
        // The list grows from frame to frame, so each case has to start with an empty one.
        drawn.clear();
        at(c.t);
        demo.frame();
        EXPECT_EQ(drawn.size(), c.drawn ? 1u : 0u) << "at " << c.t;
    }
}

TEST_F(FrameLoop, EndTimeRequestsQuitAndTheFrameStillDrawsItsLayers) {
    demo.endTime = 60;
    add(1);
    add(2);
    at(59.99);
    demo.frame();
    EXPECT_EQ(quitRequests(), 0);
    drawn.clear();
    at(60.0);
    demo.frame();
    EXPECT_EQ(drawn, (std::vector<int>{1, 2}));
    EXPECT_EQ(quitRequests(), 2);  // one request per layer that saw the end
}

// The quit request comes from the layers, so without one even second 100, far past an end time of
// 0, posts nothing.
TEST_F(FrameLoop, NoLayersNeverEndsByTime) {
    demo.endTime = 0;
    at(100);
    demo.frame();
    EXPECT_EQ(quitRequests(), 0);
}

TEST_F(FrameLoop, LookupsFindTheFirstLayerNotEndedBy) {
    auto first = std::make_unique<ImageLayer>();
    first->number = 2;
    first->end = 10;
    // Taken before the move into the demo, which leaves first null.
    ImageLayer* firstPtr = first.get();
    auto second = std::make_unique<ImageLayer>();
    second->number = 2;
    second->start = 10;
    ImageLayer* secondPtr = second.get();
    demo.addImageLayer(std::move(first));
    demo.addImageLayer(std::move(second));
    // Both layers have number 2 and meet at second 10: at 9.99 the first has not ended, at 10.0 it
    // has and the second is found.
    EXPECT_EQ(demo.findLayer(2, 9.99f), firstPtr);
    EXPECT_EQ(demo.findLayer(2, 10.0f), secondPtr);
    EXPECT_EQ(demo.findImageLayer(2, 10.0f), secondPtr);
    EXPECT_EQ(demo.findLayer(3, 0.0f), nullptr);
    ASSERT_EQ(demo.imageLayers.size(), 2u);
    EXPECT_EQ(demo.layers.size(), 2u);
}

}  // namespace
