#pragma once
// Encodings of the fields of the drive's parameter image (16-bit words big-endian,
// 24-bit words, the four-byte packed float, 13-character texts), the read
// cursor the image decoders advance, and the text helpers used on drive replies.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zq {

// A value outside the domain of its field encoding. The image encoders let it
// reach their caller so that an un-encodable record is refused before sending.
class FieldRangeError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// ---- encoders -------------------------------------------------------------

// 16-bit word, high byte first; a negative value gives its two's complement
// (-2 -> FF FE). Domain -32768..65535.
void IntToBytes(int32_t value, uint8_t& high, uint8_t& low);

// value + 65536 when negative, else value; split into high/low. Domain -65536..65535.
void SignedString16(int32_t value, uint8_t& high, uint8_t& low);

// 24-bit word, most significant byte first. Domain 0..16777215.
void Long24ToBytes(int32_t value, uint8_t& b1, uint8_t& b2, uint8_t& b3);

// Packed float [e][m23..16][m15..8][m7..0], value = m / 2^e; zero is 00 00 00 00.
// Domain: 0, or positive values whose mantissa fits 24 bits with e <= 255.
void PackFloat(double value, uint8_t& e, uint8_t& m1, uint8_t& m2, uint8_t& m3);

// Number of bytes of an image text field.
constexpr size_t kImageTextLength = 13;

// 13 bytes: the text's first 13 characters, right-padded with blanks.
std::vector<uint8_t> Text13Bytes(const std::string& text);

// Appending forms of the encoders, for building an image in order.
void PutU8(std::vector<uint8_t>& out, int32_t value);   // domain 0..255
void PutU16(std::vector<uint8_t>& out, int32_t value);  // as IntToBytes
void PutS16(std::vector<uint8_t>& out, int32_t value);  // as SignedString16
void PutU24(std::vector<uint8_t>& out, int32_t value);  // as Long24ToBytes
void PutPackedFloat(std::vector<uint8_t>& out, double value);
void PutText13(std::vector<uint8_t>& out, const std::string& text);

// ---- decoders ---------------------------------------------------------------

// Reads the uploaded image field by field. Positions count from 0 (byte 0 is the
// first byte of the image). Each reader reads at the position and advances it
// by the bytes consumed. Reading past the end throws std::out_of_range.
class ImageCursor {
 public:
  ImageCursor(const uint8_t* data, size_t size, size_t pos = 0)
      : data_(data), size_(size), pos_(pos) {}
  explicit ImageCursor(const std::vector<uint8_t>& image, size_t pos = 0)
      : ImageCursor(image.data(), image.size(), pos) {}

  size_t Pos() const { return pos_; }
  void Seek(size_t pos) { pos_ = pos; }
  void Skip(size_t n) { pos_ += n; }

  uint8_t Str2Num8();              // b0
  int32_t Str2Num16();             // b0*256 + b1
  int32_t KOB11Str2Num16();        // b0 + b1*256 (low byte first)
  int32_t Str2Num16Signed();       // b0*256 + b1, -65536 when bit 7 of b0 is set
  int32_t SignedStr2Num16();       // same result as Str2Num16Signed
  int32_t ReadU24();               // (b0*256 + b1)*256 + b2
  double ReadPackedFloat();        // m / 2^e
  std::string ReadText(size_t n);  // n bytes as characters (codes 0..255)

 private:
  uint8_t Next();
  const uint8_t* data_;
  size_t size_;
  size_t pos_;
};

// ---- text helpers -----------------------------------------------------------

// Removes every character outside " ".."~" and then the trailing blanks;
// leading blanks stay.
std::string NoBadChars(const std::string& text);

// The characters of a collection of character codes, item 1 first. A missing
// collection (nullptr) gives "". Codes are taken as bytes (0..255).
template <typename Container>
std::string CollectionToString(const Container* items) {
  std::string s;
  if (!items) return s;
  for (const auto& c : *items) s.push_back(static_cast<char>(static_cast<uint8_t>(c)));
  return s;
}
template <typename Container>
std::string CollectionToString(const Container& items) {
  return CollectionToString(&items);
}

// Characters of items first .. first+n (1-based, both ends included: n + 1
// items), leaving out positions that the collection does not have.
template <typename Container>
std::string CollectionRangeToString(const Container& items, int first, int n) {
  std::string s;
  const long count = static_cast<long>(items.size());
  for (long i = first; i <= static_cast<long>(first) + n; ++i) {
    if (i < 1 || i > count) continue;
    s.push_back(static_cast<char>(static_cast<uint8_t>(items[static_cast<size_t>(i - 1)])));
  }
  return s;
}

struct Version {
  int16_t Major = 0;
  int16_t Minor = 0;
  int16_t Revision = 0;
};

// "2" -> 2.0.0, "2.1" -> 2.1.0, "2.1.5" -> 2.1.5. Each part is a whole number,
// leading and trailing blanks allowed. A part that is not a whole number of
// 16 bits gives nullopt, which the caller reports.
std::optional<Version> ParseVersion(const std::string& text);

}  // namespace zq
