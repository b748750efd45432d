#pragma once
// Decimal numbers of JSON's grammar into doubles, the same in every build (no locale, no
// from_chars for floating point, which not every standard library has).
//
//   double value = decimalToDouble("-12.5e3");   // -12500

#include <string_view>

// The value of a number that follows JSON's grammar: exact when the digits and the power of ten
// allow (up to 15 significant digits and 10^±22), within an ulp otherwise; beyond the range of
// double, ±infinity or ±0.
double decimalToDouble(std::string_view text);
