#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/NoiseFilter.h"
#include "model/Rounding.h"

namespace zq {
namespace {

TEST(NoiseFilter, CountsRegistersAndDecoding) {
  EXPECT_DOUBLE_EQ(DecodeNoiseFilter(50, 3, 0), 20000);
  EXPECT_EQ(EncodeNoiseFilter(50, 4, 2000), 260);  // 260.5 goes to the even neighbour
  EXPECT_EQ(NoiseFilterCount(50, 4, 2000), 4);     // 4.5 -> 4
  EXPECT_EQ(NoiseFilterCount(50, 3, 1800), 7);
  EXPECT_DOUBLE_EQ(DecodeNoiseFilter(50, 10, 1794), 1818.18);
  EXPECT_DOUBLE_EQ(NoiseFilterFromUpload(10, 1794), 1818.18);
  EXPECT_DOUBLE_EQ(NoiseFilterFromUpload(3, 7), 1739.13);
  for (int p = 3; p <= 10; ++p) {
    EXPECT_EQ(NoiseFilterCount(50, p, -5), 0) << p;
    EXPECT_EQ(EncodeNoiseFilter(50, p, -5), 0) << p;
  }
}

TEST(NoiseFilter, SearchWorkedExamplesAndTieRule) {
  struct Case { int32_t f; int32_t reg; int32_t p; double reached; } cases[] = {
      {1800, 7 * 256 + 2, 10, 1818.18},  // p 4, 5 and 10 tie at 18.18: the largest wins
      {2000, 6 * 256 + 2, 9, 2000},      // p 3, 6 and 9 reach 2000 exactly
      {100, 4 * 256 + 57, 7, 99.75},     // p 3 and 7 tie at 0.25
      {4000, 5 * 256 + 1, 8, 4000},      // p 4 and 8 reach 4000 exactly
  };
  for (const auto& c : cases) {
    AppState app;
    const int32_t reg = FindNoiseFilterSetting(app, c.f);
    EXPECT_EQ(reg, c.reg) << c.f;
    EXPECT_EQ(app.NoiseFilterPrescaler, c.p) << c.f;
    EXPECT_NEAR(DecodeNoiseFilter(50, app.NoiseFilterPrescaler, reg), c.reached, 0.005) << c.f;
  }
}

TEST(NoiseFilter, SearchIsTheNearestOverAllSettings) {
  // Brute force over every prescaler and count that fits: the search must find
  // a setting at least as near, for every frequency the dialogs accept.
  for (int32_t f = 100; f <= 4000; f += 7) {
    int32_t p = 0;
    const int32_t reg = FindNoiseFilterSetting(f, p);
    const double got = std::fabs(f - DecodeNoiseFilter(50, p, reg));
    double best = 1e9;
    for (int q = 3; q <= 10; ++q)
      for (int n = 0; n < 256; ++n) best = std::min(best, std::fabs(f - RoundDecimals(40000.0 / (n * q + 2), 2)));
    EXPECT_LE(got, best + 1e-9) << f;
    EXPECT_GE(p, 3);
    EXPECT_LE(p, 10);
    EXPECT_EQ(reg >> 8, p - 3) << f;
  }
}

TEST(NoiseFilter, LowFrequenciesDoNotDependOnEarlierSearches) {
  // Below 100 kHz small prescalers' counts pass 255; the result must not
  // depend on what an earlier search left behind.
  int32_t p1 = 0, p2 = 0;
  const int32_t first = FindNoiseFilterSetting(50, p1);
  FindNoiseFilterSetting(4000, p2);
  int32_t p3 = 0;
  EXPECT_EQ(FindNoiseFilterSetting(50, p3), first);
  EXPECT_EQ(p3, p1);
  EXPECT_LT(first & 255, 256);
  // Lowest reachable frequency for anything below it.
  int32_t p = 0;
  EXPECT_EQ(FindNoiseFilterSetting(5, p), 7 * 256 + 255);
  EXPECT_EQ(p, 10);
  EXPECT_THROW(FindNoiseFilterSetting(0, p), std::domain_error);
}

}  // namespace
}  // namespace zq
