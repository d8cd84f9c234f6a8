#include "files/ConfigFileText.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <memory>
#include <optional>

#include "model/Rounding.h"
#include "model/Windows1252.h"

namespace zq::cfgfile {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
const char kHex[] = "0123456789ABCDEF";
// How much the reader pulls from a file at a time.
constexpr size_t kChunk = 64 * 1024;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Length of the longest prefix of `s` in the number syntax (0: none).
size_t NumberPrefix(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  size_t end = i;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < s.size() && IsDigit(s[j])) ++j, ++expDigits;
    if (expDigits > 0) end = j;
  }
  return end;
}

// strtod in the "C" locale: the program's own locale may use a decimal comma.
double StrtodC(const std::string& text, bool& overflow) {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  errno = 0;
  double v = strtod_l(text.c_str(), nullptr, c);
  overflow = errno == ERANGE && std::isinf(v);
  return v;
}

// Lowers the last significant digit of a %G mantissa by one ("1.79769313486232E+308"
// -> "...31"), for a value whose rounding went past the largest double.
std::string TowardZero(std::string text) {
  const size_t e = text.find('E');
  size_t i = (e == std::string::npos ? text.size() : e);
  while (i > 0) {
    --i;
    if (IsDigit(text[i])) {
      if (text[i] > '0') {
        --text[i];
        return text;
      }
      text[i] = '9';  // borrow
    }
  }
  return text;
}

// Length of the UTF-8 sequence at `s[i]` (1 for a byte that starts none).
size_t Utf8Length(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

void AppendHex(std::string& out, unsigned value) {
  out += "\\x";
  out += kHex[(value >> 4) & 15];
  out += kHex[value & 15];
}

// The start of a line, as a message quotes it.
std::string QuotedBytes(std::string_view bytes) {
  return Quoted(FromWindows1252(bytes.substr(0, kQuotedChars + 1)));
}

}  // namespace

std::string Shown(std::string_view utf8) {
  std::string out;
  size_t chars = 0;
  for (size_t i = 0; i < utf8.size(); ++chars) {
    if (chars == kQuotedChars) {
      out += "\xE2\x80\xA6";  // …
      break;
    }
    const size_t n = Utf8Length(utf8, i);
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (n == 1 && ((b < 0x20 && b != '\t') || b >= 0x7F)) {
      AppendHex(out, b);  // a control character, or a byte that is no UTF-8
    } else if (n == 2 && b == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
      AppendHex(out, static_cast<unsigned char>(utf8[i + 1]));  // U+0080 to U+009F
    } else {
      out.append(utf8.substr(i, n));
    }
    i += n;
  }
  return out;
}

std::string Quoted(std::string_view utf8) { return "\"" + Shown(utf8) + "\""; }

FileFailure NumberTooBig(int line, std::string_view text) {
  return FileFailure(FailureKind::Overflow, line, "the number " + Shown(text) + " does not fit its field");
}

// ---- written forms ----------------------------------------------------------

std::string FormatNumber(double value, int digits) {
  if (!std::isfinite(value))
    throw FileFailure(FailureKind::Unstorable, 0, "a value is not a finite number");
  if (value == 0) return "0";  // also -0
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
  std::string s(buf, res.ptr);
  for (char& c : s)
    if (c == 'e') c = 'E';
  bool overflow = false;
  StrtodC(s, overflow);
  if (overflow) s = TowardZero(s);
  // No zero before the point: 0.4 -> .4, -0.25 -> -.25.
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

void ItemWriter::Put(const std::string& item) {
  if (lineHasItem_) out_ += ',';
  out_ += item;
  lineHasItem_ = true;
}

void ItemWriter::Bare(const std::string& text) { Put(text); }
void ItemWriter::Text(const std::string& text, const char* what) {
  const NameCheck check = CheckName(text);
  const std::optional<std::string> bytes = check.ok() ? ToWindows1252(text) : std::nullopt;
  std::string fault;
  if (!bytes) fault = DescribeNameFault(check);
  else if (text.find('\0') != std::string::npos) fault = "a NUL character";  // no text file holds one
  // Counted as the file holds it, one byte a character, as the reader counts it.
  else if (bytes->size() > kLongestName) fault = "more than " + std::to_string(kLongestName) + " characters";
  if (!fault.empty())
    throw FileFailure(FailureKind::Unstorable, 0,
                      std::string(what) + " " + Quoted(text) + " holds " + fault +
                          ", which a configuration file cannot carry");
  Put("\"" + *bytes + "\"");
}
void ItemWriter::Bool(bool value) { Put(value ? "#TRUE#" : "#FALSE#"); }
void ItemWriter::Int(long long value) { Put(std::to_string(value)); }

void ItemWriter::EndLine() {
  out_ += "\r\n";
  lineHasItem_ = false;
}

void ItemWriter::EndWithComma() {
  out_ += ',';
  lineHasItem_ = false;
}

// ---- reading ------------------------------------------------------------------

bool ParseNumber(std::string_view text, double& value, bool& overflow) {
  overflow = false;
  if (text.empty() || NumberPrefix(text) != text.size()) return false;
  value = StrtodC(std::string(text), overflow);
  if (overflow) value = 0;
  return true;
}

double LeadingNumber(std::string_view text, int line) {
  std::string s;
  for (char c : text)
    if (!IsBlank(c) && !IsLineEnd(c)) s += c;
  const size_t n = NumberPrefix(s);
  if (n == 0) return 0;
  bool overflow = false;
  const double v = StrtodC(s.substr(0, n), overflow);
  if (overflow)
    throw NumberTooBig(line, s.substr(0, n));
  return v;
}

bool TextToBool(std::string_view text, int line) {
  const std::string_view t = Trim(text);
  auto same = [&](std::string_view w) {
    if (t.size() != w.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(t[i])) != w[i]) return false;
    return true;
  };
  if (same("#true#") || same("true")) return true;
  if (same("#false#") || same("false")) return false;
  double v = 0;
  bool overflow = false;
  if (ParseNumber(t, v, overflow)) {
    if (overflow)
      throw NumberTooBig(line, t);
    return v != 0;
  }
  throw FileFailure(FailureKind::TypeMismatch, line, Quoted(t) + " is not a True or False value");
}

bool ItemReader::Pull(size_t& scan) {
  if (!source_) return false;
  // What lies before pos_ has been read. It goes once it outweighs what is
  // kept, so each byte moves at most once however little a pull brings.
  if (pos_ > 0 && pos_ >= buf_.size() - pos_) {
    buf_.erase(0, pos_);
    scan -= pos_;
    pos_ = 0;
  }
  // The source writes into a chunk of its own: the buffer grows by what came,
  // and nothing is cleared before it is written.
  if (!chunk_) chunk_.reset(new char[kChunk]);
  const size_t got = source_(chunk_.get(), kChunk);
  buf_.append(chunk_.get(), got);
  view_ = buf_;
  if (got == 0) source_ = nullptr;
  return got > 0;
}

void ItemReader::EnterLine() {
  if (lineChecked_) return;
  size_t end = pos_;
  if (!started_) {
    started_ = true;
    while (view_.size() < 2 && Pull(end)) {
    }
    if (view_.substr(0, 2) == "\xFF\xFE" || view_.substr(0, 2) == "\xFE\xFF")
      throw FileFailure(FailureKind::NotConfigFile, 1, "the file holds UTF-16 text, not a configuration file");
  }
  // The line's end, and the byte after a CR (an LF that belongs to it).
  for (;;) {
    while (end < view_.size() && !IsLineEnd(view_[end]) && end - pos_ <= kLongestLine) ++end;
    if (end - pos_ > kLongestLine)
      throw FileFailure(FailureKind::TooLong, line_,
                        "the line is longer than any line of a configuration file (" + std::to_string(kLongestLine) +
                            " characters): " + QuotedBytes(view_.substr(pos_)));
    if (end < view_.size() && (view_[end] == '\n' || end + 1 < view_.size())) break;
    if (!Pull(end)) break;
  }
  lineEnd_ = end;
  const std::string_view line = view_.substr(pos_, end - pos_);
  if (line.find('\0') != std::string_view::npos)
    throw FileFailure(FailureKind::NotConfigFile, line_,
                      "the line holds a NUL byte, so this is not a configuration file: " + QuotedBytes(line));
  lineChecked_ = true;
}

void ItemReader::SkipLineEnd() {
  if (pos_ < view_.size() && view_[pos_] == '\r') {
    ++pos_;
    if (pos_ < view_.size() && view_[pos_] == '\n') ++pos_;
  } else if (pos_ < view_.size() && view_[pos_] == '\n') {
    ++pos_;
  }
  ++line_;
  lineChecked_ = false;
}

bool ItemReader::AtEnd() {
  EnterLine();
  return pos_ >= view_.size();
}

void ItemReader::SkipBlankLines() {
  // Whole lines of blanks at hand, each within the longest line: nothing in
  // them for EnterLine to refuse. A line that runs past the bytes at hand is
  // left to it.
  for (;;) {
    size_t end = pos_;
    while (end < view_.size() && IsBlank(view_[end]) && end - pos_ <= kLongestLine) ++end;
    if (end - pos_ > kLongestLine || end >= view_.size()) return;
    if (view_[end] == '\n') {
      pos_ = end + 1;
    } else if (view_[end] == '\r' && end + 1 < view_.size()) {
      pos_ = end + (view_[end + 1] == '\n' ? 2 : 1);
    } else {
      return;
    }
    ++line_;
  }
}

ItemReader::Item ItemReader::Next() {
  // Blanks and line ends before the item.
  for (;;) {
    EnterLine();
    while (pos_ < lineEnd_ && IsBlank(view_[pos_])) ++pos_;
    if (pos_ < lineEnd_) break;
    if (pos_ >= view_.size()) throw FileFailure(FailureKind::EndOfText, line_, "the file ends too early");
    SkipLineEnd();
    SkipBlankLines();
  }
  Item item;
  item.line = lastLine_ = line_;
  if (view_[pos_] == '"') {
    item.quoted = true;
    // To the closing quote, over line ends too (they count as lines).
    std::string raw;
    size_t from = ++pos_;
    auto take = [&] {
      raw.append(view_.substr(from, pos_ - from));
      if (raw.size() > kLongestName)
        throw FileFailure(FailureKind::TooLong, item.line,
                          "the text is longer than any name of a configuration file (" +
                              std::to_string(kLongestName) + " characters): " + QuotedBytes(raw));
    };
    for (;;) {
      while (pos_ < lineEnd_ && view_[pos_] != '"') ++pos_;
      if (pos_ < lineEnd_ || pos_ >= view_.size()) break;
      take();
      from = pos_;
      SkipLineEnd();
      take();  // the line end belongs to the text
      EnterLine();
      from = pos_;
    }
    take();
    item.text = FromWindows1252(raw);
    if (pos_ < view_.size()) ++pos_;
    // Whatever stands between the closing quote and the end of the item is dropped.
    while (pos_ < lineEnd_ && view_[pos_] != ',') ++pos_;
  } else {
    const size_t start = pos_;
    while (pos_ < lineEnd_ && view_[pos_] != ',') ++pos_;
    item.text = FromWindows1252(Trim(view_.substr(start, pos_ - start)));
  }
  if (pos_ < view_.size()) {
    if (view_[pos_] == ',') ++pos_;
    else SkipLineEnd();
  }
  return item;
}

std::string ItemReader::LineRead(int* line) {
  EnterLine();
  if (pos_ >= view_.size()) throw FileFailure(FailureKind::EndOfText, line_, "the file ends too early");
  if (line) *line = line_;
  lastLine_ = line_;
  const std::string text = FromWindows1252(view_.substr(pos_, lineEnd_ - pos_));
  pos_ = lineEnd_;
  if (pos_ < view_.size()) SkipLineEnd();
  return text;
}

double ItemReader::NumberOf(const Item& item) {
  double v = 0;
  bool overflow = false;
  if (!ParseNumber(item.text, v, overflow)) {
    if (item.text.empty())
      throw FileFailure(FailureKind::TypeMismatch, item.line, "an empty item stands where a number is due");
    throw FileFailure(FailureKind::TypeMismatch, item.line, Quoted(item.text) + " is not a number");
  }
  if (overflow)
    throw NumberTooBig(item.line, item.text);
  return v;
}

double ItemReader::Number() { return NumberOf(Next()); }

float ItemReader::Single() {
  const Item item = Next();
  const double v = NumberOf(item);
  if (std::fabs(v) > std::numeric_limits<float>::max())
    throw NumberTooBig(item.line, item.text);
  return static_cast<float>(v);
}

long long ItemReader::Whole(long long min, long long max) {
  const Item item = Next();
  const double v = RoundHalfEven(NumberOf(item));
  if (!(v >= static_cast<double>(min) && v <= static_cast<double>(max)))
    throw NumberTooBig(item.line, item.text);
  return static_cast<long long>(v);
}

bool ItemReader::Bool() {
  const Item item = Next();
  if (item.text == "#TRUE#") return true;
  if (item.text == "#FALSE#") return false;
  double v = 0;
  bool overflow = false;
  if (!item.quoted && ParseNumber(item.text, v, overflow)) {
    if (overflow)
      throw NumberTooBig(item.line, item.text);
    return v != 0;
  }
  throw FileFailure(FailureKind::TypeMismatch, item.line, Quoted(item.text) + " is not a True or False value");
}

std::string ItemReader::Text() { return Next().text; }

std::string Describe(const FileFailure& failure) {
  if (failure.Line() > 0) return "Line " + std::to_string(failure.Line()) + ": " + failure.Description();
  return failure.Description();
}

}  // namespace zq::cfgfile
