/*
 * Passes frames from the caller to a pool of threads through a bounded queue, with pixel buffers
 * returning by the free list. lock guards queue, free, firstFailed and stopping while workers run,
 * and changed serves both sides: write waits for room, workers wait for jobs. finish ends the
 * pool, so no write may follow it.
 */
#include "png_frames.h"

#include <algorithm>
#include <cstdio>

#include "platform/gfx/png_writer.h"
#include "usable_cores.h"

PngFrames::PngFrames(std::string outputFolder, int frameWidth, int frameHeight, int workers)
    : folder(std::move(outputFolder)), width(frameWidth), height(frameHeight) {
    if (workers <= 0) {
        // Eight cores give 4 workers and a queue of 8; a single core still gives 1 worker and a
        // queue of 2.
        workers = std::clamp(usableCores() - 1, 1, 4);
    }
    capacity = static_cast<std::size_t>(workers) * 2;
    for (int i = 0; i < workers; ++i) {
        threads.emplace_back([this] { work(); });
    }
}

PngFrames::~PngFrames() {
    std::string ignored;
    finish(ignored);
}

bool PngFrames::write(int index, std::vector<std::uint32_t>& pixels) {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return queue.size() < capacity || firstFailed >= 0; });
    if (firstFailed >= 0) {
        return false;
    }
    queue.push_back({index, std::move(pixels)});
    // The caller gets a buffer of an earlier frame back, so that after the first few frames
    // nothing is allocated.
    if (!free.empty()) {
        pixels = std::move(free.back());
        free.pop_back();
    } else {
        pixels.clear();
    }
    changed.notify_all();
    return true;
}

bool PngFrames::finish(std::string& error) {
    {
        std::unique_lock<std::mutex> guard(lock);
        stopping = true;
        changed.notify_all();
    }
    for (std::thread& t : threads) {
        t.join();
    }
    threads.clear();
    // Read without the lock, since the workers have all been joined.
    if (firstFailed >= 0) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", firstFailed);
        error = "cannot write " + folder + name;
        return false;
    }
    return true;
}

void PngFrames::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait(guard, [this] { return !queue.empty() || stopping; });
            // stopping alone does not end a worker: it leaves only once the queue is empty, so
            // frames already handed over are still written unless one failed.
            if (queue.empty()) {
                return;
            }
            job = std::move(queue.front());
            queue.pop_front();
        }
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", job.index);
        const bool ok = gfx::writePng(folder + name, width, height, job.pixels.data(),
                                      gfx::PngCompression::kFast);
        std::unique_lock<std::mutex> guard(lock);
        // Workers finish out of order, so the lowest failed index wins: 12 and then 10 reports 10.
        if (!ok && (firstFailed < 0 || job.index < firstFailed)) {
            firstFailed = job.index;
        }
        if (firstFailed >= 0) {
            queue.clear();  // the run ends at the first failure
        }
        free.push_back(std::move(job.pixels));
        changed.notify_all();
    }
}
