#pragma once
// Shared by the two image encoders: writes fields at fixed offsets and collects
// the fields whose values have no place in the image instead of changing them.
#include <cstdint>
#include <string>
#include <vector>

#include "model/FieldCodec.h"
#include "model/ParameterImage.h"

namespace zq::image_detail {

// The record's value as shown in a refusal.
std::string ValueText(double v);

class ImageWriter {
 public:
  explicit ImageWriter(int size) : image_(static_cast<size_t>(size), 0) {}

  // One byte, 0..255.
  void Byte(int off, double v, const std::string& field, double shown);
  // Unsigned 16-bit quantity, 0..65535.
  void Word(int off, double v, const std::string& field, double shown);
  // 16 bits the drive takes as they are (carried parameters): -32768..65535.
  void Bits16(int off, double v, const std::string& field, double shown);
  // Signed 16-bit quantity, -32768..32767.
  void Signed16(int off, double v, const std::string& field, double shown);
  // Packed float (motor torque and inertia).
  void Packed(int off, double v, const std::string& field);
  // `len` characters, padded with blanks; one byte per character, so only
  // characters of one byte (ASCII) can be sent.
  void Text(int off, const std::string& text, size_t len, const std::string& field);
  // A byte already known to fit (flag bytes built from booleans).
  void Raw(int off, uint8_t b) { image_.at(static_cast<size_t>(off)) = b; }

  void Misfit(const std::string& field, const std::string& value);

  // The finished image with its sum, or a refusal.
  ImageBuildResult Finish();

 private:
  bool InRange(double v, double lo, double hi, const std::string& field, double shown);
  void Put16(int off, int32_t v);

  ImageBytes image_;
  std::vector<ImageMisfit> misfits_;
};

// Character code sent for the RS-485 address: its first character, "0" when empty.
// Reports a character of more than one byte.
void PutAddress(ImageWriter& w, int off, const std::string& address);

// Noise-filter divisor round(clock / n) as a whole number 1..max; reports
// NoiseFilter and returns false when there is none.
bool NoiseDivisor(ImageWriter& w, double clockKHz, int32_t n, int32_t max, int32_t& out);

// Inertia-ratio gain and natural frequency of the record at their offsets.
void PutMotorTuning(ImageWriter& w, int offGain, int offFreq, const DriveConfig& r);

// Decoder helpers.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi);
std::string ReadName(ImageCursor& c);  // 13 bytes, trailing blanks and bad characters removed
ImageDecodeResult Unreadable(const std::string& what);

}  // namespace zq::image_detail
