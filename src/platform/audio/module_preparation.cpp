// prepareModules on the desktop: a thread of its own, where the machine has a core to spare.
#include <thread>

#include "platform/audio/audio.h"
#include "platform/audio/audio_state.h"
#include "platform/audio/module_channel.h"

namespace audio {

void prepareModules() {
    auto& s = detail::state();
    if (s.modulesPrepared) {
        return;
    }
    s.modulesPrepared = true;
    if (std::thread::hardware_concurrency() > 1) {
        s.modulePreparation = std::thread(detail::prepareModuleTables);
    }
}

}  // namespace audio
