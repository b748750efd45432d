// Ogg Vorbis through libvorbisfile: its ov_pcm_seek is sample-exact.
#include <vorbis/vorbisfile.h>

#include <string>
#include <utility>

#include "platform/audio/decoder.h"

namespace audio::detail {

namespace {

// Follows fread: the result counts whole items, not bytes, so 10 bytes read with a `size` of 4
// give 2. The check for zero avoids dividing by it.
std::size_t readCallback(void* out, std::size_t size, std::size_t count, void* source) {
    if (size == 0) {
        return 0;
    }
    return static_cast<FileRegion*>(source)->read(out, size * count) / size;
}

// Follows fseek, with 0 for success and -1 for failure. The region is given a position from its
// own start, so the other two origins are converted first.
int seekCallback(void* source, ogg_int64_t offset, int whence) {
    auto* region = static_cast<FileRegion*>(source);
    std::int64_t to = offset;
    if (whence == SEEK_CUR) {
        to += region->tell();
    } else if (whence == SEEK_END) {
        to += region->size();
    }
    return region->seek(to) ? 0 : -1;
}

long tellCallback(void* source) {
    return static_cast<long>(static_cast<FileRegion*>(source)->tell());
}

const char* words(int code) {
    switch (code) {
        case OV_EREAD:
            return "the file cannot be read";
        case OV_EVERSION:
            return "a Vorbis version it does not read";
        case OV_EBADHEADER:
            return "a damaged Vorbis header";
        default:
            return "not a Vorbis stream it can read";
    }
}

// `file` holds library state to release only while `opened` is true, which is what the destructor
// goes by.
class VorbisDecoder : public Decoder {
  public:
    ~VorbisDecoder() override {
        if (opened) {
            ov_clear(&file);
        }
    }

    // A failed test or open clears `file` itself.
    bool open(FileRegion& source, std::string& why) {
        // The null entry is the close callback: libvorbisfile leaves the source open, and its
        // owner disposes of it.
        const ov_callbacks callbacks{readCallback, seekCallback, nullptr, tellCallback};
        // Opening takes two steps: the test reads just the headers, which rejects other formats
        // early, and ov_test_open completes the job on the same structure.
        const int tested = ov_test_callbacks(&source, &file, nullptr, 0, callbacks);
        const int code = tested != 0 ? tested : ov_test_open(&file);
        if (code != 0) {
            // A file that simply is not Vorbis leaves `why` untouched; only other failures give a
            // reason.
            if (code != OV_ENOTVORBIS) {
                why = std::string("libvorbisfile: ") + words(code);
            }
            return false;
        }
        // Set before the checks below, so that the destructor also clears a stream they refuse.
        opened = true;
        const vorbis_info* info = ov_info(&file, -1);
        if (!info || info->channels < 1 || info->rate < 1) {
            why = "libvorbisfile: no channels or no sample rate";
            return false;
        }
        rate = static_cast<int>(info->rate);
        channels = info->channels;
        const ogg_int64_t total = ov_pcm_total(&file, -1);
        // A negative total is an error code; it is stored as -1, for an unknown length.
        frames = total >= 0 ? total : -1;
        return true;
    }

    bool seek(std::int64_t frame) override { return ov_pcm_seek(&file, frame) == 0; }

    int read(float* out, int count) override {
        int done = 0;
        while (done < count) {
            float** pcm = nullptr;
            int section = 0;
            // One call may give far fewer frames than asked, hence the loop. `pcm` points to the
            // library's own buffers, one array per channel, which have to be copied before the
            // next call.
            const long got = ov_read_float(&file, &pcm, count - done, &section);
            if (got == OV_HOLE) {
                continue;  // a gap in the data: go on with what follows
            }
            // Zero is the end of the stream and other negative codes are errors; both end the read
            // with the frames gathered so far.
            if (got <= 0) {
                break;
            }
            // A chained file may change its layout; keep the first link's channels.
            const vorbis_info* info = ov_info(&file, section);
            // With a stereo first link, a mono link fills the left and leaves the right silent;
            // with a mono first link, a stereo link loses its right channel.
            const int have = info ? info->channels : channels;
            for (long i = 0; i < got; ++i) {
                for (int c = 0; c < channels; ++c) {
                    out[(done + i) * channels + c] = c < have ? pcm[c][i] : 0.0f;
                }
            }
            done += static_cast<int>(got);
        }
        return done;
    }

    bool opened = false;
    OggVorbis_File file{};
};

}  // namespace

std::unique_ptr<Decoder> openVorbis(std::unique_ptr<FileRegion>& region, std::string& why) {
    return openAs<VorbisDecoder>(region, why);
}

}  // namespace audio::detail
