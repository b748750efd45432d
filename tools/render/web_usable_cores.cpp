// The web has no affinity mask: the runtime's own count (1 without threads).
#include "usable_cores.h"

#include <algorithm>
#include <thread>

int usableCores() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}
