// Names in Windows-1252: every byte comes back as itself, and the check tells
// which character a file or the drive cannot carry.
#include <gtest/gtest.h>

#include <string>

#include "model/Windows1252.h"

namespace zq {
namespace {

TEST(Windows1252, EveryByteReadsAndWritesBackAsItself) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string text = FromWindows1252(byte);
    EXPECT_EQ(ToWindows1252(text), byte) << b;
    EXPECT_EQ(Windows1252Char(static_cast<uint8_t>(b)), text) << b;
  }
  EXPECT_EQ(FromWindows1252("\x80\x8A\x92\x99\x9F\xA0\xE9\xFF"),
            "\xE2\x82\xAC\xC5\xA0\xE2\x80\x99\xE2\x84\xA2\xC5\xB8\xC2\xA0\xC3\xA9\xC3\xBF");
}

TEST(Windows1252, CharactersOutsideTheCodePageHaveNoBytes) {
  for (const char* text : {"\xCE\xA9", "\xE2\x82\xAD", "\xF0\x9F\x99\x82", "\xC4\x80", "\xFF", "\xC3"})
    EXPECT_FALSE(ToWindows1252(text).has_value()) << text;
}

TEST(Windows1252, NameCheckNamesTheFirstCharacterAtFault) {
  struct Case {
    const char* name;
    NameFault fault;
    const char* character;
  };
  const Case cases[] = {
      {"Caf\xC3\xA9 \xE2\x82\xAC" "5 \xE2\x80\x93 ^'", NameFault::None, ""},
      {"", NameFault::None, ""},
      {"a\"b", NameFault::DoubleQuote, "\""},
      {"a\rb", NameFault::LineBreak, "\r"},
      {"a\nb\"", NameFault::LineBreak, "\n"},
      {"x \xCE\xA9 \"", NameFault::OutsideCodePage, "\xCE\xA9"},
      {"x \xE9", NameFault::OutsideCodePage, "\\xE9"},  // a Windows-1252 byte, but no UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NameCheck check = CheckName(c.name);
    EXPECT_EQ(check.fault, c.fault);
    EXPECT_EQ(check.character, c.character);
  }
}

}  // namespace
}  // namespace zq
