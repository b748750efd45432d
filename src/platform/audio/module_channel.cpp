#include "platform/audio/module_channel.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/audio/offline.h"

namespace audio::detail {

namespace {
constexpr int kRenderFrames = 1024;
// A seek synchronises sample positions but not envelopes, vibrato or volume ramps: it lands
// this far before the target, and what it misses has settled by the time the render gets there.
constexpr double kPrerollSeconds = 1.0;
}  // namespace

void prepareModuleTables() {
    const char notAModule[64] = {};
    openmpt_module* module = openmpt_module_create_from_memory2(
        notAModule, sizeof notAModule, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr);
    if (module) {
        openmpt_module_destroy(module);
    }
}

ModuleChannel::~ModuleChannel() {
    if (module) {
        openmpt_module_destroy(module);
    }
}

int ModuleChannel::open(const std::vector<char>& data, unsigned flags, std::string& why) {
    int error = 0;
    const char* words = nullptr;
    module = openmpt_module_create_from_memory2(data.data(), data.size(), openmpt_log_func_silent,
                                                nullptr, openmpt_error_func_ignore, nullptr, &error,
                                                &words, nullptr);
    if (!module) {
        why = std::string("libopenmpt: ") + (words ? words : "not a module it reads");
        openmpt_free_string(words);
        return kErrorFileForm;
    }
    openmpt_free_string(words);
    loop = (flags & kModuleLoop) != 0;
    openmpt_module_set_repeat_count(module, loop ? -1 : 0);
    // Ramps as the module's format does them by default; none without the flag.
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH,
                                    (flags & kModuleRamps) ? -1 : 0);
    // Seeks bring the notes that already sound to where they would be (see seek).
    openmpt_module_ctl_set_boolean(module, "seek.sync_samples", 1);
    rendered.resize(2 * kRenderFrames);
    // The mixer takes its rate at the first read, and seeks count time at that rate.
    openmpt_module_read_interleaved_float_stereo(module, kMixRate, 0, rendered.data());
    return kOk;
}

double ModuleChannel::duration() const {
    return openmpt_module_get_duration_seconds(module);
}

// libopenmpt's seek by time lands on the first row that starts at or after the time it is
// given. Bisecting between a time that lands at or before `seconds` and `seconds` itself finds
// the start of the row that holds `seconds`. These trial seeks leave the samples alone.
double ModuleChannel::rowStartAtOrBefore(double seconds) {
    constexpr double kFrame = 1.0 / kMixRate;
    const auto landsAtOrBefore = [&](double time) {
        return openmpt_module_set_position_seconds(module, time) <= seconds + kFrame / 2;
    };
    openmpt_module_ctl_set_boolean(module, "seek.sync_samples", 0);
    double below = 0;        // lands at or before `seconds`
    double above = seconds;  // lands after it, unless a row starts right there
    if (landsAtOrBefore(seconds)) {
        below = seconds;
    }
    for (double back = 0.1; below < above && seconds - back > 0; back *= 2) {
        if (landsAtOrBefore(seconds - back)) {
            below = seconds - back;
            break;
        }
        above = seconds - back;
    }
    while (above - below > kFrame / 4) {
        const double middle = (below + above) / 2;
        (landsAtOrBefore(middle) ? below : above) = middle;
    }
    openmpt_module_ctl_set_boolean(module, "seek.sync_samples", 1);
    return openmpt_module_set_position_seconds(module, below);
}

bool ModuleChannel::seek(std::int64_t frame) {
    if (frame < 0 || static_cast<double>(frame) > duration() * kMixRate) {
        return false;
    }
    const double seconds = static_cast<double>(frame) / kMixRate;
    const double rowStart = rowStartAtOrBefore(std::max(0.0, seconds - kPrerollSeconds));
    // From that row's start, render up to the exact frame: the notes of the rows before sound
    // there as they would have at that moment.
    for (std::int64_t left = frame - std::llround(rowStart * kMixRate); left > 0;) {
        const int want = static_cast<int>(std::min<std::int64_t>(left, kRenderFrames));
        const std::size_t got =
            openmpt_module_read_interleaved_float_stereo(module, kMixRate, want, rendered.data());
        if (got == 0) {
            break;
        }
        left -= static_cast<std::int64_t>(got);
    }
    outFrame = frame;
    return true;
}

bool ModuleChannel::seekOrderRow(int order, int row) {
    if (order >= openmpt_module_get_num_orders(module)) {
        return false;
    }
    const double landed = openmpt_module_set_position_order_row(module, order, row);
    outFrame = std::llround(landed * kMixRate);
    return true;
}

int ModuleChannel::mixInto(float* out, int frames) {
    int done = 0;
    while (done < frames) {
        const int want = frames - done < kRenderFrames ? frames - done : kRenderFrames;
        const int got = static_cast<int>(
            openmpt_module_read_interleaved_float_stereo(module, kMixRate, want, rendered.data()));
        for (int i = 0; i < 2 * got; ++i) {
            out[2 * done + i] += rendered[i];
        }
        done += got;
        outFrame += got;
        if (got < want) {
            playing = false;  // the end of a song that does not loop
            break;
        }
    }
    return done;
}

}  // namespace audio::detail
