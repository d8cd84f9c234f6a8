#pragma once
// Names travel to the drive and into configuration files as Windows-1252
// bytes, one byte per character; the records keep them as UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zq {

// The Windows-1252 bytes of a UTF-8 text; nullopt when it holds a character the
// code page has no byte for, or bytes that are not UTF-8. The five bytes the
// code page leaves undefined (81, 8D, 8F, 90, 9D) stand for the control
// characters of the same code, as they do on Windows, so any byte comes back.
std::optional<std::string> ToWindows1252(std::string_view utf8);

// The UTF-8 text of Windows-1252 bytes.
std::string FromWindows1252(std::string_view bytes);

// The UTF-8 text of one Windows-1252 byte.
std::string Windows1252Char(uint8_t byte);

// Why the configuration file or the drive cannot carry a name.
enum class NameFault {
  None,
  DoubleQuote,      // a file keeps names between double quotes, with no escape
  LineBreak,        // a file's line ends would cut the name
  OutsideCodePage,  // no Windows-1252 byte (or not UTF-8 at all)
};

struct NameCheck {
  NameFault fault = NameFault::None;
  std::string character;  // the first character at fault, UTF-8 (bytes that are no UTF-8 as "\xNN")
  bool ok() const { return fault == NameFault::None; }
};

// The first character of a name that a configuration file or the drive cannot carry.
NameCheck CheckName(std::string_view utf8);

// "a double quote", "a line break", "the character "Ω", which the Windows-1252
// character set does not hold": the fault in words, for messages.
std::string DescribeNameFault(const NameCheck& check);

}  // namespace zq
