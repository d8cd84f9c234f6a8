// Reading the drive's text replies: keys, completion, value texts, numbers
// and the "#0.00" display, as tables of cases.
#include <gtest/gtest.h>

#include "link/ReplyText.h"

using namespace zq;

TEST(ReplyText, CompletionNeedsTheKeyAndACrAfterIt) {
  struct Case {
    QByteArray reply;
    bool complete;
  } cases[] = {
      {"SC=0001\r", true},      {"SC=0001", false},        {"\rSC=0001", false},
      {"xxSC=0\r\n", true},     {"IS=000000001\r", false},  {"", false},
      {"SC=\r", true},          {"S\rC=", false},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyAndCR(c.reply, "SC="), c.complete) << c.reply.toStdString();
}

TEST(ReplyText, ValueTexts) {
  // Up to CR: between the key and the first CR of the whole reply, only when
  // that CR lies after the key.
  EXPECT_EQ(ValueUpToCR("IA=2.50\r", "IA="), QByteArray("2.50"));
  EXPECT_EQ(ValueUpToCR("IA=2.50\r\n", "IA="), QByteArray("2.50"));
  EXPECT_FALSE(ValueUpToCR("\rIA=2.50\r", "IA=").has_value());
  EXPECT_FALSE(ValueUpToCR("IA=2.50", "IA=").has_value());
  EXPECT_FALSE(ValueUpToCR("IV=600\r", "IA=").has_value());
  // By count: the bytes collected minus 4, from right after the key.
  EXPECT_EQ(ValueByCount("IV=600\r", "IV="), QByteArray("600"));
  EXPECT_EQ(ValueByCount("IV=600\r\n", "IV="), QByteArray("600\r"));
  EXPECT_EQ(ValueByCount("IE=-1200\r", "IE="), QByteArray("-1200"));
  // Cut off right after the key: nothing to count, never a negative length.
  EXPECT_EQ(ValueByCount("IV=", "IV="), QByteArray());
  EXPECT_EQ(ValueByCount("I", "IV="), std::nullopt);
  // Characters after the key, fewer when the reply is short.
  EXPECT_EQ(CharsAfterKey("IO=000000111\r", "IO=", 5, 4), QByteArray("0111"));
  EXPECT_EQ(CharsAfterKey("IS=0\r", "IS=", 0, 9), QByteArray("0\r"));
  EXPECT_EQ(CharsAfterKey("nothing", "IS=", 0, 9), QByteArray());
}

TEST(ReplyText, Numbers) {
  struct Hex {
    QByteArray text;
    std::optional<int32_t> value;
  } hex[] = {
      {"0200", 512},          {"FFFF", -1},          {"8000", -32768},  {"7FFF", 32767},
      {"ffff", -1},           {"FFFFFFFF", -1},      {"10000", 65536},  {"0001\r", 1},
      {"", 0},                {"G1", 0},             {"1FFFFFFFF", std::nullopt},
      {"8001", -32767},       {"2000\r", 8192},
  };
  for (const Hex& c : hex) EXPECT_EQ(ReadHex(c.text), c.value) << c.text.toStdString();

  struct Dec {
    QByteArray text;
    double value;
  } dec[] = {{"600", 600}, {"  -2.5\r", -2.5}, {"+3", 3}, {"abc", 0}, {"", 0}, {"1.2.3", 1.2}, {"12AB", 12}};
  for (const Dec& c : dec) EXPECT_DOUBLE_EQ(ReadDecimal(c.text), c.value) << c.text.toStdString();
}

TEST(ReplyText, HashZeroPointZeroZero) {
  struct Case {
    double v;
    bool padded;
    const char* shown;
  } cases[] = {
      {599 / 60.0, true, "  9.98"}, {600 / 60.0, false, "10.00"}, {9.5, true, "  9.50"},
      {10.0, false, "10.00"},       {-2.5, true, "  -2.50"},      {0.5, false, "0.50"},
      {-0.833, false, "-0.83"},     {-0.001, false, "0.00"},      {1234.567, false, "1234.57"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format00Padded(c.v, c.padded), QString::fromLatin1(c.shown)) << c.v;
}
