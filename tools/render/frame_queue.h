#pragma once
// Hands finished frames to a consumer that runs on a thread of its own, in the order they were
// drawn, so that the renderer draws the next frame while the last one is being sent on. At most
// `capacity` frames wait; a full queue makes the renderer wait, so memory stays bounded. The
// buffers go round: after the first few frames nothing is allocated.
//
//   FrameQueue queue([&](const std::vector<std::uint32_t>& p) { return send(p); }, 3);
//   while (...) { draw(pixels); if (!queue.push(pixels)) break; }
//   bool ok = queue.finish(true);

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class FrameQueue {
  public:
    // Called on the queue's thread once per frame, in order; false stops the queue.
    using Consumer = std::function<bool(const std::vector<std::uint32_t>& pixels)>;

    FrameQueue(Consumer consumer, std::size_t capacity);
    ~FrameQueue();  // drops what still waits and joins the thread
    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;

    // Takes the frame's pixels and gives back a buffer to fill with the next frame; waits while
    // the queue is full. False once the consumer failed (the frame is not taken).
    bool push(std::vector<std::uint32_t>& pixels);
    // Lets the consumer take every waiting frame (`drain`) or drops them, then joins its
    // thread; false when the consumer failed on any frame. Later calls return the same.
    bool finish(bool drain);

  private:
    void work();

    const Consumer consumer;
    const std::size_t capacity;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::vector<std::uint32_t>> waiting;  // frames in drawing order
    std::vector<std::vector<std::uint32_t>> spare;   // buffers the consumer is done with
    bool failed = false;
    bool stopping = false;
    std::thread thread;
};
