// Frames handed to a consumer thread: all of them, in order, with at most the queue's capacity
// waiting; a failed frame stops the queue; dropping lets go of what waits.

#include "render/frame_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>
#include <vector>

namespace {

using Pixels = std::vector<std::uint32_t>;

// A frame whose pixels say its number.
void fill(Pixels& pixels, std::uint32_t index) {
    pixels.assign(64, index);
}

TEST(FrameQueue, EveryFrameArrivesInOrderAndTheWaitIsBounded) {
    constexpr std::size_t kCapacity = 3;
    constexpr std::uint32_t kCount = 200;
    std::vector<std::uint32_t> seen;
    std::atomic<int> pushed{0};
    int mostAhead = 0;
    {
        FrameQueue queue(
            [&](const Pixels& p) {
                // The renderer may be this many frames ahead of the consumer at most: the
                // queue's capacity, the frame it is filling and the one being taken.
                mostAhead = std::max(mostAhead, pushed.load() - static_cast<int>(seen.size()));
                seen.push_back(p.empty() ? ~0u : p.front());
                std::this_thread::sleep_for(std::chrono::microseconds(seen.size() % 7 * 50));
                return true;
            },
            kCapacity);
        Pixels pixels;
        std::set<const std::uint32_t*> buffers;
        for (std::uint32_t i = 0; i < kCount; ++i) {
            fill(pixels, i);
            buffers.insert(pixels.data());
            ASSERT_TRUE(queue.push(pixels));
            ++pushed;
        }
        EXPECT_LE(buffers.size(), kCapacity + 2) << "buffers go round";
        EXPECT_TRUE(queue.finish(true));
    }
    ASSERT_EQ(seen.size(), kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        EXPECT_EQ(seen[i], i);
    }
    EXPECT_LE(mostAhead, static_cast<int>(kCapacity) + 1);
}

TEST(FrameQueue, AFailedFrameStopsTheQueueAndNothingAfterItIsTaken) {
    std::vector<std::uint32_t> seen;
    FrameQueue queue(
        [&](const Pixels& p) {
            seen.push_back(p.front());
            return p.front() != 5;
        },
        2);
    Pixels pixels;
    bool refused = false;
    for (std::uint32_t i = 0; i < 100 && !refused; ++i) {
        fill(pixels, i);
        refused = !queue.push(pixels);
    }
    EXPECT_TRUE(refused) << "a push after the failure is refused";
    EXPECT_FALSE(queue.finish(true));
    EXPECT_FALSE(queue.finish(true)) << "a later finish says the same";
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(FrameQueue, FinishingWithoutDrainingDropsTheWaitingFrames) {
    std::promise<void> opened;  // the consumer waits on its first frame until then
    const std::shared_future<void> gate = opened.get_future().share();
    std::vector<std::uint32_t> seen;
    FrameQueue queue(
        [&](const Pixels& p) {
            gate.wait();
            seen.push_back(p.front());
            return true;
        },
        4);
    Pixels pixels;
    for (std::uint32_t i = 0; i < 4; ++i) {
        fill(pixels, i);
        ASSERT_TRUE(queue.push(pixels));
    }
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        opened.set_value();
    });
    EXPECT_TRUE(queue.finish(false));
    release.join();
    // The frame already being taken completes; those still waiting are dropped.
    EXPECT_LE(seen.size(), 1u);
    fill(pixels, 9);
    EXPECT_FALSE(queue.push(pixels)) << "a finished queue takes nothing";
}

}  // namespace
