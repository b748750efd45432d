// Fuzzes the music loading on arbitrary bytes as the music player opens a file: a stream first,
// a tracker module when that fails; then a seek and a little playing on the offline output.
// Nothing may read outside the file, hang, or take work out of proportion to it.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/audio/audio.h"
#include "platform/audio/config.h"
#include "platform/audio/offline.h"
#include "platform/os/platform.h"

namespace {

int memoryFile = -1;
std::string memoryPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    os::Config config;
    config.headless = true;
    std::string error;
    if (!os::start(config, error)) {
        std::abort();
    }
    audio::Config output;
    output.output = audio::Output::Offline;
    audio::configure(output);
    memoryFile = memfd_create("music", 0);
    if (memoryFile < 0) {
        std::abort();
    }
    memoryPath = "/proc/self/fd/" + std::to_string(memoryFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (ftruncate(memoryFile, 0) != 0 ||
        pwrite(memoryFile, data, size, 0) != static_cast<ssize_t>(size)) {
        std::abort();
    }
    if (!audio::init(audio::kDefaultDevice, audio::kMixRate, 0)) {
        std::abort();
    }
    static std::int16_t mixed[2 * 4096];
    if (audio::Handle stream = audio::createStream(memoryPath, 0, 0, audio::kStreamExactPosition)) {
        audio::setPosition(stream, 4 * 4410);  // a tenth of a second in
        audio::playStream(stream, false, audio::kSampleLoop);
        audio::mix(mixed, 4096);
    } else if (audio::Handle module = audio::loadModule(
                   memoryPath, 0, 0,
                   audio::kModuleCalcLen | audio::kModuleLoop | audio::kModuleRamps)) {
        audio::setPosition(module, audio::modulePositionSeconds(1));
        audio::playModule(module);
        audio::mix(mixed, 4096);
    }
    audio::free();
    return 0;
}
