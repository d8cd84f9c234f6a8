#include "model/Rounding.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace zq {

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double lower = std::floor(value);
  const double diff = value - lower;  // exact for doubles: both share the exponent range
  if (diff < 0.5) return lower;
  if (diff > 0.5) return lower + 1.0;
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

int32_t RoundToLong(double value) {
  const double r = RoundHalfEven(value);
  if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
    throw std::out_of_range("value does not fit a 32-bit whole number");
  return static_cast<int32_t>(r);
}

double RoundDecimals(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  // Fixed-point text of the exact binary value is correctly rounded (halves to
  // even) and independent of the locale; reading it back gives the nearest double.
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (res.ec != std::errc()) return value;
  double out = value;
  std::from_chars(buf, res.ptr, out);
  return out;
}

double LimitValue(double value, double lowest, double highest) {
  if (std::isfinite(value)) {
    char buf[40];
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    double back = value;
    if (written.ec == std::errc() && std::from_chars(buf, written.ptr, back).ec == std::errc()) value = back;
  }
  if (value < lowest) return lowest;
  if (value > highest) return highest;
  return value;
}

}  // namespace zq
