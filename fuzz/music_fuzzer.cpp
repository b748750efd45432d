// Fuzzes the music loading on arbitrary bytes as the music player opens a file: a stream first,
// a tracker module when that fails; then a seek and a little playing on the offline output.
// Nothing may read outside the file, hang, or take work out of proportion to it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "memory_file.h"
#include "platform/audio/audio.h"
#include "platform/audio/config.h"
#include "platform/audio/offline.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startHeadless();
    audio::Config output;
    output.output = audio::Output::Offline;
    audio::configure(output);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::MemoryFile file("music");
    file.write(data, size);
    const std::string path = file.path();
    if (!audio::init(audio::kDefaultDevice, audio::kMixRate, 0)) {
        std::abort();
    }
    static std::int16_t mixed[2 * 4096];
    if (audio::Handle stream = audio::createStream(path, 0, 0, audio::kStreamExactPosition)) {
        audio::setPosition(stream, 4 * 4410);  // a tenth of a second in
        audio::playStream(stream, false, audio::kSampleLoop);
        audio::mix(mixed, 4096);
    } else if (audio::Handle module = audio::loadModule(
                   path, 0, 0, audio::kModuleCalcLen | audio::kModuleLoop | audio::kModuleRamps)) {
        audio::setPosition(module, audio::modulePositionSeconds(1));
        audio::playModule(module);
        audio::mix(mixed, 4096);
    }
    audio::free();
    return 0;
}
