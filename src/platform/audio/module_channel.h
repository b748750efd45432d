#pragma once
// Private: a tracker module rendered by libopenmpt at 44100 Hz stereo.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/channel.h"

struct openmpt_module;

namespace audio::detail {

// libopenmpt computes its tables at the first module it is given, read or not: a few bytes that
// are no module make it do so.
void prepareModuleTables();

class ModuleChannel : public Channel {
  public:
    ~ModuleChannel() override;
    // kOk, or kErrorFileForm when libopenmpt does not read the data (its words in `why`).
    int open(const std::vector<char>& data, unsigned flags, std::string& why);

    int mixInto(float* out, int frames) override;
    // Exactly at that frame, with the notes that sound there (also those begun rows earlier).
    bool seek(std::int64_t frame) override;
    bool seekOrderRow(int order, int row);
    std::int64_t frame() const override { return outFrame; }
    double duration() const;
    double length() const override { return duration(); }

  private:
    double rowStartAtOrBefore(double seconds);

    openmpt_module* module = nullptr;
    std::int64_t outFrame = 0;
    std::vector<float> rendered;
};

}  // namespace audio::detail
