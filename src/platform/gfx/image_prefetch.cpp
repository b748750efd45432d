// The image prefetch on the desktop: one thread decodes the files in their order.
#include "platform/gfx/image_prefetch.h"

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/gfx/image_decoders.h"
#include "platform/os/files.h"

namespace gfx {

namespace {

struct Entry {
    std::string path;
    std::string onDisk;                         // os::resolvePath's; empty when not found
    bool settled = false;                       // decoded, failed or skipped
    std::shared_ptr<const DecodedImage> image;  // null unless decoded
};

// A picture decoded whole, as decodeImage does, unless its texels would take more than `room`
// bytes: the size is known before any pixel memory is taken.
class PictureWithin final : public ImageRowSink {
  public:
    PictureWithin(DecodedImage& out, std::size_t room) : image(out), bytesLeft(room) {}
    bool begin(const ImageInfo& info, std::string& reason) override {
        if (std::uint64_t{info.width} * info.height * 4 > bytesLeft) {
            reason = "past the prefetch's room";
            return false;
        }
        return image_detail::startImage(info.width, info.height, info.format, image, reason);
    }
    void row(const std::uint8_t* texels) override {
        const std::size_t bytes = std::size_t{image.info.width} * 4;
        std::memcpy(image.texels.data() + next * bytes, texels, bytes);
        ++next;
    }

  private:
    DecodedImage& image;
    std::size_t bytesLeft;
    std::size_t next = 0;
};

struct Prefetch {
    ~Prefetch() { stop(); }

    // Ends the thread and forgets every entry.
    void stop() {
        {
            std::lock_guard<std::mutex> guard(lock);
            stopping = true;
        }
        if (worker.joinable()) {
            worker.join();
        }
        std::lock_guard<std::mutex> guard(lock);
        // Their room too: a program builds many times.
        entries = std::vector<Entry>();
        byPath = std::unordered_map<std::string, std::size_t>();
        byDisk = std::unordered_map<std::string, std::size_t>();
        stopping = false;
    }

    void run() {
        std::size_t held = 0;
        for (std::size_t index = 0;; ++index) {
            std::string path;
            {
                std::lock_guard<std::mutex> guard(lock);
                if (stopping || index >= entries.size()) {
                    break;
                }
                path = entries[index].path;
            }
            std::shared_ptr<DecodedImage> image;
            std::string bytes, reason;
            auto decoded = std::make_shared<DecodedImage>();
            PictureWithin picture(*decoded, kPrefetchBudgetBytes - held);
            if (os::readFile(path, bytes) &&
                decodeImageRows(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                picture, reason)) {
                held += decoded->texels.size();
                image = std::move(decoded);
            }
            std::lock_guard<std::mutex> guard(lock);
            entries[index].image = std::move(image);
            entries[index].settled = true;
            settledOne.notify_all();
        }
        // Whatever was not reached is settled without a picture.
        std::lock_guard<std::mutex> guard(lock);
        for (Entry& entry : entries) {
            entry.settled = true;
        }
        settledOne.notify_all();
    }

    std::mutex lock;
    std::condition_variable settledOne;
    std::vector<Entry> entries;  // in the order of decoding; not resized while the thread runs
    // Indexes into entries by the path asked for and by the path on disk; made before the thread
    // starts and only read while it runs.
    std::unordered_map<std::string, std::size_t> byPath, byDisk;
    bool stopping = false;
    std::thread worker;
};

Prefetch& prefetch() {
    static Prefetch instance;
    return instance;
}

}  // namespace

void prefetchImageFiles(const std::vector<std::string>& paths) {
    Prefetch& p = prefetch();
    p.stop();
    for (const std::string& path : paths) {
        if (!p.byPath.emplace(path, p.entries.size()).second) {
            continue;
        }
        std::string onDisk = os::resolvePath(path);
        if (!onDisk.empty()) {
            const auto [found, added] = p.byDisk.emplace(onDisk, p.entries.size());
            if (!added) {
                p.byPath[path] = found->second;
                continue;
            }
        }
        p.entries.push_back(Entry{path, std::move(onDisk), false, nullptr});
    }
    if (!p.entries.empty()) {
        p.worker = std::thread([&p] { p.run(); });
    }
}

void endImagePrefetch() {
    prefetch().stop();
}

namespace detail {

std::shared_ptr<const DecodedImage> prefetchedImage(std::string_view path) {
    Prefetch& p = prefetch();
    if (p.entries.empty()) {
        return nullptr;
    }
    const std::string asked(path);
    auto found = p.byPath.find(asked);
    if (found == p.byPath.end()) {
        // Scenes name their pictures in another letter case than the script does.
        const std::string onDisk = os::resolvePath(asked);
        found = onDisk.empty() ? p.byDisk.end() : p.byDisk.find(onDisk);
        if (found == p.byDisk.end()) {
            return nullptr;
        }
    }
    Entry& entry = p.entries[found->second];
    std::unique_lock<std::mutex> guard(p.lock);
    p.settledOne.wait(guard, [&entry] { return entry.settled; });
    return entry.image;
}

}  // namespace detail

}  // namespace gfx
