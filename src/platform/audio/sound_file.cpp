/*
 * Encodes interleaved 16-bit blocks through libsndfile, whose output comes back through the
 * callbacks here to a plain file descriptor. The descriptor and a failure flag sit in one
 * Destination, which the callbacks get as their user pointer. The flag is sticky: a short or
 * failed write, flush or close sets it, and it stays set until the next open clears it.
 */
#include "platform/audio/sound_file.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace audio {

namespace {

// The libsndfile format for the file name's extension; 0 when none fits.
int formatFor(const std::string& path) {
    // The search covers the whole path, so "a.b/track" yields "b/track", which matches no format
    // and gives 0.
    const auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (char& c : ext) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (ext == "wav") {
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    }
    if (ext == "flac") {
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    }
    if (ext == "ogg") {
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    }
    if (ext == "mp3") {
        return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

// The file's bytes go through these rather than libsndfile's own I/O, which some encoders (the
// MP3 one) write through without looking at the result: here a short write is never missed.
using FileAccess = SoundFileWriter::Destination;

sf_count_t fileLength(void* user) {
    struct stat info {};
    return fstat(static_cast<FileAccess*>(user)->fd, &info) == 0 ? info.st_size : -1;
}

sf_count_t seekFile(sf_count_t offset, int whence, void* user) {
    return lseek(static_cast<FileAccess*>(user)->fd, offset, whence);
}

sf_count_t readFile(void* out, sf_count_t count, void* user) {
    const ssize_t n = ::read(static_cast<FileAccess*>(user)->fd, out, static_cast<size_t>(count));
    return n < 0 ? 0 : n;
}

sf_count_t writeFile(const void* bytes, sf_count_t count, void* user) {
    auto* access = static_cast<FileAccess*>(user);
    const char* p = static_cast<const char*>(bytes);
    sf_count_t left = count;
    while (left > 0) {
        const ssize_t n = ::write(access->fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A result of 0 counts as a failure too; retrying it could loop for ever.
        if (n <= 0) {
            access->failed = true;
            break;
        }
        p += n;
        left -= n;
    }
    return count - left;
}

sf_count_t tellFile(void* user) {
    return lseek(static_cast<FileAccess*>(user)->fd, 0, SEEK_CUR);
}

}  // namespace

SoundFileWriter::~SoundFileWriter() {
    close();
}

bool SoundFileWriter::open(const std::string& path, int rate, int channels, std::string& error) {
    close();
    // Cleared only after close, which may itself set the flag for the file before.
    destination.failed = false;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = formatFor(path);
    // Checked before the file is opened, since O_TRUNC would already have emptied an existing one.
    if (info.format == 0) {
        error = "unknown sound file type (not .wav, .flac, .ogg or .mp3): " + path;
        return false;
    }
    destination.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (destination.fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    SF_VIRTUAL_IO io{fileLength, seekFile, readFile, writeFile, tellFile};  // copied by the call
    // libsndfile keeps the address of destination for its callbacks, so this object must stay
    // where it is while the file is open.
    SNDFILE* handle = sf_open_virtual(&io, SFM_WRITE, &info, &destination);
    if (!handle) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        ::close(destination.fd);
        // Forgotten at once, so that a later close cannot close a descriptor number since reused
        // elsewhere.
        destination.fd = -1;
        return false;
    }
    file = handle;
    channelCount = channels;
    viaFloat = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
    return true;
}

bool SoundFileWriter::write(const std::int16_t* samples, int frames) {
    if (!file) {
        return false;
    }
    auto* handle = static_cast<SNDFILE*>(file);
    if (!viaFloat) {
        destination.failed |= sf_writef_short(handle, samples, frames) != frames;
        return !destination.failed;
    }
    const std::size_t count = static_cast<std::size_t>(frames) * channelCount;
    // The buffer never shrinks, so it may be longer than this block: count, not its size, bounds
    // the loop.
    if (floats.size() < count) {
        floats.resize(count);
    }
    for (std::size_t i = 0; i < count; ++i) {
        // -32768 becomes -1.0 and 16384 becomes 0.5; 32767 stays just below 1.0.
        floats[i] = static_cast<float>(samples[i]) / 32768.0f;
    }
    destination.failed |= sf_writef_float(handle, floats.data(), frames) != frames;
    return !destination.failed;
}

bool SoundFileWriter::close() {
    if (file) {
        // sf_close may still write buffered data and header fields through the callbacks, so it
        // must run while the descriptor is open and before the flush.
        destination.failed |= sf_close(static_cast<SNDFILE*>(file)) != 0;
        file = nullptr;
    }
    if (destination.fd >= 0) {
        // A full disk may show only when the written pages reach it.
        destination.failed |= fsync(destination.fd) != 0;
        destination.failed |= ::close(destination.fd) != 0;
        destination.fd = -1;
    }
    // A repeated close does no more work and gives the same answer.
    return !destination.failed;
}

}  // namespace audio
