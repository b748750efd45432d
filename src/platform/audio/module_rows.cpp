#include "platform/audio/module_rows.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>

#include "platform/os/files.h"

namespace audio {

namespace {

// Larger than any module a production plays.
constexpr std::size_t kMaxModuleBytes = std::size_t{256} << 20;

}  // namespace

bool readModuleRows(const std::string& path, ModuleRows& rows, std::string& why) {
    rows = ModuleRows{};
    std::string bytes;
    if (!os::readFile(path, bytes, kMaxModuleBytes)) {
        why = os::lastFileError().empty() ? "too large for a module" : os::lastFileError();
        return false;
    }
    int error = 0;
    const char* words = nullptr;
    openmpt_module* module = openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, &error, &words, nullptr);
    if (!module) {
        why = std::string("libopenmpt: ") + (words ? words : "not a module it reads");
        openmpt_free_string(words);
        return false;
    }
    openmpt_free_string(words);
    openmpt_module_set_repeat_count(module, 0);
    rows.lengthSeconds = openmpt_module_get_duration_seconds(module);
    const int orders = openmpt_module_get_num_orders(module);
    const int patterns = openmpt_module_get_num_patterns(module);
    int total = 0;
    for (int order = 0; order < orders; ++order) {
        const int pattern = openmpt_module_get_order_pattern(module, order);
        if (pattern >= 0 && pattern < patterns) {
            total += openmpt_module_get_pattern_num_rows(module, pattern);
        }
    }
    if (total > kMaxModuleRows) {
        openmpt_module_destroy(module);
        why = "more than " + std::to_string(kMaxModuleRows) + " rows";
        return false;
    }
    // A row the song never reaches (after a pattern break, in an order a jump skips) leaves
    // the position on the row the seek before put it, which is another. Rows reached are put in
    // playing order, each at its first time.
    for (int order = 0; order < orders; ++order) {
        const int pattern = openmpt_module_get_order_pattern(module, order);
        if (pattern < 0 || pattern >= patterns) {
            continue;  // the order list's separators and end marks
        }
        const int count = openmpt_module_get_pattern_num_rows(module, pattern);
        for (int row = 0; row < count; ++row) {
            const double seconds = openmpt_module_set_position_order_row(module, order, row);
            if (openmpt_module_get_current_order(module) == order &&
                openmpt_module_get_current_row(module) == row && seconds < rows.lengthSeconds) {
                rows.rows.push_back({seconds, order, pattern, row});
            }
        }
    }
    openmpt_module_destroy(module);
    std::stable_sort(rows.rows.begin(), rows.rows.end(),
                     [](const ModuleRow& a, const ModuleRow& b) { return a.seconds < b.seconds; });
    return true;
}

}  // namespace audio
