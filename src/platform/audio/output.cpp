/*
 * Chooses the audio backend for a configuration and supplies the two that use no device: one whose
 * opening succeeds without touching the mixer, and one whose opening always fails with a reason.
 */
#include "platform/audio/output.h"

#include "platform/os/platform.h"

namespace audio::detail {

namespace {

// Offline: nothing to open; the mixer is pulled through offline.h.
class OfflineOutput : public OutputBackend {
  public:
    int open(Mixer&, std::string&) override { return kOk; }
    void start() override {}
};

class UnavailableOutput : public OutputBackend {
  public:
    int open(Mixer&, std::string& why) override {
        why = "the audio output is configured as unavailable";
        return kErrorDriver;
    }
    void start() override {}
};

}  // namespace

std::unique_ptr<OutputBackend> makeOutput(const Config& config) {
    audio::Output kind = config.output;
    if (kind == audio::Output::Automatic) {
        // The headless setting counts only for Automatic; an explicit Device stays a device even
        // in a headless run.
        kind = os::config().headless ? audio::Output::Offline : audio::Output::Device;
    }
    switch (kind) {
        case audio::Output::Offline:
            return std::make_unique<OfflineOutput>();
        case audio::Output::Unavailable:
            return std::make_unique<UnavailableOutput>();
        // Automatic was replaced above, so it never arrives here.
        default:
            return makeDeviceOutput(config);
    }
}

}  // namespace audio::detail
