// prepareModules on the web: the page has no threads, and the first module does the work itself.
#include "platform/audio/audio.h"

namespace audio {

void prepareModules() {}

}  // namespace audio
