/*
 * Encodes interleaved 16-bit blocks into a sound file through libsndfile. Opening derives the
 * format from the name and creates the file, each write passes one block to the encoder, and
 * closing finishes the file. A failed block is remembered until the next open, so the result of
 * close covers the whole file.
 */
#include "platform/audio/sound_file.h"

#include <sndfile.h>

#include <cstring>

namespace audio {

namespace {

// The libsndfile format for the file name's extension; 0 when none fits.
int formatFor(const std::string& path) {
    // The last dot counts and case does not: "take.2.WAV" gives "wav".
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

}  // namespace

SoundFileWriter::~SoundFileWriter() {
    close();
}

bool SoundFileWriter::open(const std::string& path, int rate, int channels, std::string& error) {
    close();
    // Cleared after close, which may set it, so that an earlier file's failure does not count
    // against the new one.
    failed = false;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = formatFor(path);
    if (info.format == 0) {
        error = "unknown sound file type (not .wav, .flac, .ogg or .mp3): " + path;
        return false;
    }
    SNDFILE* handle = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!handle) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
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
        // A short write marks the file as failed for good; a later block that succeeds still
        // returns false.
        failed |= sf_writef_short(handle, samples, frames) != frames;
        return !failed;
    }
    const std::size_t count = static_cast<std::size_t>(frames) * channelCount;
    if (floats.size() < count) {
        floats.resize(count);
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Scales to the -1 to 1 range libsndfile expects of floats: -32768 becomes -1.0 and 16384
        // becomes 0.5.
        floats[i] = static_cast<float>(samples[i]) / 32768.0f;
    }
    failed |= sf_writef_float(handle, floats.data(), frames) != frames;
    return !failed;
}

bool SoundFileWriter::close() {
    if (file) {
        // Closing can fail as well. With the handle then null, a second close, such as the
        // destructor's, only repeats the result.
        failed |= sf_close(static_cast<SNDFILE*>(file)) != 0;
        file = nullptr;
    }
    return !failed;
}

}  // namespace audio
