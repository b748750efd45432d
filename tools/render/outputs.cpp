/*
 * Feeds each rendered frame to the PNG writer and the video encoder, and captured sound to the
 * sound file and the same encoder, then settles which temporary files get their real names. The
 * order is open, beginSound, takeFrame and captureUntil per picture, then finish. keepFiles starts
 * true, can only turn false, and gates each commit. With a video, sound arrives on a second
 * thread, whose result soundAheadOk is read only after the join in endSound.
 */
#include "outputs.h"

#include <cstdio>

#include "app/demo.h"
#include "display/display.h"
#include "platform/audio/offline.h"
#include "platform/gfx/device.h"
#include "render_options.h"

namespace {

void fail(const std::string& message) {
    std::fprintf(stderr, "nuppeliko-render: %s\n", message.c_str());
}

}  // namespace

Outputs::Outputs(Demo& d, const RenderOptions& o) : demo(d), options(o) {}

// Without an earlier finish this discards the temporary files; after one, the done flags and the
// empty frames pointer leave nothing to repeat.
Outputs::~Outputs() {
    finish(false);
}

bool Outputs::open() {
    const gfx::SurfaceDesc desc = demo.display->device()->backBufferDesc();
    width = static_cast<int>(desc.width);
    height = static_cast<int>(desc.height);
    if (!options.outputDir.empty()) {
        frames = std::make_unique<PngFrames>(options.outputDir, width, height);
    }
    std::string error;
    if (!options.audioPath.empty()) {
        soundFile.emplace(options.audioPath);
        if (!sound.open(soundFile->temporaryPath(), audio::kMixRate, 2, error)) {
            fail(soundFile->path() + ": " + error);
            return false;
        }
    }
    if (!options.videoPath.empty()) {
        videoFile.emplace(options.videoPath);
        const VideoFormat format{width, height, options.fps, options.crf};
        if (!video.open(videoFile->temporaryPath(), format, error)) {
            fail(videoFile->path() + ": " + error);
            return false;
        }
    }
    return true;
}

void Outputs::beginSound(std::int64_t firstFrame, std::int64_t endFrame) {
    audio::beginCapture(
        [this](const std::int16_t* samples, int count) { return takeSound(samples, count); },
        firstFrame);
    capturing = true;
    if (videoFile) {
        soundAhead =
            std::thread([this, endFrame] { soundAheadOk = audio::captureUntil(endFrame); });
    }
}

bool Outputs::captureUntil(std::int64_t frame) {
    // The sound thread stays joinable until endSound, even once it has mixed everything, so with a
    // video this returns true at once and a sound failure surfaces in finish.
    return !capturing || soundAhead.joinable() || audio::captureUntil(frame);
}

bool Outputs::takeFrame(int index) {
    if (!frames && !videoFile) {
        return true;
    }
    if (!demo.display->device()->readBackBuffer(pixels)) {
        fail("cannot read the frame back from the device");
        return false;
    }
    // The video goes first because frames->write moves the pixels away and leaves another buffer
    // in their place. On failure the encoder is finished right here, so that its own error becomes
    // the message; videoDone stops a second one later.
    if (videoFile && !video.writeFrame(pixels.data())) {
        keepFiles = false;
        return finishVideo();
    }
    if (frames && !frames->write(index, pixels)) {
        keepFiles = false;
        return finishFrames();
    }
    return true;
}

// On the capture's thread: the main one, or the video's sound thread.
bool Outputs::takeSound(const std::int16_t* samples, int count) {
    if (soundFile && !sound.write(samples, count)) {
        return false;
    }
    return !videoFile || video.writeSound(samples, count);
}

void Outputs::endSound() {
    if (soundAhead.joinable()) {
        // ffmpeg reads the rest of the soundtrack only once it has seen the pictures end.
        video.endFrames();
        if (!keepFiles) {
            video.abort();  // the sound thread may wait for ffmpeg to read; it reads no more
        }
        soundAhead.join();
        // ffmpeg stopped reading the soundtrack, or the sound file refused it: nothing keeps
        // its name, and the output that failed says why below.
        keepFiles = keepFiles && soundAheadOk;
    }
    if (capturing) {
        std::string ignored;  // the outputs say what failed
        audio::endCapture(ignored);
        capturing = false;
    }
}

bool Outputs::finish(bool keep) {
    // Each result is folded into keepFiles before the next commit, so a PNG failure keeps both the
    // sound file and the video from being renamed, and a sound failure the video.
    keepFiles = keepFiles && keep;
    endSound();
    const bool framesOk = finishFrames();
    keepFiles = keepFiles && framesOk;
    const bool soundWritten = finishSound();
    keepFiles = keepFiles && soundWritten;
    const bool videoWritten = finishVideo();
    // A failed soundtrack gets this message only when neither the sound file nor the video has
    // reported a failure of its own.
    if (!soundAheadOk && soundWritten && videoWritten) {
        fail(videoFile->path() + ": ffmpeg stopped taking the soundtrack");
    }
    return videoWritten && soundWritten && framesOk && soundAheadOk;
}

bool Outputs::finishFrames() {
    std::string error;
    const bool ok = !frames || frames->finish(error);
    if (!ok) {
        fail(error);
    }
    frames.reset();
    return ok;
}

bool Outputs::finishSound() {
    if (!soundFile || soundDone) {
        return soundOk;
    }
    soundDone = true;
    std::string error;
    if (!sound.close()) {
        fail("cannot write " + soundFile->path() + " (is the disk full?)");
        soundOk = false;
    } else if (keepFiles && !soundFile->commit(error)) {
        fail(error);
        soundOk = false;
    }
    return soundOk;
}

bool Outputs::finishVideo() {
    if (!videoFile || videoDone) {
        return videoOk;
    }
    videoDone = true;
    std::string error;
    // The encoder is finished even when nothing is kept; the rename happens only after it succeeds
    // with keepFiles still true.
    videoOk = video.finish(error) && (!keepFiles || videoFile->commit(error));
    if (!videoOk) {
        fail(videoFile->path() + ": " + error);
    }
    return videoOk;
}
