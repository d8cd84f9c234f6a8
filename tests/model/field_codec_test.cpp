/*
 * Checks the conversions between record values and the bytes of a parameter image, together with
 * the rounding and text helpers. The Put functions append to a byte vector and refuse a value that
 * does not fit, while ImageCursor reads fields one after another and moves its position past each.
 * Reads must therefore follow the order and width in which the fields were laid down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/FieldCodec.h"
#include "model/Rounding.h"

namespace zq {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case { double in, out; } cases[] = {
      {0.5, 0},   {1.5, 2},   {2.5, 2},   {3.5, 4},    {-0.5, -0},  {-1.5, -2},
      {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {260.5, 260}, {14418.2, 14418}, {-3.7, -4},
      {4194304.5, 4194304}, {0, 0}};
  // Zero and negative zero compare equal, so the sign of a zero result is not checked here.
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
  EXPECT_EQ(RoundToLong(12.5), 12);
  EXPECT_EQ(RoundToLong(-12.5), -12);
  // 3e9 exceeds 2147483647, so the limit is that of a 32-bit integer even on platforms where long
  // is wider.
  EXPECT_THROW(RoundToLong(3e9), std::out_of_range);
  EXPECT_THROW(RoundToLong(NAN), std::out_of_range);
}

TEST(RoundHalfEven, DecimalsOnTheBinaryValue) {
  EXPECT_DOUBLE_EQ(RoundDecimals(40000.0 / 22, 2), 1818.18);
  EXPECT_DOUBLE_EQ(RoundDecimals(40000.0 / 23, 2), 1739.13);
  EXPECT_DOUBLE_EQ(RoundDecimals(0.125, 2), 0.12);   // exact tie: even
  EXPECT_DOUBLE_EQ(RoundDecimals(0.375, 2), 0.38);   // exact tie: even
  // Multiplying by 100 in double arithmetic gives exactly 267.5, which would round to 268 and
  // return 2.68. The expected 2.67 requires rounding on the exact binary value.
  EXPECT_DOUBLE_EQ(RoundDecimals(2.675, 2), 2.67);   // 2.67499999... in binary
  EXPECT_DOUBLE_EQ(RoundDecimals(20000, 2), 20000);
}

TEST(FieldCodec, SixteenAndTwentyFourBitWords) {
  struct Case { int32_t v; bool signedForm; Bytes out; } cases[] = {
      {-2, false, {0xFF, 0xFE}},   {51200, false, {0xC8, 0x00}}, {-1, false, {0xFF, 0xFF}},
      {65535, false, {0xFF, 0xFF}}, {-1, true, {0xFF, 0xFF}},    {-32768, true, {0x80, 0x00}},
      {-240, true, {0xFF, 0x10}},  {32767, true, {0x7F, 0xFF}}};
  for (const auto& c : cases) {
    Bytes b;
    // Both forms write the high byte first, negatives in two's complement: -240 is 65536 - 240 =
    // 65296, or FF 10.
    if (c.signedForm) PutS16(b, c.v); else PutU16(b, c.v);
    EXPECT_EQ(b, c.out) << c.v;
  }
  Bytes b;
  PutU24(b, 0x123456);
  EXPECT_EQ(b, (Bytes{0x12, 0x34, 0x56}));
  // Values outside a field are refused, not wrapped into another value.
  Bytes junk;
  EXPECT_THROW(PutU16(junk, 65536), FieldRangeError);
  EXPECT_THROW(PutU16(junk, -32769), FieldRangeError);
  EXPECT_THROW(PutS16(junk, -65537), FieldRangeError);
  EXPECT_THROW(PutU24(junk, 16777216), FieldRangeError);
  EXPECT_THROW(PutU24(junk, -1), FieldRangeError);
  EXPECT_THROW(PutU8(junk, 256), FieldRangeError);
  // A refused value leaves the buffer untouched, without even a first byte, so the offsets of
  // later fields cannot shift.
  EXPECT_TRUE(junk.empty());
}

TEST(FieldCodec, WordReaders) {
  const Bytes img{0xFF, 0xFE, 0x7F, 0xFF, 0x20, 0x4E, 0x80, 0x00, 0x01, 0x02, 0x03, 0x09};
  // All reads down to the Pos check share this cursor, so their order matters: four words, one
  // 24-bit value and one byte use up the 12 bytes.
  ImageCursor c(img);
  EXPECT_EQ(c.Str2Num16Signed(), -2);
  EXPECT_EQ(c.SignedStr2Num16(), 32767);
  // This reader takes the low byte first: 20 4E is 0x4E20 = 20000, where the other word readers
  // would give 8270.
  EXPECT_EQ(c.KOB11Str2Num16(), 20000);
  EXPECT_EQ(c.SignedStr2Num16(), -32768);
  EXPECT_EQ(c.ReadU24(), 0x010203);
  EXPECT_EQ(c.Str2Num8(), 9);
  EXPECT_EQ(c.Pos(), img.size());
  EXPECT_THROW(c.Str2Num8(), std::out_of_range);
  ImageCursor u(img);
  // The same FF FE that read as -2 above is 65534 without a sign.
  EXPECT_EQ(u.Str2Num16(), 65534);
}

TEST(FieldCodec, PackedFloatBothWays) {
  // The first byte is an exponent e and the other three an unsigned integer m, high byte first;
  // the value is m / 2^e. For 300, e is 14 and m is 0x4B0000 = 4915200, and 4915200 / 16384 = 300.
  // 0.3 has no exact form, so it comes back slightly larger.
  struct Case { double v; Bytes packed; double readBack; } cases[] = {
      {1.0, {0x16, 0x40, 0x00, 0x00}, 1.0},
      {118, {0x10, 0x76, 0x00, 0x00}, 118},
      {300, {0x0E, 0x4B, 0x00, 0x00}, 300},
      {0.3, {0x18, 0x4C, 0xCC, 0xCD}, 0.30000001192092896},
      {0, {0, 0, 0, 0}, 0},
      {5000000, {0x00, 0x4C, 0x4B, 0x40}, 5000000},  // 2^22 or more: e = 0
  };
  for (const auto& c : cases) {
    Bytes b;
    PutPackedFloat(b, c.v);
    EXPECT_EQ(b, c.packed) << c.v;
    ImageCursor cur(c.packed);
    EXPECT_EQ(cur.ReadPackedFloat(), c.readBack) << c.v;
    EXPECT_EQ(cur.Pos(), 4u);
  }
  Bytes junk;
  // The format has no sign, m must stay below 2^24 = 16777216, and 1e-80 would need an exponent
  // too large for one byte.
  EXPECT_THROW(PutPackedFloat(junk, -1.0), FieldRangeError);
  EXPECT_THROW(PutPackedFloat(junk, 16777216.0), FieldRangeError);
  EXPECT_THROW(PutPackedFloat(junk, 1e-80), FieldRangeError);
  EXPECT_THROW(PutPackedFloat(junk, NAN), FieldRangeError);
}

TEST(FieldCodec, ThirteenCharacterText) {
  EXPECT_EQ(Text13Bytes("AB"), (Bytes{'A', 'B', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
  const std::string first13 = "ABCDEFGHIJKLM";
  EXPECT_EQ(Text13Bytes("ABCDEFGHIJKLMNOP"), Bytes(first13.begin(), first13.end()));
  EXPECT_EQ(Text13Bytes(""), Bytes(13, ' '));
  Bytes img;
  PutText13(img, " X");
  ImageCursor c(img);
  // ReadText returns the padding too, so a caller wanting the bare name has to trim it.
  EXPECT_EQ(c.ReadText(13), " X           ");
}

TEST(TextHelpers, NoBadChars) {
  // Control characters, DEL and bytes above it are dropped, as are trailing spaces, but leading
  // spaces stay. One literal is split after \x01 because the B that follows would otherwise be
  // read as another hex digit.
  struct Case { std::string in, out; } cases[] = {
      {"AB\r   ", "AB"}, {"  A", "  A"}, {"A\x01" "B\x7F\xC3", "AB"}, {"   ", ""}, {"A B ~", "A B ~"}};
  for (const auto& c : cases) EXPECT_EQ(NoBadChars(c.in), c.out);
}

TEST(TextHelpers, CollectionToString) {
  const std::vector<uint8_t> four{'0', '0', '1', 'A'};
  const std::vector<int> six{'1', '2', '3', '4', '5', '6'};
  EXPECT_EQ(CollectionToString(four), "001A");
  // The type is spelled out because nullptr gives nothing to deduce it from.
  EXPECT_EQ(CollectionToString<std::vector<int>>(nullptr), "");
  // The start position counts from 1 and the range includes both ends, so (1, 4) asks for
  // positions 1 to 5 and is cut at the end of the collection.
  EXPECT_EQ(CollectionRangeToString(four, 1, 4), "001A");   // position 5 does not exist
  EXPECT_EQ(CollectionRangeToString(six, 1, 4), "12345");   // n + 1 items
  EXPECT_EQ(CollectionRangeToString(six, 5, 4), "56");
  EXPECT_EQ(CollectionRangeToString(std::vector<int>{}, 1, 4), "");
}

TEST(TextHelpers, ParseVersion) {
  // Parts left out are 0, and each part is a whole number, not a decimal fraction: 2.10 has minor
  // 10, not 1.
  struct Case { std::string in; int a, b, c; } cases[] = {
      {"2", 2, 0, 0}, {"2.1", 2, 1, 0}, {"2.1.5", 2, 1, 5}, {"2.10", 2, 10, 0}, {" 3. 7", 3, 7, 0}};
  for (const auto& c : cases) {
    const auto v = ParseVersion(c.in);
    // Stops the test before an empty result is dereferenced below.
    ASSERT_TRUE(v) << c.in;
    EXPECT_EQ(v->Major, c.a);
    EXPECT_EQ(v->Minor, c.b);
    EXPECT_EQ(v->Revision, c.c);
  }
  // A trailing dot, a fourth part or an oversized number rejects the whole text; no partial
  // version is returned.
  for (const char* bad : {"", "x", "2.x", "2.1.", "99999", "1.2.3.4"})
    EXPECT_FALSE(ParseVersion(bad)) << bad;
}

}  // namespace
}  // namespace zq
