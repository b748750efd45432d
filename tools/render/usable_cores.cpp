/*
 * Counts the cores in the affinity mask, or asks the standard library, which may answer 0, if the
 * mask cannot be read.
 */
#include "usable_cores.h"

#include <sched.h>

#include <thread>

int usableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return CPU_COUNT(&set);
    }
    return static_cast<int>(std::thread::hardware_concurrency());
}
