#pragma once
// Rounding as the drive's tables were computed: to nearest, a half going to
// the even neighbour (2.5 -> 2, 3.5 -> 4). Not std::round, which rounds
// halves away from zero.
#include <cstdint>

namespace zq {

// Nearest whole number, halves to even. NaN and infinities come back as they are.
double RoundHalfEven(double value);

// RoundHalfEven as a 32-bit whole number. Throws std::out_of_range when the
// rounded value does not fit (or is not a number).
int32_t RoundToLong(double value);

// The value rounded to `decimals` decimal places, judged on its exact binary
// value with exact halves going to even (1818.181818 -> 1818.18).
double RoundDecimals(double value, int decimals);

// A number limited to lowest..highest as it is after its text form: the value
// is written with 15 significant digits and read back, then below `lowest`
// gives `lowest`, above `highest` gives `highest`. So a quotient that lies a
// hair below a half (57.49999999999999) comes back as the half (57.5), and a
// rounding after it gives what the text shows. NaN comes back as it is.
double LimitValue(double value, double lowest, double highest);

}  // namespace zq
