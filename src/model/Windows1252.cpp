/*
 * Turns names from UTF-8 into Windows-1252 bytes and back by way of Unicode code points, and finds
 * the first character that cannot be carried. ToWindows1252 and CheckName share NextCodePoint and
 * ByteOf, so they agree on what the code page holds. The way back sends each byte through
 * CodePointOf and AppendUtf8, with one table serving both directions.
 */
#include "model/Windows1252.h"

#include <cstdio>

namespace zq {
namespace {

// Code points of bytes 80..9F; the undefined five keep their own code.
const uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

uint32_t CodePointOf(uint8_t b) {
  return b >= 0x80 && b <= 0x9F ? kHighControls[b - 0x80] : b;
}

// Code points 80..9F are looked up, not passed straight through: U+0081 finds its own entry, while
// U+0080 has none, since byte 80 is the euro sign. U+20AC matches index 0 and gives 0x80.
std::optional<uint8_t> ByteOf(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<uint8_t>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == cp) return static_cast<uint8_t>(0x80 + i);
  return std::nullopt;
}

// Three bytes are the longest form written, enough for the table's code points; one above FFFF
// must not be passed. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Next code point of a UTF-8 text and its length in bytes; nullopt (length 1)
// for a byte that starts no valid sequence.
std::optional<uint32_t> NextCodePoint(std::string_view s, size_t i, size_t& len) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  len = 1;
  if (c < 0x80) return c;
  size_t n = 0;
  uint32_t cp = 0;
  if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
  // Tested before the loop, which would otherwise read past the end of a cut-off sequence.
  if (n == 0 || i + n > s.size()) return std::nullopt;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Rejects overlong forms, surrogates and values past the Unicode range: E0 80 80 has the right
  // shape but decodes to 0, below the minimum 0x800.
  const uint32_t minimum = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  len = n;
  return cp;
}

}  // namespace

std::optional<std::string> ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    size_t len = 1;
    const std::optional<uint32_t> cp = NextCodePoint(utf8, i, len);
    // One undecodable character fails the whole text, as does one without a byte, so no shortened
    // name comes back.
    if (!cp) return std::nullopt;
    const std::optional<uint8_t> b = ByteOf(*cp);
    if (!b) return std::nullopt;
    out += static_cast<char>(*b);
    i += len;
  }
  return out;
}

std::string Windows1252Char(uint8_t byte) {
  std::string out;
  AppendUtf8(out, CodePointOf(byte));
  return out;
}

std::string FromWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, CodePointOf(static_cast<uint8_t>(c)));
  return out;
}

NameCheck CheckName(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    size_t len = 1;
    const std::optional<uint32_t> cp = NextCodePoint(utf8, i, len);
    if (!cp) {
      char hex[8];
      // The raw byte would make the message itself invalid UTF-8, so it is spelt out: byte FF
      // gives the four characters \xFF.
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(utf8[i]));
      return {NameFault::OutsideCodePage, hex};
    }
    const std::string character(utf8.substr(i, len));
    // Quotes and line breaks have bytes in the code page, so ByteOf alone would let them pass.
    if (*cp == '"') return {NameFault::DoubleQuote, character};
    if (*cp == '\r' || *cp == '\n') return {NameFault::LineBreak, character};
    if (!ByteOf(*cp)) return {NameFault::OutsideCodePage, character};
    i += len;
  }
  return {};
}

std::string DescribeNameFault(const NameCheck& check) {
  switch (check.fault) {
    case NameFault::None: return std::string();
    case NameFault::DoubleQuote: return "a double quote (\")";
    case NameFault::LineBreak: return "a line break";
    case NameFault::OutsideCodePage:
      return "the character \"" + check.character + "\", which the Windows-1252 character set does not hold";
  }
  return std::string();
}

}  // namespace zq
