#include "stop_request.h"

#include <csignal>

#include <atomic>
#include <initializer_list>

namespace {

// The one piece of mutable state shared with a signal handler: a handler may only touch a
// lock-free atomic, so the request is recorded here and acted on by the threads that run.
std::atomic<int> requested{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void recordStop(int signal) {
    int none = 0;
    if (!requested.compare_exchange_strong(none, signal)) {
        // Asked twice: the user does not want to wait for the clean-up.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = recordStop;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

int stopSignal() {
    return requested.load();
}

const char* stopSignalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}
