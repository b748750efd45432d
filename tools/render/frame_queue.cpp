/*
 * Passes frames from the drawing thread to one worker thread under a single mutex and condition
 * variable. Buffers travel both ways: push moves a full one in and takes a used one back from the
 * spare list that work fills. Setting `stopping` ends the waits on both sides.
 */
#include "frame_queue.h"

#include <utility>

// With a capacity of 0, push would wait for room that never comes.
FrameQueue::FrameQueue(Consumer c, std::size_t n)
    : consumer(std::move(c)), capacity(n > 0 ? n : 1) {
    thread = std::thread([this] { work(); });
}

FrameQueue::~FrameQueue() {
    finish(false);
}

bool FrameQueue::push(std::vector<std::uint32_t>& pixels) {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return waiting.size() < capacity || failed || stopping; });
    if (failed || stopping) {
        return false;
    }
    waiting.push_back(std::move(pixels));
    if (!spare.empty()) {
        pixels = std::move(spare.back());
        spare.pop_back();
    } else {
        pixels.clear();
    }
    changed.notify_all();
    return true;
}

bool FrameQueue::finish(bool drain) {
    {
        std::unique_lock<std::mutex> guard(lock);
        stopping = true;
        if (!drain) {
            waiting.clear();
        }
        changed.notify_all();
    }
    if (thread.joinable()) {
        thread.join();
    }
    std::unique_lock<std::mutex> guard(lock);
    return !failed;
}

void FrameQueue::work() {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        changed.wait(guard, [this] { return !waiting.empty() || stopping; });
        // After a stop the frames still waiting go out first, since the thread leaves only on an
        // empty queue.
        if (waiting.empty() || failed) {
            return;
        }
        std::vector<std::uint32_t> pixels = std::move(waiting.front());
        waiting.pop_front();
        // Unlocked while the consumer runs, so that push can add frames meanwhile.
        guard.unlock();
        const bool ok = consumer(pixels);
        guard.lock();
        spare.push_back(std::move(pixels));
        if (!ok) {
            failed = true;
            waiting.clear();  // nothing after a failed frame is sent
        }
        changed.notify_all();
    }
}
