#include <gtest/gtest.h>

#include "model/DialogCodes.h"

namespace zq {
namespace {

TEST(PulseTypeCodes, EntryShownForARecordValue) {
  struct Case {
    int32_t value;
    int entry;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{5, 0}, Case{-1, 0}})
    EXPECT_EQ(PulseTypeEntry(c.value), c.entry) << c.value;
}

// What OK stores: the code of the entry shown, and a value the list cannot
// show comes back as the entry that showed it.
TEST(PulseTypeCodes, StoredForTheEntryShown) {
  struct Case {
    int entry;
    int32_t stored;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{-1, 2}})
    EXPECT_EQ(PulseTypeToStore(c.entry), c.stored) << c.entry;
  for (int32_t odd : {3, 5, 9, -1}) EXPECT_EQ(PulseTypeToStore(PulseTypeEntry(odd)), 0) << odd;
}

}  // namespace
}  // namespace zq
