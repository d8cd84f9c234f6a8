// The record comparer the form tests rely on: it names every field, once.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/ConfigDefaults.h"
#include "support/record_fields.h"

namespace zq::test {
namespace {

template <class T>
void Bump(T& v) {
  if constexpr (std::is_same_v<T, std::string>) v += "x";
  else if constexpr (std::is_same_v<T, bool>) v = !v;
  else v = static_cast<T>(v + 1);
}

int FieldCount() {
  DriveConfig r;
  int n = 0;
  VisitRecordFields(r, r, [&](const std::string&, auto&, auto&) { ++n; });
  return n;
}

// A change of any one field is reported under that field's name and no other.
TEST(RecordFields, EachFieldIsComparedUnderItsOwnName) {
  AppState app;
  InitVars(app);
  const DriveConfig base = app.doc.Configs[5];
  std::set<std::string> names;
  const int count = FieldCount();
  for (int i = 0; i < count; ++i) {
    DriveConfig changed = base;
    std::string name;
    int k = 0;
    VisitRecordFields(changed, changed, [&](const std::string& n, auto& x, auto&) {
      if (k++ != i) return;
      name = n;
      Bump(x);
    });
    EXPECT_TRUE(names.insert(name).second) << name << " listed twice";
    const std::vector<std::string> d = RecordDifferences(base, changed);
    ASSERT_EQ(d.size(), 1u) << name;
    EXPECT_EQ(d[0].substr(0, name.size() + 1), name + ":");
  }
}

// A field added to the records must be added to the comparer: the sizes of
// the records are those the field list was written for.
TEST(RecordFields, TheListMatchesTheRecordLayout) {
  EXPECT_EQ(sizeof(MotorParams), 200u) << "a field of MotorParams is missing from model/RecordFields.h";
  EXPECT_EQ(sizeof(CustomMotorParams), 104u) << "a field of CustomMotorParams is missing from model/RecordFields.h";
  EXPECT_EQ(sizeof(FlexIOPoint), 4u) << "a field of FlexIOPoint is missing from model/RecordFields.h";
  EXPECT_EQ(sizeof(DriveConfig), 736u) << "a field of DriveConfig is missing from model/RecordFields.h";
  EXPECT_EQ(FieldCount(), 74 + 16 + 13 + 5 * 4);
}

TEST(RecordFields, AFailureNamesTheRecordTheFieldAndBothValues) {
  std::array<DriveConfig, 16> a{}, b{};
  b[3].Custom.Volts = 55.5;
  a[3].Custom.Volts = 56;
  b[7].ConfigName = "belt";
  const ::testing::AssertionResult r = SameRecords(a, b);
  ASSERT_FALSE(r);
  EXPECT_STREQ(r.message(), "Configs[3].Custom.Volts: 56 -> 55.5\nConfigs[7].ConfigName: \"\" -> \"belt\"\n");
  EXPECT_TRUE(SameRecords(a, a));
}

}  // namespace
}  // namespace zq::test
