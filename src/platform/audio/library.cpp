// The calls of audio.h.
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_state.h"
#include "platform/audio/module_channel.h"
#include "platform/audio/offline.h"
#include "platform/audio/stream_channel.h"

namespace audio {

namespace detail {
// Built on first use, so a call made from another static's constructor still finds it ready. Its
// destructor at exit joins a preparation thread that no module load has joined.
State& state() {
    static State instance;
    return instance;
}
}  // namespace detail

using detail::state;

namespace {

constexpr std::uint64_t kBytesPerFrame = 4;  // 16-bit stereo
// Positions beyond this lie past the end of everything the library plays (it is 26 years).
constexpr std::int64_t kMaxSeconds = std::int64_t{1} << 30;
// A module is read whole into memory; nothing larger is a module worth trying.
constexpr std::int64_t kMaxModuleBytes = 256 << 20;

// Counts the call and clears the error code; every call starts here.
detail::State& enter() {
    auto& s = state();
    ++s.calls;
    s.error = kOk;
    s.reason.clear();
    return s;
}

// Always false, so a call can record its error and leave in one statement. In `return moved ||
// fail(...)` the error is set only when the move did not succeed.
bool fail(int code, std::string reason = {}) {
    state().error = code;
    state().reason = std::move(reason);
    return false;
}

Handle failHandle(int code, std::string reason = {}) {
    fail(code, std::move(reason));
    return 0;
}

}  // namespace

// init passes this on when it makes the output, so it has to be set before init to decide which
// one opens.
void configure(const Config& config) {
    state().config = config;
}
const Config& config() {
    return state().config;
}
// Does not go through enter, so asking neither adds to the count nor clears the last error.
std::uint64_t callCount() {
    return state().calls;
}
std::uint64_t mixedFrames() {
    auto& s = state();
    std::lock_guard<std::mutex> guard(s.mixer.lock);
    return s.mixer.framesMixed;
}

bool init(int device, int frequency, unsigned flags) {
    auto& s = enter();
    if (s.output) {
        return fail(kErrorAlready);
    }
    if (device != kDefaultDevice) {
        return fail(kErrorDevice);
    }
    if (frequency != 44100) {
        return fail(kErrorFormat);
    }
    auto output = detail::makeOutput(s.config);
    std::string why;
    const int code = output->open(s.mixer, why);
    if (code != kOk) {
        return fail(code, why);
    }
    // Stored only once it is open: after a failure s.output stays null, so init can be tried again
    // and the calls that need an output report kErrorInit.
    s.output = std::move(output);
    return true;
}

bool start() {
    auto& s = enter();
    if (!s.output) {
        return fail(kErrorInit);
    }
    s.output->start();
    return true;
}

void free() {
    auto& s = enter();
    // The output goes before the channels, because its thread pulls from the mixer and must not be
    // running while they are cleared. With s.output null, init may be called again.
    s.output.reset();  // the device thread has stopped when this returns
    s.mixer.clear();
}

Handle createStream(const std::string& path, std::uint64_t offset, std::uint64_t length,
                    unsigned flags) {
    auto& s = enter();
    if (!s.output) {
        return failHandle(kErrorInit);
    }
    auto region = std::make_unique<detail::FileRegion>();
    std::string why;
    if (const int code = region->open(path, offset, length, why); code != kOk) {
        return failHandle(code, why);
    }
    // Ownership moves along: the decoder that recognises the file takes the region, then the
    // channel takes the decoder. A return before that releases the open file with the locals.
    auto decoder = detail::openDecoder(region, why);
    if (!decoder) {
        return failHandle(kErrorFileForm, why);
    }
    // No real stream has such a rate, and resampling from one would cost without bound.
    if (decoder->rate < kMinStreamRate || decoder->rate > kMaxStreamRate) {
        return failHandle(kErrorFileForm, "a sample rate of " + std::to_string(decoder->rate) +
                                              " Hz, which no stream has");
    }
    return s.mixer.add(std::make_unique<detail::StreamChannel>(std::move(decoder)));
}

Handle loadModule(const std::string& path, std::uint64_t offset, std::uint64_t length,
                  unsigned flags) {
    auto& s = enter();
    if (!s.output) {
        return failHandle(kErrorInit);
    }
    detail::FileRegion region;
    std::string why;
    if (const int code = region.open(path, offset, length, why); code != kOk) {
        return failHandle(code, why);
    }
    // Checked before readAll, so that an oversized file costs no memory.
    if (region.size() > kMaxModuleBytes) {
        return failHandle(kErrorFileForm, "larger than any module (256 MiB)");
    }
    std::vector<char> data;
    if (!region.readAll(data)) {
        return failHandle(kErrorFileOpen, "the file cannot be read");
    }
    // The module must not be opened while the preparation is still running. Once joined, the
    // thread is no longer joinable, so later loads pass straight through.
    if (s.modulePreparation.joinable()) {
        s.modulePreparation.join();
    }
    auto module = std::make_unique<detail::ModuleChannel>();
    if (const int code = module->open(data, flags, why); code != kOk) {
        return failHandle(code, why);
    }
    return s.mixer.add(std::move(module));
}

bool setPosition(Handle handle, std::uint64_t pos) {
    auto& s = enter();
    // Held until the return, because the pointer from find belongs to the mixer, and the output's
    // thread may be mixing that channel.
    std::lock_guard<std::mutex> guard(s.mixer.lock);
    detail::Channel* channel = s.mixer.find(handle);
    if (!channel) {
        return fail(kErrorHandle);
    }
    bool moved = false;
    if (auto* module = dynamic_cast<detail::ModuleChannel*>(channel)) {
        // Only the low 32 bits count. 0xFFFF005A has high word 0xFFFF and low word 90, so it seeks
        // to frame 90 * 44100 = 3969000; 0x00040002 means order 2, row 4. The product needs 64
        // bits: 65535 seconds is about 2.9 billion frames, more than an int holds.
        const auto low = static_cast<int>(pos & 0xFFFF);
        const auto high = static_cast<int>((pos >> 16) & 0xFFFF);
        moved = high == 0xFFFF ? module->seek(static_cast<std::int64_t>(low) * 44100)
                               : module->seekOrderRow(low, high);
    } else {
        // A negative position (a huge unsigned one) lies past every end.
        const auto frame = static_cast<std::int64_t>(pos / kBytesPerFrame);
        moved = frame <= kMaxSeconds * kMixRate && channel->seek(frame);
    }
    return moved || fail(kErrorPosition);
}

bool setPositionSeconds(Handle handle, double seconds) {
    auto& s = enter();
    std::lock_guard<std::mutex> guard(s.mixer.lock);
    detail::Channel* channel = s.mixer.find(handle);
    if (!channel) {
        return fail(kErrorHandle);
    }
    // The bound keeps the frame count far inside 64 bits (and rejects NaN).
    if (!(seconds >= 0 && seconds <= kMaxSeconds)) {
        return fail(kErrorPosition);
    }
    // Rounds to the nearest frame: 0.00002 s is 0.882 of a frame and goes to frame 1, where
    // truncating would give 0.
    return channel->seek(std::llround(seconds * kMixRate)) || fail(kErrorPosition);
}

std::uint64_t position(Handle handle) {
    auto& s = enter();
    std::lock_guard<std::mutex> guard(s.mixer.lock);
    detail::Channel* channel = s.mixer.find(handle);
    if (!channel) {
        fail(kErrorHandle);
        // Zero is a valid position, the start, so a bad handle gives the largest value instead.
        return ~0ull;
    }
    return static_cast<std::uint64_t>(channel->frame()) * kBytesPerFrame;
}

bool playStream(Handle handle, bool flush, unsigned flags) {
    auto& s = enter();
    std::lock_guard<std::mutex> guard(s.mixer.lock);
    detail::Channel* channel = s.mixer.find(handle);
    // A module's handle is refused here just like an unknown one; playModule does the reverse.
    if (!channel || dynamic_cast<detail::StreamChannel*>(channel) == nullptr) {
        return fail(kErrorHandle);
    }
    if (flush) {
        channel->seek(0);
    }
    // Set afresh by each call: resuming a paused looping stream without kSampleLoop ends its
    // looping.
    channel->loop = (flags & kSampleLoop) != 0;
    channel->playing = true;
    return true;
}

bool playModule(Handle handle) {
    auto& s = enter();
    std::lock_guard<std::mutex> guard(s.mixer.lock);
    detail::Channel* channel = s.mixer.find(handle);
    if (!channel || dynamic_cast<detail::ModuleChannel*>(channel) == nullptr) {
        return fail(kErrorHandle);
    }
    // Leaves `loop` alone, since looping is chosen by the flags given to loadModule.
    channel->playing = true;
    return true;
}

double lengthSeconds(Handle handle) {
    auto& s = enter();
    std::lock_guard<std::mutex> guard(s.mixer.lock);
    detail::Channel* channel = s.mixer.find(handle);
    if (!channel) {
        fail(kErrorHandle);
        // An unknown length is negative too; kErrorHandle tells a bad handle from it.
        return -1.0;
    }
    return channel->length();
}

bool pause(Handle handle) {
    auto& s = enter();
    std::lock_guard<std::mutex> guard(s.mixer.lock);
    detail::Channel* channel = s.mixer.find(handle);
    if (!channel) {
        return fail(kErrorHandle);
    }
    // The channel keeps its frame, so a later play without flush goes on from there.
    channel->playing = false;
    return true;
}

// Must not go through enter, which would clear the very code being asked for; errorReason avoids
// it likewise.
int errorCode() {
    return state().error;
}

std::string errorReason() {
    return state().reason;
}

}  // namespace audio
