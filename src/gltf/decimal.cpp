/*
 * Turns the text of a decimal number into a double. The digits are gathered into a whole-number
 * mantissa with a separate power of ten, and the size of both then picks the arithmetic: exact
 * table entries for common numbers, pow for the rest, and plain infinity or zero at the far ends.
 * Reading stops at the first character that does not fit, and nothing reports it, so the syntax
 * has to be checked elsewhere.
 */
#include "gltf/decimal.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Indexed by the exponent. The table ends at 1e22 because that is the last power of ten a double
// holds exactly (5^22 < 2^53).
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Powers of ten that a 64-bit mantissa holds exactly (5^27 < 2^64), for the up to 19 digits that
// exporters write ("0.12345678901234567").
constexpr long double kExactLongPowers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                            1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                            1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L,
                                            1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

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
        // 19 digits always fit in 64 bits. Leading zeros are not counted: "0.00123" gives mantissa
        // 123 and exponent -5.
        if (digits < 19) {
            if (mantissa != 0 || c != '0') {
                ++digits;
            }
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            exponent -= fraction ? 1 : 0;
        } else if (!fraction) {
            // A dropped digit before the point still makes the number ten times larger; one after
            // the point changes nothing here.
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
            // Stops growing at six digits, at most 999999, so a long run of exponent digits cannot
            // overflow.
            if (power < 100000) {
                power = power * 10 + (text[at] - '0');
            }
        }
        exponent += down ? -power : power;
    }
    double value;
    // Tested first, so that "0e999" is 0 and not infinity.
    if (mantissa == 0) {
        value = 0.0;
    } else if (mantissa < (std::uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
        // Both factors are exact doubles: one rounding, the correct result.
        const double m = static_cast<double>(mantissa);
        // "1.5" is 15 / 10. Negative exponents divide, since 0.1 and its like have no exact
        // double.
        value = exponent >= 0 ? m * kExactPowers[exponent] : m / kExactPowers[-exponent];
    } else if (exponent >= -27 && exponent <= 27) {
        // Exact factors in long double, one rounding there and one to double: within an ulp,
        // without the cost of pow.
        const long double m = static_cast<long double>(mantissa);
        const long double power = kExactLongPowers[exponent >= 0 ? exponent : -exponent];
        value = static_cast<double>(exponent >= 0 ? m * power : m / power);
    } else if (exponent > 330) {
        // The mantissa is at least 1, so the value is beyond the largest double, about 1.8e308.
        value = std::numeric_limits<double>::infinity();
    } else if (exponent < -360) {
        // Even a mantissa of 19 digits stays below 1e-341 here, far under the smallest double.
        value = 0.0;
    } else {
        value = static_cast<double>(static_cast<long double>(mantissa) *
                                    std::pow(10.0L, static_cast<long double>(exponent)));
    }
    // The sign goes on last, so "-0" keeps its negative zero.
    return negative ? -value : value;
}
