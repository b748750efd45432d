#pragma once
// Private: the library's one state, shared by its files.

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/audio/config.h"
#include "platform/audio/mixer.h"
#include "platform/audio/output.h"

namespace audio::detail {

struct State {
    ~State() {
        if (modulePreparation.joinable()) {
            modulePreparation.join();
        }
    }

    Config config;
    Mixer mixer;
    std::unique_ptr<OutputBackend> output;  // null until init succeeds
    int error = kOk;
    std::string reason;  // why the last call failed, when there is more to say than the code
    std::uint64_t calls = 0;
    std::thread modulePreparation;  // prepareModules' thread, joined by the first module load
    bool modulesPrepared = false;
};

State& state();

}  // namespace audio::detail
