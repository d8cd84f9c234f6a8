#pragma once
// The KOB11 input noise-filter register: prescaler p (3..10) and count n
// (0..255) of the filter clock; register = (p - 3) * 256 + n, reaching
// F = K * 800 / (n * p + 2) kHz. Every caller passes K = 50.
#include <cstdint>

#include "model/AppState.h"

namespace zq {

constexpr int32_t kNoiseFilterClock = 50;  // K
constexpr int32_t kMinPrescaler = 3;
constexpr int32_t kMaxPrescaler = 10;

// Count for prescaler p reaching f kHz, rounded half to even; 0 when f < 0.
int32_t NoiseFilterCount(int32_t k, int32_t p, int32_t f);

// Register for prescaler p reaching f kHz, rounded half to even; 0 when f < 0.
int32_t EncodeNoiseFilter(int32_t k, int32_t p, int32_t f);

// Frequency (kHz) of a register read with prescaler p, rounded to 2 decimals.
double DecodeNoiseFilter(int32_t k, int32_t p, int32_t reg);

// As DecodeNoiseFilter with K = 50, as the image decoder uses it.
double NoiseFilterFromUpload(int32_t p, int32_t reg);

// The register whose frequency is nearest f kHz over p = 3..10; on equal
// distance the larger p wins. `prescaler` receives the chosen p.
// f = 0 throws std::domain_error.
int32_t FindNoiseFilterSetting(int32_t f, int32_t& prescaler);

// The same, leaving the chosen p in app.NoiseFilterPrescaler.
int32_t FindNoiseFilterSetting(AppState& app, int32_t f);

}  // namespace zq
