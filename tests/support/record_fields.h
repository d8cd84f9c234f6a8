#pragma once
// Every field of a configuration record, by name, so a test can say exactly
// which field two records differ in (a comparison through a file's text
// misses fields the file does not carry).
//
//   EXPECT_TRUE(zq::test::SameRecords(before, after));   // all 16 records
//   EXPECT_TRUE(zq::test::SameRecord(a, b));
//
// A failure lists each differing field with both values:
//   Configs[0].Custom.Volts: 55.5 -> 56
//
// The field list is model/RecordFields.h's (VisitRecordFields), checked
// against the record's layout by tests/program/record_fields_test.cpp.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "model/DriveConfig.h"
#include "model/RecordFields.h"

namespace zq::test {

// A field's value as a failure shows it: numbers to the last bit, texts quoted.
template <class T>
std::string FieldText(const T& v) {
  if constexpr (std::is_same_v<T, std::string>) {
    return '"' + v + '"';
  } else if constexpr (std::is_same_v<T, bool>) {
    return v ? "true" : "false";
  } else if constexpr (std::is_floating_point_v<T>) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", static_cast<double>(v));
    return text;
  } else {
    return std::to_string(static_cast<long long>(v));
  }
}

// "Field: old -> new" for each field that differs, in the record's order.
inline std::vector<std::string> RecordDifferences(const DriveConfig& a, const DriveConfig& b,
                                                  const std::string& recordName = std::string()) {
  std::vector<std::string> out;
  VisitRecordFields(a, b, [&](const std::string& name, const auto& x, const auto& y) {
    if (!SameFieldValue(x, y)) out.push_back(recordName + name + ": " + FieldText(x) + " -> " + FieldText(y));
  });
  return out;
}

inline ::testing::AssertionResult SameRecord(const DriveConfig& a, const DriveConfig& b) {
  const std::vector<std::string> d = RecordDifferences(a, b);
  if (d.empty()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  for (const std::string& line : d) failure << line << '\n';
  return failure;
}

template <size_t N>
::testing::AssertionResult SameRecords(const std::array<DriveConfig, N>& a, const std::array<DriveConfig, N>& b) {
  std::vector<std::string> d;
  for (size_t k = 0; k < N; ++k) {
    const std::vector<std::string> one = RecordDifferences(a[k], b[k], "Configs[" + std::to_string(k) + "].");
    d.insert(d.end(), one.begin(), one.end());
  }
  if (d.empty()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  for (const std::string& line : d) failure << line << '\n';
  return failure;
}

}  // namespace zq::test
