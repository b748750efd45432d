#pragma once
// Private: the mixer core. It owns the streams and modules and renders blocks on demand, for
// the device's thread or for whoever pulls the offline output; the lock keeps the two apart.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/channel.h"

namespace audio::detail {

class Mixer {
  public:
    Mixer();
    // Takes the channel; its handle (never 0).
    Handle add(std::unique_ptr<Channel> channel);
    // The channel, or null; call with the lock held.
    Channel* find(Handle handle);
    void clear();

    // Renders `frames` frames of every playing channel into `out` (interleaved, 16-bit).
    void render(std::int16_t* out, int frames);

    std::mutex lock;
    std::uint64_t framesMixed = 0;

  private:
    struct Entry {
        Handle handle;
        std::unique_ptr<Channel> channel;
    };
    std::vector<Entry> channels;
    std::vector<float> sum;  // one block of the mix
    Handle nextHandle = 1;
};

}  // namespace audio::detail
