#include "outputs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/demo.h"
#include "display/display.h"
#include "platform/audio/offline.h"
#include "platform/gfx/device.h"
#include "render_options.h"
#include "stop_request.h"

namespace {

// A failure that a stop request caused is not news: main says why the run stopped.
void fail(const std::string& message) {
    if (stopSignal() == 0) {
        std::fprintf(stderr, "nuppeliko-render: %s\n", message.c_str());
    }
}

// The number of a "frame-NNNNNN.png" name (six digits or more); -1 for any other name.
long frameNumber(const std::string& name) {
    const std::string prefix = "frame-", suffix = ".png";
    if (name.size() < prefix.size() + 6 + suffix.size() || name.compare(0, prefix.size(), prefix) ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix)) {
        return -1;
    }
    const std::string digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 10 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return -1;
    }
    return std::atol(digits.c_str());
}

// Frames read back and waiting for ffmpeg: enough to cover a frame that is slow to draw or to
// encode, few enough to keep memory small (5 MB a frame at 1280 x 1024).
constexpr std::size_t kVideoFramesInFlight = 3;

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
        const VideoFormat format{width, height, options.fps, options.crf, options.ffmpegWait};
        if (!video.open(videoFile->temporaryPath(), format, error)) {
            fail(videoFile->path() + ": " + error);
            return false;
        }
        videoFrames = std::make_unique<FrameQueue>(
            [this](const std::vector<std::uint32_t>& p) { return video.writeFrame(p.data()); },
            kVideoFramesInFlight);
    }
    return true;
}

void Outputs::beginSound(std::int64_t firstFrame, std::int64_t endFrame) {
    audio::beginCapture(
        [this](const std::int16_t* samples, int count) { return takeSound(samples, count); },
        firstFrame);
    capturing = true;
    soundMixed = std::min<std::int64_t>(firstFrame, 0);
    if (videoFile) {
        soundAhead = std::thread([this, endFrame] {
            soundAheadOk = mixUntil(endFrame);
            video.endSound();
        });
    }
}

bool Outputs::captureUntil(std::int64_t frame) {
    return !capturing || soundAhead.joinable() || mixUntil(frame);
}

// In steps of a second, so that a long stretch (the music before a late --from) still
// notices a stop request.
bool Outputs::mixUntil(std::int64_t frame) {
    while (soundMixed < frame) {
        const std::int64_t next = std::min<std::int64_t>(frame, soundMixed + audio::kMixRate);
        if (stopSignal() != 0 || !audio::captureUntil(next)) {
            return false;
        }
        soundMixed = next;
    }
    return true;
}

// The device copies a frame while the next one is drawn: each frame is started here and handed
// to the outputs once the next one has been drawn, or when the run finishes.
bool Outputs::takeFrame(int index) {
    if (!frames && !videoFile) {
        return true;
    }
    framesTaken = std::max(framesTaken, index + 1);
    if (pendingIndex >= 0 && !writeFrame()) {
        return false;
    }
    if (!demo.display->device()->startReadBack()) {
        fail("cannot read the frame back from the device");
        return false;
    }
    pendingIndex = index;
    return true;
}

// Hands the frame read back last to the outputs; false after the message.
bool Outputs::writeFrame() {
    const int index = pendingIndex;
    pendingIndex = -1;
    if (!demo.display->device()->collectReadBack(pixels)) {
        fail("cannot read the frame back from the device");
        return false;
    }
    if (videoFrames && frames) {
        videoCopy = pixels;
    }
    if (videoFrames && !videoFrames->push(frames ? videoCopy : pixels)) {
        keepFiles = false;
        endSound();  // the sound thread lets go of ffmpeg's pipe before it closes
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

// The frames still on their way to ffmpeg go to it when the files are kept; otherwise ffmpeg
// is stopped so that a write waiting for it returns, and the rest is dropped.
void Outputs::endVideoFrames() {
    if (!videoFrames) {
        return;
    }
    if (!keepFiles) {
        video.abort();
    }
    if (!videoFrames->finish(keepFiles)) {
        keepFiles = false;  // the encoder's finish says what went wrong
    }
    videoFrames.reset();
}

void Outputs::endSound() {
    endVideoFrames();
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
    keepFiles = keepFiles && keep;
    // The last frame drawn is still in the device.
    bool lastFrameOk = true;
    if (pendingIndex >= 0 && keepFiles) {
        lastFrameOk = writeFrame();
        keepFiles = keepFiles && lastFrameOk;
    }
    pendingIndex = -1;
    endSound();
    const bool framesOk = finishFrames();
    keepFiles = keepFiles && framesOk;
    const bool soundWritten = finishSound();
    keepFiles = keepFiles && soundWritten;
    const bool videoWritten = finishVideo();
    if (!soundAheadOk && soundWritten && videoWritten) {
        fail(videoFile->path() + ": ffmpeg stopped taking the soundtrack");
    }
    return videoWritten && soundWritten && framesOk && soundAheadOk && lastFrameOk;
}

bool Outputs::finishFrames() {
    if (!frames) {
        return true;
    }
    std::string error;
    const bool ok = frames->finish(error);
    if (!ok) {
        fail(error);
    } else if (keepFiles) {
        removeOlderFrames();
    }
    frames.reset();
    return ok;
}

void Outputs::removeOlderFrames() {
    long removed = 0, first = -1;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(options.outputDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        const long number = frameNumber(it->path().filename().string());
        std::error_code removeError;
        if (number >= framesTaken && std::filesystem::remove(it->path(), removeError)) {
            ++removed;
            first = first < 0 ? number : std::min(first, number);
        }
    }
    if (removed > 0) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06ld.png", first);
        fail("removed " + std::to_string(removed) + " frames of an earlier run from " +
             options.outputDir + " (" + name + " and after)");
    }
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
    endVideoFrames();
    std::string error;
    videoOk = video.finish(error) && (!keepFiles || videoFile->commit(error));
    if (!videoOk) {
        fail(videoFile->path() + ": " + error);
    }
    return videoOk;
}
