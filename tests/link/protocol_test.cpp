// The receive ring, the message scanner and the command rules, without a port.
#include <gtest/gtest.h>

#include <vector>

#include "link/BinaryScanner.h"
#include "link/CommandSet.h"

using namespace zq;

namespace {

// Checks the receive path and the command rules on plain bytes and strings. FeedBinary passes each
// read through the ring, sending data bytes to the reply and three-byte messages to their own
// list, while an unfinished message stays in the ring. Ring and reply persist between the reads of
// one case, so a later read can complete a message. The other tests call the reply store, the ring
// and the text helpers directly.
struct ScanCase {
  const char* name;
  std::vector<std::vector<uint8_t>> reads;  // what each receive event brings
  std::vector<uint8_t> reply;               // items that end in ReplyBytes
  std::vector<DriveMessage> messages;
  int leftInRing;
};

// Lets the test framework print a case by its name when it fails, instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const ScanCase& c) { return os << c.name; }

class Scanning : public ::testing::TestWithParam<ScanCase> {};

// 0, 1, ... 199, 0, 1, ...: data bytes whose order shows.
std::vector<uint8_t> Counting(int n, int from = 0) {
  std::vector<uint8_t> v(static_cast<size_t>(n));
  // Values stop at 199, so none is taken for a header such as 201 or 241.
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<uint8_t>((from + i) % 200);
  return v;
}

TEST_P(Scanning, SplitsRepliesFromMessages) {
  const ScanCase& c = GetParam();
  RxRing ring;
  ReplyBytes reply;
  std::vector<DriveMessage> messages;
  // A read may be longer than the 31 bytes the ring holds. The case with 100 bytes passes only if
  // the ring is emptied while it is being fed.
  for (const auto& read : c.reads) FeedBinary(ring, read.data(), read.size(), reply, messages);
  EXPECT_EQ(reply.Items(), c.reply);
  EXPECT_EQ(messages, c.messages);
  EXPECT_EQ(RxBufCount(ring), c.leftInRing);
}

// A header inside a message restarts it: in 255, 10, 255, 10, 40 the first two bytes are dropped
// and the rest forms the message. In 3, 241, 9 the 3 goes to the reply and two bytes wait for a
// third. Header 250 also discards the 3 that follows its message, while 243 lets it through to the
// reply.
INSTANTIATE_TEST_SUITE_P(
    Ring, Scanning,
    ::testing::Values(
        ScanCase{"DataOnly", {{5, 7, 9}}, {5, 7, 9}, {}, 0},
        ScanCase{"PowerUp", {{255, 10, 40}}, {}, {{255, 10, 40}}, 0},
        ScanCase{"DoubledHeaderDropsOne", {{255, 255, 10, 40}}, {}, {{255, 10, 40}}, 0},
        ScanCase{"BrokenMessageDropsTwo", {{255, 10, 255, 10, 40}}, {}, {{255, 10, 40}}, 0},
        ScanCase{"HeaderWaitsForItsData", {{3, 241, 9}}, {3}, {}, 2},
        ScanCase{"HeaderCompletedByNextRead", {{241, 9}, {65, 4}}, {4}, {{241, 9, 65}}, 0},
        ScanCase{"UnknownHeaderEmptiesRing", {{250, 1, 2, 3}}, {}, {{250, 1, 2}}, 0},
        ScanCase{"IgnoredHeaderKeepsWhatFollows", {{243, 1, 2, 3}}, {3}, {{243, 1, 2}}, 0},
        ScanCase{"DataThenFaultWords", {{1, 2, 253, 1, 2, 252, 3, 4}}, {1, 2},
                 {{253, 1, 2}, {252, 3, 4}}, 0},
        ScanCase{"SplitOneByteAtATime", {{255}, {10}, {40}, {7}}, {7}, {{255, 10, 40}}, 0},
        ScanCase{"LongBurstLosesNothing",
                 {std::vector<uint8_t>(100, 17)}, std::vector<uint8_t>(100, 17), {}, 0},
        // Data nobody asked for fills the reply only to its limit; the first
        // bytes keep their places and a message behind them still counts.
        ScanCase{"EndlessDataStopsAtTheReplyLimit",
                 {Counting(ReplyBytes::kMaxItems - 1), Counting(2 * ReplyBytes::kMaxItems), {241, 9, 65}},
                 [] {
                   std::vector<uint8_t> v = Counting(ReplyBytes::kMaxItems - 1);
                   // The first read leaves room for one item, and the second read starts again at
                   // 0, so that 0 is the last one stored.
                   v.push_back(0);
                   return v;
                 }(),
                 {{241, 9, 65}}, 0}),
    [](const ::testing::TestParamInfo<ScanCase>& i) { return std::string(i.param.name); });

TEST(ReplyStore, FullDropsNewcomersUntilRoomIsMade) {
  ReplyBytes reply;
  // Counting starts at 1 and Item is numbered from 1, so item n holds n modulo 200. The ten
  // surplus bytes are dropped.
  for (uint8_t b : Counting(ReplyBytes::kMaxItems + 10, 1)) reply.Add(b);
  ASSERT_EQ(reply.Count(), ReplyBytes::kMaxItems);
  EXPECT_EQ(reply.Item(1), 1);
  EXPECT_EQ(reply.Item(ReplyBytes::kMaxItems), ReplyBytes::kMaxItems % 200);
  // Taking items makes room for as many.
  reply.RemoveFirst(2);
  reply.Add(7);
  reply.Add(8);
  // Two places were freed, so 7 and 8 fit and this 9 is dropped.
  reply.Add(9);
  EXPECT_EQ(reply.Count(), ReplyBytes::kMaxItems);
  EXPECT_EQ(reply.Item(1), 3);
  EXPECT_EQ(reply.Item(ReplyBytes::kMaxItems), 8);
  // A requester's renewal starts afresh.
  reply.Renew();
  reply.Add(5);
  EXPECT_EQ(reply.Items(), std::vector<uint8_t>{5});
}

TEST(RxRing, CountsWrapAndKeepNewestWhenFull) {
  RxRing r;
  EXPECT_EQ(RxBufCount(r), 0);
  EXPECT_EQ(RxBufGetByte(r), 0);  // empty: 0 and nothing moves
  EXPECT_EQ(r.Head, 0);
  std::vector<uint8_t> bytes(40);
  for (int i = 0; i < 40; ++i) bytes[i] = static_cast<uint8_t>(i);
  // 20 in and out moves the indices past the wrap.
  RxBufPutBytes(r, bytes.data(), 20);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(RxBufGetByte(r), i);
  EXPECT_EQ(RxBufCount(r), 0);
  // More than the ring holds: the oldest give way, the count stays right.
  EXPECT_EQ(RxBufPutBytes(r, bytes.data(), 40), 9);
  // Of the 40 bytes put in, 9 gave way and 31 remain, so the oldest one left is the byte with
  // value 9.
  EXPECT_EQ(RxBufCount(r), 31);
  EXPECT_EQ(RxBufPeekByte(r, 1), 9);
  EXPECT_FALSE(RxBufHasHeader(r));
  const uint8_t header = 201;
  // The ring is full, so this byte pushes out the oldest and the count stays at 31.
  RxBufPutBytes(r, &header, 1);
  EXPECT_TRUE(RxBufHasHeader(r));
  EXPECT_EQ(RxBufCount(r), 31);
}

TEST(AddressCharacters, BothWays) {
  // Addresses 1 to 16 map to character code 48 plus the address, and 17 to 32 to 16 plus the
  // address. So 10 gives 58, a colon, and 17 gives 33, an exclamation mark.
  const struct { int address; const char* ch; } table[] = {
      {1, "1"}, {9, "9"}, {10, ":"}, {16, "@"}, {17, "!"}, {31, "/"}, {32, "0"}};
  for (const auto& t : table) {
    EXPECT_EQ(AddressToChar(t.address), t.ch) << t.address;
    EXPECT_EQ(CharToAddress(t.ch), t.address) << t.ch;
  }
  // The fallback is 1, itself a valid address, so a caller cannot tell a bad character from
  // address 1.
  for (const char* outside : {" ", "A", "z", ""}) EXPECT_EQ(CharToAddress(outside), 1) << outside;
}

TEST(AddressPrefixRule, OnlyFirstTwoPositionsCount) {
  // HR, HM or QT exempts a command from the prefix when it starts at the first or second
  // character. In "xxHR" it starts at the third, so the prefix is taken.
  const struct { const char* command; bool prefixed; } table[] = {
      {"HR\r", false}, {"HM\r", false}, {"QT\r", false}, {"xHR\r", false}, {" QT", false},
      {"VE.25\r", true}, {"xxHR\r", true}, {"IV1\r", true}, {"H\r", true}};
  for (const auto& t : table) EXPECT_EQ(TakesAddressPrefix(t.command), t.prefixed) << t.command;
}

TEST(ReplyDecoding, HexWordsAndPartNumbers) {
  EXPECT_EQ(ParseHexWord("000D"), 13);
  EXPECT_EQ(ParseHexWord("0021"), 0x21);
  EXPECT_EQ(ParseHexWord("ffff"), 0xFFFF);
  // One character that is not a hex digit, even a space, voids the whole word; no partial value is
  // returned.
  EXPECT_EQ(ParseHexWord("00Z1"), std::nullopt);
  EXPECT_EQ(ParseHexWord("??"), std::nullopt);
  EXPECT_EQ(ParseHexWord("0 21"), std::nullopt);

  // The first dash from the fifth character on ends the name: here that is the sixth character,
  // leaving KOB17.
  EXPECT_EQ(ListNameOfPartNo("KOB17-C-E-1"), "KOB17");
  EXPECT_EQ(ListNameOfPartNo("DAV-24-S"), "DAV-24");  // a dash before the fifth character is kept
  EXPECT_EQ(ListNameOfPartNo("KEVA5CN"), "KEVA5CN");

  EXPECT_EQ(FirmwareVersionText(7), "1.07");
  EXPECT_EQ(FirmwareVersionText(10), "1.10");
  // The code counts hundredths above 1.00, so 120 carries over into 2.20.
  EXPECT_EQ(FirmwareVersionText(120), "2.20");
  EXPECT_EQ(FirmwareVersionText(0), "1.00");
}

TEST(ConfirmCodeSetting, OnlyFourDigitsCount) {
  EXPECT_EQ(ConfirmCode::Checked("0815"), QByteArray("0815"));
  for (const char* bad : {"", "123", "12345", "12a4", " 123"})
    EXPECT_FALSE(ConfirmCode::Checked(bad).has_value()) << bad;
  // FromSetting falls back to the default for a malformed setting, so the default has to pass the
  // same check.
  EXPECT_TRUE(ConfirmCode::Checked(ConfirmCode::Default()).has_value());
  EXPECT_EQ(ConfirmCode::FromSetting("1234"), QByteArray("1234"));
  EXPECT_EQ(ConfirmCode::FromSetting(""), QByteArray(ConfirmCode::Default()));
  EXPECT_EQ(ConfirmCode::FromSetting("12x4"), QByteArray(ConfirmCode::Default()));
}

}  // namespace
