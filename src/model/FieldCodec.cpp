/*
 * Converts between values and the bytes of a parameter image, and cleans and parses reply text.
 * Each Put function encodes into local bytes through its matching encoder and then appends them,
 * so the order of the calls sets the layout. The ImageCursor readers go the other way: they take
 * their bytes through Next, which advances one shared position, so they must be called in the
 * order of the fields. Numbers that do not fit their encoding throw, while text is cut or padded
 * and a bad version gives an empty result.
 */
#include "model/FieldCodec.h"

#include <cmath>
#include <limits>

#include "model/Rounding.h"

namespace zq {

namespace {
void CheckRange(int32_t value, int32_t lo, int32_t hi, const char* what) {
  if (value < lo || value > hi) throw FieldRangeError(std::string(what) + ": value out of range");
}
}  // namespace

void IntToBytes(int32_t value, uint8_t& high, uint8_t& low) {
  // One range covers signed and unsigned use, so -1 and 65535 both become FF FF and the reader
  // must know which was meant.
  CheckRange(value, -32768, 65535, "16-bit word");
  const uint32_t w = static_cast<uint32_t>(value) & 0xFFFFu;
  high = static_cast<uint8_t>(w >> 8);
  low = static_cast<uint8_t>(w & 0xFF);
}

void SignedString16(int32_t value, uint8_t& high, uint8_t& low) {
  CheckRange(value, -65536, 65535, "signed 16-bit word");
  // Goes lower than IntToBytes: -40000 becomes 25536, bytes 63 C0, and -65536 becomes 0.
  const int32_t w = value < 0 ? value + 65536 : value;
  low = static_cast<uint8_t>(w % 256);
  high = static_cast<uint8_t>(w / 256);
}

void Long24ToBytes(int32_t value, uint8_t& b1, uint8_t& b2, uint8_t& b3) {
  CheckRange(value, 0, 16777215, "24-bit word");
  b1 = static_cast<uint8_t>(value >> 16);
  b2 = static_cast<uint8_t>((value >> 8) & 0xFF);
  b3 = static_cast<uint8_t>(value & 0xFF);
}

void PackFloat(double value, uint8_t& e, uint8_t& m1, uint8_t& m2, uint8_t& m3) {
  if (value == 0) {
    e = m1 = m2 = m3 = 0;
    return;
  }
  // Written as !(value > 0) so that NaN is refused along with the negatives.
  if (!(value > 0) || !std::isfinite(value)) throw FieldRangeError("packed float: value out of range");
  double x = value;
  int exp = 0;
  // Doubles the value until it reaches 2^22, which keeps at least 23 significant bits. For 1.5
  // that takes 22 steps and gives 6291456, so the bytes are 16 60 00 00. Larger values skip the
  // loop and are stored with e = 0, losing their fraction.
  while (x < 4194304.0) {  // 2^22
    x *= 2;
    ++exp;
    // The exponent has a single byte, so a value needing more than 255 doublings cannot be stored.
    if (exp > 255) throw FieldRangeError("packed float: value too small");
  }
  const double m = RoundHalfEven(x);
  // Only a value that was never doubled can fail here, as the loop stops below 2^23.
  if (m > 16777215.0) throw FieldRangeError("packed float: value too large");
  e = static_cast<uint8_t>(exp);
  Long24ToBytes(static_cast<int32_t>(m), m1, m2, m3);
}

std::vector<uint8_t> Text13Bytes(const std::string& text) {
  std::vector<uint8_t> out(kImageTextLength, 0x20);
  for (size_t i = 0; i < kImageTextLength && i < text.size(); ++i)
    out[i] = static_cast<uint8_t>(text[i]);
  return out;
}

void PutU8(std::vector<uint8_t>& out, int32_t value) {
  CheckRange(value, 0, 255, "byte");
  out.push_back(static_cast<uint8_t>(value));
}

void PutU16(std::vector<uint8_t>& out, int32_t value) {
  uint8_t h, l;
  // A value out of range throws here, before the image has grown, so no half-written field is left
  // behind.
  IntToBytes(value, h, l);
  out.push_back(h);
  out.push_back(l);
}

void PutS16(std::vector<uint8_t>& out, int32_t value) {
  uint8_t h, l;
  SignedString16(value, h, l);
  out.push_back(h);
  out.push_back(l);
}

void PutU24(std::vector<uint8_t>& out, int32_t value) {
  uint8_t a, b, c;
  Long24ToBytes(value, a, b, c);
  out.insert(out.end(), {a, b, c});
}

void PutPackedFloat(std::vector<uint8_t>& out, double value) {
  uint8_t e, a, b, c;
  PackFloat(value, e, a, b, c);
  out.insert(out.end(), {e, a, b, c});
}

void PutText13(std::vector<uint8_t>& out, const std::string& text) {
  const auto t = Text13Bytes(text);
  out.insert(out.end(), t.begin(), t.end());
}

uint8_t ImageCursor::Next() {
  // Seek and Skip do not check the position, so a bad one shows up here at the next read. A
  // multi-byte reader that fails midway has already moved past the bytes it got.
  if (pos_ >= size_) throw std::out_of_range("read past the end of the image");
  return data_[pos_++];
}

uint8_t ImageCursor::Str2Num8() { return Next(); }

int32_t ImageCursor::Str2Num16() {
  // The bytes are read in separate statements because C++ does not fix the order of two Next calls
  // within one expression.
  const int32_t b0 = Next();
  const int32_t b1 = Next();
  return b0 * 256 + b1;
}

int32_t ImageCursor::KOB11Str2Num16() {
  const int32_t b0 = Next();
  const int32_t b1 = Next();
  return b0 + b1 * 256;
}

int32_t ImageCursor::Str2Num16Signed() {
  const int32_t v = Str2Num16();
  return v >= 32768 ? v - 65536 : v;
}

int32_t ImageCursor::SignedStr2Num16() { return Str2Num16Signed(); }

int32_t ImageCursor::ReadU24() {
  const int32_t b0 = Next();
  const int32_t b1 = Next();
  const int32_t b2 = Next();
  return (b0 * 256 + b1) * 256 + b2;
}

double ImageCursor::ReadPackedFloat() {
  const int e = Next();
  const int32_t m = ReadU24();
  // Undoes PackFloat: 16 60 00 00 gives 6291456 / 2^22 = 1.5, and four zero bytes give 0.
  return std::ldexp(static_cast<double>(m), -e);
}

std::string ImageCursor::ReadText(size_t n) {
  std::string s;
  s.reserve(n);
  for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(Next()));
  return s;
}

std::string NoBadChars(const std::string& text) {
  std::string s;
  for (char ch : text) {
    // Where char is signed, codes above 127 would be negative; the cast makes the range test work
    // on the byte value.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 32 && c <= 126) s.push_back(ch);
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

namespace {
// A whole number with optional sign and surrounding blanks, within 16 bits.
std::optional<int16_t> ParseWhole(const std::string& part) {
  size_t i = 0, end = part.size();
  while (i < end && part[i] == ' ') ++i;
  while (end > i && part[end - 1] == ' ') --end;
  if (i == end) return std::nullopt;
  bool neg = false;
  if (part[i] == '+' || part[i] == '-') {
    neg = part[i] == '-';
    ++i;
  }
  if (i == end) return std::nullopt;
  long v = 0;
  for (; i < end; ++i) {
    if (part[i] < '0' || part[i] > '9') return std::nullopt;
    v = v * 10 + (part[i] - '0');
    // Stopping here keeps a long row of digits from overflowing v. 32768 itself must pass, since
    // "-32768" is valid; the check after the sign refuses it when positive.
    if (v > 32768) return std::nullopt;
  }
  if (neg) v = -v;
  if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
    return std::nullopt;
  return static_cast<int16_t>(v);
}
}  // namespace

std::optional<Version> ParseVersion(const std::string& text) {
  Version v;
  const size_t d1 = text.find('.');
  std::optional<int16_t> a, b, c;
  if (d1 == std::string::npos) {
    a = ParseWhole(text);
    b = c = 0;
  } else {
    a = ParseWhole(text.substr(0, d1));
    const size_t d2 = text.find('.', d1 + 1);
    if (d2 == std::string::npos) {
      b = ParseWhole(text.substr(d1 + 1));
      c = 0;
    } else {
      b = ParseWhole(text.substr(d1 + 1, d2 - d1 - 1));
      c = ParseWhole(text.substr(d2 + 1));
    }
  }
  if (!a || !b || !c) return std::nullopt;
  v.Major = *a;
  v.Minor = *b;
  v.Revision = *c;
  return v;
}

}  // namespace zq
