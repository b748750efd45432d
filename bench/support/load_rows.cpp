/*
 * Guards a load benchmark before its work and turns the result into counters afterwards; an absent
 * peer, an empty path or a negative count ends in a skip message and no figure.
 */
#include "support/load_rows.h"

namespace bench {

bool readyToLoad(benchmark::State& state, const std::string& path, const std::string& missingPeer) {
    if (!missingPeer.empty()) {
        state.SkipWithError(missingPeer.c_str());
        return false;
    }
    if (path.empty()) {
        state.SkipWithError("the generated scene could not be written");
        return false;
    }
    return true;
}

void reportLoad(benchmark::State& state, long bytes, const char* what, long count, double target) {
    if (count < 0) {
        state.SkipWithError("the reader failed");
        return;
    }
    // `bytes` is the size of one load, hence the product.
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters[what] = static_cast<double>(count);
    if (target > 0) {
        state.counters["at_least"] = target;
    }
}

}  // namespace bench
