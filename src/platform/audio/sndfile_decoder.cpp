// WAV, FLAC, MP3 and the other formats libsndfile reads. Its seeks are sample-exact, but right
// after a seek in an MP3 the decoder lacks the bit reservoir of the frames before and gives a
// few frames of silence: MP3 seeks therefore land earlier and decode up to the target.
#include <sndfile.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/audio/decoder.h"

namespace audio::detail {

namespace {

constexpr std::int64_t kMp3Preroll = 16 * 1152;  // frames decoded before an MP3 seek target

sf_count_t lengthCallback(void* source) {
    return static_cast<FileRegion*>(source)->size();
}

sf_count_t seekCallback(sf_count_t offset, int whence, void* source) {
    auto* region = static_cast<FileRegion*>(source);
    sf_count_t to = offset;
    if (whence == SEEK_CUR) {
        to += region->tell();
    } else if (whence == SEEK_END) {
        to += region->size();
    }
    return region->seek(to) ? to : -1;
}

sf_count_t readCallback(void* out, sf_count_t count, void* source) {
    return static_cast<sf_count_t>(
        static_cast<FileRegion*>(source)->read(out, static_cast<std::size_t>(count)));
}

sf_count_t writeCallback(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t tellCallback(void* source) {
    return static_cast<FileRegion*>(source)->tell();
}

class SndfileDecoder : public Decoder {
  public:
    ~SndfileDecoder() override {
        if (file) {
            sf_close(file);
        }
    }

    bool open(FileRegion& source, std::string& why) {
        static SF_VIRTUAL_IO io{lengthCallback, seekCallback, readCallback, writeCallback,
                                tellCallback};
        SF_INFO info{};
        file = sf_open_virtual(&io, SFM_READ, &info, &source);
        if (!file) {
            why = std::string("libsndfile: ") + sf_strerror(nullptr);
            return false;
        }
        if (info.channels < 1 || info.samplerate < 1 || !info.seekable) {
            why = "libsndfile: no channels, no sample rate or no way to seek";
            return false;
        }
        rate = info.samplerate;
        channels = info.channels;
        frames = info.frames;
        mp3 = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
        scratch.resize(static_cast<std::size_t>(channels) * 1024);
        return true;
    }

    bool seek(std::int64_t frame) override {
        if (!mp3) {
            return sf_seek(file, frame, SEEK_SET) == frame;
        }
        const std::int64_t from = std::max<std::int64_t>(0, frame - kMp3Preroll);
        if (sf_seek(file, from, SEEK_SET) != from) {
            return false;
        }
        for (std::int64_t left = frame - from; left > 0;) {
            const sf_count_t step = std::min<std::int64_t>(left, 1024);
            const sf_count_t got = sf_readf_float(file, scratch.data(), step);
            if (got <= 0) {
                return false;
            }
            left -= got;
        }
        return true;
    }

    // The MP3 decoder can return less than asked before the end: read on until it gives none.
    int read(float* out, int count) override {
        int done = 0;
        while (done < count) {
            const sf_count_t got = sf_readf_float(file, out + done * channels, count - done);
            if (got <= 0) {
                break;
            }
            done += static_cast<int>(got);
        }
        return done;
    }

    SNDFILE* file = nullptr;
    bool mp3 = false;
    std::vector<float> scratch;  // frames decoded and dropped by an MP3 seek
};

}  // namespace

std::unique_ptr<Decoder> openSndfile(std::unique_ptr<FileRegion>& region, std::string& why) {
    return openAs<SndfileDecoder>(region, why);
}

}  // namespace audio::detail
