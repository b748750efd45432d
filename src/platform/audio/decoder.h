#pragma once
// Private: a decoder of a sampled file, at the file's own rate and channel count. Each backend
// (libsndfile, libvorbisfile) is one file; openDecoder tries them in turn.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/audio/file_region.h"

namespace audio::detail {

class Decoder {
  public:
    virtual ~Decoder() = default;
    int rate = 0;
    int channels = 0;
    std::int64_t frames = -1;            // length in frames as the file states it; -1 when unknown
    std::unique_ptr<FileRegion> region;  // what the decoder reads

    // Moves to `frame` exactly; false when the file cannot go there.
    virtual bool seek(std::int64_t frame) = 0;
    // Up to `count` frames, interleaved floats in [-1, 1]; fewer only at the end (0 there).
    virtual int read(float* out, int count) = 0;
};

// A new D takes the region when its open() recognises the file; otherwise the region is rewound
// and left to the next backend, with the decoder's words in `why`.
template <typename D>
std::unique_ptr<Decoder> openAs(std::unique_ptr<FileRegion>& region, std::string& why) {
    auto decoder = std::make_unique<D>();
    if (!decoder->open(*region, why)) {
        region->seek(0);
        return nullptr;
    }
    decoder->region = std::move(region);
    return decoder;
}

// Each takes the region when it recognises the file, and leaves it untouched otherwise. The
// Vorbis decoder says nothing of a file that is no Ogg Vorbis at all.
std::unique_ptr<Decoder> openVorbis(std::unique_ptr<FileRegion>& region, std::string& why);
std::unique_ptr<Decoder> openSndfile(std::unique_ptr<FileRegion>& region, std::string& why);

// The decoder for a sampled file: Ogg Vorbis first (exact seeks), then what libsndfile reads.
// When neither takes it, `why` has the words of the one the file was meant for.
inline std::unique_ptr<Decoder> openDecoder(std::unique_ptr<FileRegion>& region, std::string& why) {
    std::string notVorbis;
    if (auto decoder = openVorbis(region, notVorbis)) {
        return decoder;
    }
    auto decoder = openSndfile(region, why);
    if (!decoder && !notVorbis.empty()) {
        why = notVorbis;  // an Ogg Vorbis file, but a damaged one
    }
    return decoder;
}

}  // namespace audio::detail
