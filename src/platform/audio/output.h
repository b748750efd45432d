#pragma once
// Private: where the mix goes. One backend per file: the device (sdl_output.cpp on the desktop,
// web_output.cpp on the web); nothing at all for the offline output, and an output that never
// opens (output.cpp).

#include <memory>
#include <string>

#include "platform/audio/config.h"
#include "platform/audio/mixer.h"

namespace audio::detail {

class OutputBackend {
  public:
    virtual ~OutputBackend() = default;
    // kOk, or the error code of init with the reason in `why`.
    virtual int open(Mixer& mixer, std::string& why) = 0;
    // The mix is heard from now on.
    virtual void start() = 0;
};

// The output for the configuration (Automatic resolved).
std::unique_ptr<OutputBackend> makeOutput(const Config& config);
std::unique_ptr<OutputBackend> makeDeviceOutput(const Config& config);

}  // namespace audio::detail
