// The web build has no audio device yet (Web Audio comes with the page): the offline output
// and the unavailable one work as everywhere.
#include "platform/audio/output.h"

namespace audio::detail {

namespace {

class NoDevice : public OutputBackend {
  public:
    int open(Mixer&, std::string& why) override {
        why = "this build has no audio device";
        return kErrorDriver;
    }
    void start() override {}
};

}  // namespace

std::unique_ptr<OutputBackend> makeDeviceOutput(const Config&) {
    return std::make_unique<NoDevice>();
}

}  // namespace audio::detail
