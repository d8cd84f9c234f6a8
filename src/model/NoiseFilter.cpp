/*
 * Converts between a noise filter frequency and the register that holds a prescaler and a count,
 * and searches the prescalers for the closest match. The search encodes each candidate and decodes
 * it again, so the rounding of the count is part of the distance it compares.
 */
#include "model/NoiseFilter.h"

#include <cmath>
#include <stdexcept>

#include "model/Rounding.h"

namespace zq {

int32_t NoiseFilterCount(int32_t k, int32_t p, int32_t f) {
  if (f < 0) return 0;
  if (f == 0) throw std::domain_error("noise filter frequency 0");
  return RoundToLong((k * 800.0 / f - 2) / p);
}

int32_t EncodeNoiseFilter(int32_t k, int32_t p, int32_t f) {
  if (f < 0) return 0;
  if (f == 0) throw std::domain_error("noise filter frequency 0");
  return RoundToLong((k * 800.0 / f - 2) / p + (p - 3) * 256.0);
}

double DecodeNoiseFilter(int32_t k, int32_t p, int32_t reg) {
  return RoundDecimals(k * 800.0 / (static_cast<double>(reg - (p - 3) * 256) * p + 2), 2);
}

double NoiseFilterFromUpload(int32_t p, int32_t reg) {
  return RoundDecimals(50.0 / (static_cast<double>(reg - (p - 3) * 256) * p + 2) * 800, 2);
}

// For f = 500, p = 3 with count 26 and p = 6 with count 13 both give 40000 / 80 = 500 exactly. The
// later one wins, so the result is 3 * 256 + 13 = 781.
int32_t FindNoiseFilterSetting(int32_t f, int32_t& prescaler) {
  if (f == 0) throw std::domain_error("noise filter frequency 0");
  int32_t best = 0;
  double bestDistance = 0;
  for (int32_t p = kMinPrescaler; p <= kMaxPrescaler; ++p) {
    // Below about 100 kHz a small prescaler's count no longer fits its byte;
    // the largest count (255) is then that prescaler's nearest setting.
    const int32_t reg = NoiseFilterCount(kNoiseFilterClock, p, f) < 256
                            ? EncodeNoiseFilter(kNoiseFilterClock, p, f)
                            : (p - 3) * 256 + 255;
    const double distance = std::fabs(f - DecodeNoiseFilter(kNoiseFilterClock, p, reg));
    // The first prescaler is taken unconditionally, because bestDistance holds no real distance
    // yet.
    if (p == kMinPrescaler || distance <= bestDistance) {
      bestDistance = distance;
      best = reg;
      prescaler = p;
    }
  }
  return best;
}

int32_t FindNoiseFilterSetting(AppState& app, int32_t f) {
  int32_t p = app.NoiseFilterPrescaler;
  const int32_t reg = FindNoiseFilterSetting(f, p);
  app.NoiseFilterPrescaler = p;
  return reg;
}

}  // namespace zq
