/*
 * Builds I/O points from a few numbers and compares two of them field by field inside gtest
 * expectations. In and Out differ only in their second value, 0 or 1.
 */
#pragma once
// Configurable I/O points as the tests write them, and a comparison that
// names both points when they differ.
#include <gtest/gtest.h>

#include <cstdint>

#include "model/DriveConfig.h"

namespace zq::test {

// In(5) gives {3, 0, 1, 5}. The casts are needed because braces refuse to narrow an int; they keep
// its low 8 bits.
inline FlexIOPoint In(int cls, int state = 3, int priority = 1) {
  return {uint8_t(state), 0, uint8_t(priority), uint8_t(cls)};
}
inline FlexIOPoint Out(int cls, int state = 3, int priority = 1) {
  return {uint8_t(state), 1, uint8_t(priority), uint8_t(cls)};
}

inline ::testing::AssertionResult SameIO(const FlexIOPoint& a, const FlexIOPoint& b) {
  if (a.State == b.State && a.InputOrOutput == b.InputOrOutput && a.Priority == b.Priority &&
      a.IOFunction == b.IOFunction)
    return ::testing::AssertionSuccess();
  // Cast to int, since a uint8_t would print as a character.
  return ::testing::AssertionFailure() << "(" << int(a.State) << "," << int(a.InputOrOutput) << "," << int(a.Priority)
                                       << "," << int(a.IOFunction) << ") is not (" << int(b.State) << ","
                                       << int(b.InputOrOutput) << "," << int(b.Priority) << "," << int(b.IOFunction)
                                       << ")";
}

}  // namespace zq::test
