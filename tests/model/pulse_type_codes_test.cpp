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

// What OK stores: the entry's code, except that a value the list cannot show
// stays while its entry is still the one chosen.
TEST(PulseTypeCodes, StoredForTheEntryChosen) {
  struct Case {
    int entry, filledEntry;
    int32_t filledValue, stored;
  };
  for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 0, 0, 1}, Case{2, 1, 1, 2}, Case{3, 0, 0, 2}, Case{-1, 0, 0, 2},
                        Case{0, 0, 5, 5}, Case{0, 0, 3, 3}, Case{1, 0, 5, 1}, Case{2, 0, -1, 2}, Case{0, 0, -1, -1}})
    EXPECT_EQ(PulseTypeToStore(c.entry, c.filledEntry, c.filledValue), c.stored)
        << c.entry << " " << c.filledEntry << " " << c.filledValue;
}

}  // namespace
}  // namespace zq
