#pragma once
// Writing sound files block by block: the offline renderer's soundtrack, and test material.
// The format follows the name's extension: ".wav" and ".flac" (16-bit PCM), ".ogg" (Vorbis),
// ".mp3" (MPEG layer III). Usage: open, write as often as needed, close.

#include <cstdint>
#include <string>
#include <vector>

namespace audio {

class SoundFileWriter {
  public:
    // The file under the encoder (for sound_file.cpp alone): every byte it writes goes through
    // sound_file.cpp's own calls, which record a write that failed.
    struct Destination {
        int fd = -1;
        bool failed = false;
    };

    SoundFileWriter() = default;
    ~SoundFileWriter();
    SoundFileWriter(const SoundFileWriter&) = delete;
    SoundFileWriter& operator=(const SoundFileWriter&) = delete;

    // False, with the reason in `error`, for an unknown extension or a file that cannot be made.
    bool open(const std::string& path, int rate, int channels, std::string& error);
    // `frames` frames of interleaved 16-bit samples.
    bool write(const std::int16_t* samples, int frames);
    // Completes and closes the file; false when any write, the flush to the disk or the close
    // failed (every encoder's output passes through here, so none can lose bytes unseen).
    bool close();
    bool isOpen() const { return file != nullptr; }

  private:
    void* file = nullptr;  // the encoder's handle
    int channelCount = 0;
    bool viaFloat = false;      // the MP3 encoder takes its 16-bit input wrongly: give it floats
    std::vector<float> floats;  // grows to the largest block written
    Destination destination;
};

}  // namespace audio
