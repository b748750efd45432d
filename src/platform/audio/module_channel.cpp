#include "platform/audio/module_channel.h"

#include <libopenmpt/libopenmpt.h>

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/audio/offline.h"

namespace audio::detail {

namespace {
constexpr int kRenderFrames = 1024;
}

ModuleChannel::~ModuleChannel() {
    if (module) {
        openmpt_module_destroy(module);
    }
}

int ModuleChannel::open(const std::vector<char>& data, unsigned flags) {
    int error = 0;
    module = openmpt_module_create_from_memory2(data.data(), data.size(), openmpt_log_func_silent,
                                                nullptr, openmpt_error_func_ignore, nullptr, &error,
                                                nullptr, nullptr);
    if (!module) {
        return kErrorFileForm;
    }
    loop = (flags & kModuleLoop) != 0;
    openmpt_module_set_repeat_count(module, loop ? -1 : 0);
    // Ramps as the module's format does them by default; none without the flag.
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_VOLUMERAMPING_STRENGTH,
                                    (flags & kModuleRamps) ? -1 : 0);
    rendered.resize(2 * kRenderFrames);
    return kOk;
}

double ModuleChannel::duration() const {
    return openmpt_module_get_duration_seconds(module);
}

bool ModuleChannel::seek(std::int64_t frame) {
    const double seconds = static_cast<double>(frame) / kMixRate;
    if (frame < 0 || seconds > duration()) {
        return false;
    }
    const double landed = openmpt_module_set_position_seconds(module, seconds);
    outFrame = std::llround(landed * kMixRate);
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
