#pragma once
// Everything a rendered frame and the soundtrack go to: numbered PNG files, a video through
// ffmpeg, a sound file. Each file is written under a temporary name and takes its own only
// when the whole run succeeded; a folder of frames that succeeded holds that run's frames
// alone (numbered frames past them, from an earlier and longer run, are removed). Once a stop
// is requested (stop_request.h) the outputs wind down without messages of their own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frame_queue.h"
#include "output_file.h"
#include "platform/audio/sound_file.h"
#include "png_frames.h"
#include "video_encoder.h"

class Demo;
struct RenderOptions;

class Outputs {
  public:
    Outputs(Demo& demo, const RenderOptions& options);
    ~Outputs();

    // Opens the outputs for frames of the back buffer's size; false after the message.
    bool open();

    bool wantsSound() const { return soundFile || videoFile; }
    bool writesFiles() const { return frames || soundFile || videoFile; }

    // Starts the capture of the soundtrack from `firstFrame` of the music. With a video the
    // soundtrack is mixed on a thread of its own up to `endFrame`, ahead of the pictures, so
    // that ffmpeg has sound whenever it asks for it; otherwise call captureUntil after each
    // picture.
    void beginSound(std::int64_t firstFrame, std::int64_t endFrame);
    // Mixes the soundtrack up to `frame` when it is mixed in step with the pictures; false
    // after the message when it could not be written, or once a stop was requested.
    bool captureUntil(std::int64_t frame);

    // The frame just drawn as frame number `index` (written once the next one is drawn, or
    // by finish); false after the message when this or the frame before could not be written.
    bool takeFrame(int index);

    // Completes every output; false after the first failure's message. Files take their
    // names only when `keep` (the run succeeded) and all of them were written.
    bool finish(bool keep);

  private:
    bool writeFrame();
    bool takeSound(const std::int16_t* samples, int count);
    bool mixUntil(std::int64_t frame);
    void removeOlderFrames();
    bool finishFrames();
    bool finishSound();
    bool finishVideo();
    void endSound();
    void endVideoFrames();

    Demo& demo;
    const RenderOptions& options;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // reused from frame to frame
    std::unique_ptr<PngFrames> frames;
    std::optional<OutputFile> soundFile;
    audio::SoundFileWriter sound;
    std::optional<OutputFile> videoFile;
    VideoEncoder video;
    std::unique_ptr<FrameQueue> videoFrames;  // sends frames to ffmpeg while the next renders
    std::vector<std::uint32_t> videoCopy;     // the video's own buffer beside PNG frames
    std::thread soundAhead;                   // mixes the video's soundtrack
    std::int64_t soundMixed = 0;              // the capture's frame mixed up to
    int framesTaken = 0;    // frame numbers 0 to this - 1 were handed to the outputs
    int pendingIndex = -1;  // the frame the device is reading back, -1 for none
    bool capturing = false;
    bool soundAheadOk = true;
    bool keepFiles = true;
    bool soundDone = false, soundOk = true;
    bool videoDone = false, videoOk = true;
};
