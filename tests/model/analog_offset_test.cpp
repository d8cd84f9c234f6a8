/*
 * Checks how a drive's offset reading becomes the millivolts shown in the offset box, for both
 * forms of reply. A serial reply passes through OffsetCountsFromReply to MeasuredOffsetMv, while
 * an Ethernet reply is parsed as text by ParseOffsetReplyText and then held by ClampOffsetMv. Both
 * paths take their limits from MeasuredOffsetRange, chosen by drive family and input range. The
 * tests are tables of independent cases and share no state.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/AnalogOffset.h"

namespace zq {
namespace {

using F = DriveFamilyCode;

TEST(AnalogOffset, BoxLimitByFamily) {
  const struct { F family; int limit; } cases[] = {
      {F::GIR, 5000},   {F::KOB, 5000},    {F::KOBCANopen, 5000}, {F::DAV, 5000},     {F::DAVCANopen, 5000},
      {F::ZVx, 10000},  {F::KEVA5, 10000}, {F::KEVA6, 10000},     {F::KEVA5CN, 10000}, {F::Unknown, 10000}};
  for (const auto& c : cases) EXPECT_EQ(OffsetBoxLimitMv(c.family), c.limit) << static_cast<int>(c.family);
}

// The drive's two bytes -> what the offset box shows, by class and range.
TEST(AnalogOffset, SerialReplyClampedByClassAndRangeThenHalved) {
  // The two bytes are a signed count, high byte first, worth half a millivolt. The clamp acts on
  // counts before the halving: 0x4E21 is 20001, is held to 20000 and shows 10000.
  const struct {
    const char* bytes;
    F family;
    int range;
    double shown;
  } cases[] = {
      {"\xFF\xF6", F::KOB, 0, 0},          // -10 counts: KOB holds 0..10000
      {"\xFF\xF6", F::ZVx, 0, -5},         // +-10 V general drive keeps it
      {"\xFF\xF6", F::ZVx, 1, 0},          // 0..10 V
      {"\x4E\x21", F::ZVx, 1, 10000},      // 20001 -> 20000
      {"\x13\x89", F::ZVx, 2, 2500.5},     // 5001 kept
      {"\x4E\x21", F::ZVx, 2, 5000},       // +-5 V: 10000 at most
      {"\xD8\xEF", F::ZVx, 2, -5000},      // -10001 -> -10000
      {"\xD8\xEF", F::ZVx, 0, -5000.5},    // -10001 kept on +-10 V
      {"\x27\x11", F::ZVx, 3, 5000},       // 10001 on 0..5 V
      {"\x27\x11", F::ZVx, 7, 5000},       // any other index as 0..5 V
      {"\x80\x00", F::ZVx, 0, -10000},     // -32768
      {"\x7F\xFF", F::GIR, 0, 5000},       // GIR as KOB
      {"\x00\x03", F::DAVCANopen, 2, 1.5}, // odd count keeps its half
      {"\xFF\xFD", F::KEVA6, 0, -1.5},     // -3 shows -1.5
  };
  for (const auto& c : cases) {
    // The length is given because replies such as "\x80\x00" hold a zero byte, where a plain C
    // string would end.
    const auto counts = OffsetCountsFromReply(std::string(c.bytes, 2));
    ASSERT_TRUE(counts.has_value());
    EXPECT_DOUBLE_EQ(MeasuredOffsetMv(*counts, MeasuredOffsetRange(c.family, c.range)), c.shown)
        << static_cast<int>(c.family) << " range " << c.range << " counts " << *counts;
  }
}

TEST(AnalogOffset, SerialReplyNeedsTwoBytesAndIgnoresMore) {
  EXPECT_FALSE(OffsetCountsFromReply(std::string()).has_value());
  EXPECT_FALSE(OffsetCountsFromReply(std::string("\x12", 1)).has_value());
  // 0x01 * 256 + 0x02 = 258; the two trailing bytes have no effect.
  EXPECT_EQ(OffsetCountsFromReply(std::string("\x01\x02\xFF\xFF", 4)), 258);
}

TEST(AnalogOffset, EthernetReplyText) {
  // Incomplete covers text with no finished "AV=" line yet, even when an acknowledgement has
  // already brought a CR; Garbled means the line ended but its value is no plain decimal number.
  const struct {
    const char* text;
    OffsetTextState state;
    double value;
  } cases[] = {
      {"AV=123\r", OffsetTextState::Number, 123},
      {"AV=-42.5\r", OffsetTextState::Number, -42.5},
      {"AV= +7 \r", OffsetTextState::Number, 7},
      {"%\rAV=123\r", OffsetTextState::Number, 123},  // an acknowledged AZ first
      {"AV=123", OffsetTextState::Incomplete, 0},      // CR still to come
      {"", OffsetTextState::Incomplete, 0},
      {"%\r", OffsetTextState::Incomplete, 0},
      {"AV=???\r", OffsetTextState::Garbled, 0},
      {"AV=\r", OffsetTextState::Garbled, 0},
      {"AV=12x\r", OffsetTextState::Garbled, 0},
      {"AV=1.2.3\r", OffsetTextState::Garbled, 0},
      {"AV=1e3\r", OffsetTextState::Garbled, 0},
      {"AV=12,5\r", OffsetTextState::Garbled, 0},  // "." is the only decimal point
  };
  for (const auto& c : cases) {
    const OffsetText t = ParseOffsetReplyText(c.text);
    EXPECT_EQ(t.state, c.state) << c.text;
    // A reply that gives no number must leave the value at 0, so this check runs for the failed
    // cases too.
    EXPECT_DOUBLE_EQ(t.value, c.value) << c.text;
  }
}

// These values are already millivolts, so nothing is halved: 7000 on a KOB comes down to 5000, the
// same ceiling its serial counts reach at 10000.
TEST(AnalogOffset, EthernetValueHeldToTheMillivoltRange) {
  EXPECT_DOUBLE_EQ(ClampOffsetMv(123, MeasuredOffsetRange(F::ZVx, 0)), 123);
  EXPECT_DOUBLE_EQ(ClampOffsetMv(-12000, MeasuredOffsetRange(F::ZVx, 0)), -10000);
  EXPECT_DOUBLE_EQ(ClampOffsetMv(-20, MeasuredOffsetRange(F::KOB, 0)), 0);
  EXPECT_DOUBLE_EQ(ClampOffsetMv(7000, MeasuredOffsetRange(F::KOB, 0)), 5000);
  EXPECT_DOUBLE_EQ(ClampOffsetMv(6000, MeasuredOffsetRange(F::ZVx, 2)), 5000);
}

}  // namespace
}  // namespace zq
