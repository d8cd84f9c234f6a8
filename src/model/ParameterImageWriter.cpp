#include "model/ParameterImageWriter.h"

#include <cmath>
#include <cstdio>

#include "model/FieldCodec.h"

namespace zq::image_detail {

std::string ValueText(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

bool ImageWriter::InRange(double v, double lo, double hi, const std::string& field, double shown) {
  if (std::isfinite(v) && v >= lo && v <= hi && v == std::floor(v)) return true;
  Misfit(field, ValueText(shown));
  return false;
}

void ImageWriter::Put16(int off, int32_t v) {
  uint8_t hi = 0, lo = 0;
  IntToBytes(v, hi, lo);
  image_.at(static_cast<size_t>(off)) = hi;
  image_.at(static_cast<size_t>(off) + 1) = lo;
}

void ImageWriter::Byte(int off, double v, const std::string& field, double shown) {
  if (InRange(v, 0, 255, field, shown)) image_.at(static_cast<size_t>(off)) = static_cast<uint8_t>(v);
}

void ImageWriter::Word(int off, double v, const std::string& field, double shown) {
  if (InRange(v, 0, 65535, field, shown)) Put16(off, static_cast<int32_t>(v));
}

void ImageWriter::Bits16(int off, double v, const std::string& field, double shown) {
  if (InRange(v, -32768, 65535, field, shown)) Put16(off, static_cast<int32_t>(v));
}

void ImageWriter::Signed16(int off, double v, const std::string& field, double shown) {
  if (!InRange(v, -32768, 32767, field, shown)) return;
  uint8_t hi = 0, lo = 0;
  SignedString16(static_cast<int32_t>(v), hi, lo);
  image_.at(static_cast<size_t>(off)) = hi;
  image_.at(static_cast<size_t>(off) + 1) = lo;
}

void ImageWriter::Packed(int off, double v, const std::string& field) {
  uint8_t e = 0, m1 = 0, m2 = 0, m3 = 0;
  try {
    PackFloat(v, e, m1, m2, m3);
  } catch (const FieldRangeError&) {
    Misfit(field, ValueText(v));
    return;
  }
  const size_t o = static_cast<size_t>(off);
  image_.at(o) = e;
  image_.at(o + 1) = m1;
  image_.at(o + 2) = m2;
  image_.at(o + 3) = m3;
}

void ImageWriter::Text(int off, const std::string& text, size_t len, const std::string& field) {
  for (char ch : text) {
    if (static_cast<unsigned char>(ch) >= 0x80) {
      // A character of several bytes would arrive as other characters.
      Misfit(field, "\"" + text + "\"");
      return;
    }
  }
  const std::vector<uint8_t> bytes = Text13Bytes(text.size() > len ? text.substr(0, len) : text);
  for (size_t i = 0; i < len; ++i) image_.at(static_cast<size_t>(off) + i) = bytes.at(i);
}

void ImageWriter::Misfit(const std::string& field, const std::string& value) {
  // A field that travels twice (the motor in use) is reported once.
  for (const auto& m : misfits_)
    if (m.field == field) return;
  misfits_.push_back({field, value});
}

ImageBuildResult ImageWriter::Finish() {
  ImageBuildResult r;
  r.misfits = misfits_;
  if (misfits_.empty()) {
    r.image = image_;
    StoreByteSum(r.image);
  }
  return r;
}

void PutAddress(ImageWriter& w, int off, const std::string& address) {
  if (address.empty()) {
    w.Raw(off, '0');
    return;
  }
  const auto c = static_cast<unsigned char>(address[0]);
  if (c >= 0x80) {
    w.Misfit("RS485Address", "\"" + address + "\"");
    return;
  }
  w.Raw(off, c);
}

}  // namespace zq::image_detail
