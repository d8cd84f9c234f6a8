#include "files/ConfigFileText.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "model/Rounding.h"
#include "model/Windows1252.h"

namespace zq::cfgfile {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

}  // namespace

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
  if (!check.ok())
    throw FileFailure(FailureKind::Unstorable, 0,
                      std::string(what) + " \"" + text + "\" holds " + DescribeNameFault(check) +
                          ", which a configuration file cannot carry");
  Put("\"" + *ToWindows1252(text) + "\"");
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
    throw FileFailure(FailureKind::Overflow, line, "the number " + s.substr(0, n) + " does not fit its field");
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
      throw FileFailure(FailureKind::Overflow, line, "the number " + std::string(t) + " does not fit its field");
    return v != 0;
  }
  throw FileFailure(FailureKind::TypeMismatch, line,
                    "\"" + std::string(t) + "\" is not a True or False value");
}

void ItemReader::SkipLineEnd() {
  if (pos_ < data_.size() && data_[pos_] == '\r') {
    ++pos_;
    if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  } else if (pos_ < data_.size() && data_[pos_] == '\n') {
    ++pos_;
  }
  ++line_;
}

ItemReader::Item ItemReader::Next() {
  while (pos_ < data_.size() && (IsBlank(data_[pos_]) || IsLineEnd(data_[pos_]))) {
    if (IsLineEnd(data_[pos_])) SkipLineEnd();
    else ++pos_;
  }
  if (pos_ >= data_.size()) throw FileFailure(FailureKind::EndOfText, line_, "the file ends too early");
  Item item;
  item.line = lastLine_ = line_;
  if (data_[pos_] == '"') {
    item.quoted = true;
    const size_t start = ++pos_;
    // To the closing quote, over line ends too (they count as lines).
    while (pos_ < data_.size() && data_[pos_] != '"') {
      if (data_[pos_] == '\n' || (data_[pos_] == '\r' && (pos_ + 1 >= data_.size() || data_[pos_ + 1] != '\n')))
        ++line_;
      ++pos_;
    }
    item.text = FromWindows1252(data_.substr(start, pos_ - start));
    if (pos_ < data_.size()) ++pos_;
    // Whatever stands between the closing quote and the end of the item is dropped.
    while (pos_ < data_.size() && data_[pos_] != ',' && !IsLineEnd(data_[pos_])) ++pos_;
  } else {
    const size_t start = pos_;
    while (pos_ < data_.size() && data_[pos_] != ',' && !IsLineEnd(data_[pos_])) ++pos_;
    item.text = FromWindows1252(Trim(data_.substr(start, pos_ - start)));
  }
  if (pos_ < data_.size()) {
    if (data_[pos_] == ',') ++pos_;
    else SkipLineEnd();
  }
  return item;
}

std::string ItemReader::LineRead(int* line) {
  if (pos_ >= data_.size()) throw FileFailure(FailureKind::EndOfText, line_, "the file ends too early");
  if (line) *line = line_;
  lastLine_ = line_;
  const size_t start = pos_;
  while (pos_ < data_.size() && !IsLineEnd(data_[pos_])) ++pos_;
  std::string text = FromWindows1252(data_.substr(start, pos_ - start));
  if (pos_ < data_.size()) SkipLineEnd();
  return text;
}

double ItemReader::NumberOf(const Item& item) {
  double v = 0;
  bool overflow = false;
  if (!ParseNumber(item.text, v, overflow)) {
    if (item.text.empty())
      throw FileFailure(FailureKind::TypeMismatch, item.line, "an empty item stands where a number is due");
    throw FileFailure(FailureKind::TypeMismatch, item.line, "\"" + item.text + "\" is not a number");
  }
  if (overflow)
    throw FileFailure(FailureKind::Overflow, item.line, "the number " + item.text + " does not fit its field");
  return v;
}

double ItemReader::Number() { return NumberOf(Next()); }

float ItemReader::Single() {
  const Item item = Next();
  const double v = NumberOf(item);
  if (std::fabs(v) > std::numeric_limits<float>::max())
    throw FileFailure(FailureKind::Overflow, item.line, "the number " + item.text + " does not fit its field");
  return static_cast<float>(v);
}

long long ItemReader::Whole(long long min, long long max) {
  const Item item = Next();
  const double v = RoundHalfEven(NumberOf(item));
  if (!(v >= static_cast<double>(min) && v <= static_cast<double>(max)))
    throw FileFailure(FailureKind::Overflow, item.line, "the number " + item.text + " does not fit its field");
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
      throw FileFailure(FailureKind::Overflow, item.line, "the number " + item.text + " does not fit its field");
    return v != 0;
  }
  throw FileFailure(FailureKind::TypeMismatch, item.line, "\"" + item.text + "\" is not a True or False value");
}

std::string ItemReader::Text() { return Next().text; }

std::string Describe(const FileFailure& failure) {
  if (failure.Line() > 0) return "Line " + std::to_string(failure.Line()) + ": " + failure.what();
  return failure.what();
}

}  // namespace zq::cfgfile
