#pragma once
// Numbers from files become whole pixels and positions here: truncated toward zero like a plain
// conversion, but a value beyond the 32-bit range (1e30, infinity) saturates at the range's end
// and NaN gives 0, where the plain conversion is undefined behaviour.
//
//   const int x = truncateToInt(left * scale);

#include <cmath>
#include <cstdint>
#include <limits>

inline std::int32_t truncateToInt(double value) {
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= kLowest) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (value >= kHighest) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}
