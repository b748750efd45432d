#include "gltf/decimal.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

double decimalToDouble(std::string_view text) {
    size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (negative) {
        ++at;
    }
    // Up to 19 significant digits; later ones only move the decimal point.
    std::uint64_t mantissa = 0;
    int digits = 0;
    long exponent = 0;
    bool fraction = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.') {
            fraction = true;
            continue;
        }
        if (c < '0' || c > '9') {
            break;
        }
        if (digits < 19) {
            if (mantissa != 0 || c != '0') {
                ++digits;
            }
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            exponent -= fraction ? 1 : 0;
        } else if (!fraction) {
            ++exponent;
        }
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool down = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
            ++at;
        }
        long power = 0;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            if (power < 100000) {
                power = power * 10 + (text[at] - '0');
            }
        }
        exponent += down ? -power : power;
    }
    double value;
    if (mantissa == 0) {
        value = 0.0;
    } else if (mantissa < (std::uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
        // Both factors are exact doubles: one rounding, the correct result.
        const double m = static_cast<double>(mantissa);
        value = exponent >= 0 ? m * kExactPowers[exponent] : m / kExactPowers[-exponent];
    } else if (exponent > 330) {
        value = std::numeric_limits<double>::infinity();
    } else if (exponent < -360) {
        value = 0.0;
    } else {
        value = static_cast<double>(static_cast<long double>(mantissa) *
                                    std::pow(10.0L, static_cast<long double>(exponent)));
    }
    return negative ? -value : value;
}
