#pragma once
// Writes frames as numbered PNG files on worker threads: the renderer hands over a finished
// frame and goes on with the next one while the workers compress. Frames are taken in order,
// and at most a few wait, so memory stays bounded whatever the length of the run.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PngFrames {
  public:
    // `workers` 0: one per core but one (the renderer's).
    PngFrames(std::string folder, int width, int height, int workers = 0);
    ~PngFrames();  // finishes what was handed over
    PngFrames(const PngFrames&) = delete;
    PngFrames& operator=(const PngFrames&) = delete;

    // Takes the frame's pixels for DIR/frame-NNNNNN.png (`index` NNNNNN) and gives back a
    // buffer to fill with the next frame; waits while the queue is full. False once a frame
    // could not be written.
    bool write(int index, std::vector<std::uint32_t>& pixels);
    // Waits until every frame is written; false, with the first file that failed, otherwise.
    bool finish(std::string& error);

  private:
    struct Job {
        int index;
        std::vector<std::uint32_t> pixels;
    };
    void work();

    const std::string folder;
    const int width, height;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Job> queue;                         // waiting to be written, in frame order
    std::vector<std::vector<std::uint32_t>> free;  // buffers given back by the workers
    std::size_t capacity = 0;                      // at most this many frames in the queue
    int firstFailed = -1;
    bool stopping = false;
    std::vector<std::thread> threads;
};
