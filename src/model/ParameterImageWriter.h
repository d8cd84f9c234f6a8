#pragma once
// Shared by the two image layouts: a writer that puts fields at fixed offsets and
// collects the fields whose values have no place in the image instead of changing
// them, and the stretches of bytes both layouts encode and decode alike.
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
  // `len` characters, padded with blanks; one Windows-1252 byte per character,
  // so a character outside that code page is reported.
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
// Sent as its Windows-1252 byte; reports a character outside that code page.
void PutAddress(ImageWriter& w, int off, const std::string& address);

// Noise-filter divisor round(clock / n) as a whole number 1..max; reports
// NoiseFilter and returns false when there is none.
bool NoiseDivisor(ImageWriter& w, double clockKHz, int32_t n, int32_t max, int32_t& out);

// Inertia-ratio gain and natural frequency of the record at their offsets.
void PutMotorTuning(ImageWriter& w, int offGain, int offFreq, const DriveConfig& r);

// The motor in use: its smoothing travels in bytes 8..11, its lead angle in 24..27.
struct MotorInUse {
  std::string name;  // "Custom" or "Motor", as misfits name it
  int32_t gain = 0;
  int32_t phase = 0;
  int32_t leadRps = 0;
  int32_t leadDeg = 0;
};
MotorInUse InUseMotor(const DriveConfig& r);

// Bytes 3..19: speeds, step filter, option flags, smoothing of the motor in use,
// currents and quick stop.
void PutSpeedsAndCurrents(ImageWriter& w, const DriveConfig& r, const MotorInUse& m);
// Bytes 24..27: lead angle of the motor in use.
void PutLeadAngle(ImageWriter& w, const MotorInUse& m);
// Bytes 28..43: hard stop, analog scaling, ramps, analog range, brake delays.
void PutMotionWords(ImageWriter& w, const DriveConfig& r);
// Bytes 47..59: steps per revolution, address, fixed I/O (a hub drive does not use
// the first five), carried parameter 56, analog filter.
void PutStepsIOAndFilter(ImageWriter& w, const DriveConfig& r, bool hub);
// Bytes 60..65: serial and CANopen settings of the selected drive; the CANopen
// bit rate shares byte 65 on the DAV24. A CANopen drive's node ID must lie in
// its range (MaxNodeID); on other drives the byte carries the record's value.
void PutSerialSettings(ImageWriter& w, const DriveConfig& r, const AppState& st);
// Bytes 66..71 for the drive's internal regeneration resistor.
void PutInternalRegen(ImageWriter& w, int32_t watts, int32_t ohms);
// The custom motor block from `at`: 22 bytes of numbers, then `name`.
void PutCustomMotor(ImageWriter& w, int at, const CustomMotorParams& c, const std::string& name);
// The 22 bytes of numbers of the catalogue motor block from `at`; its name follows.
void PutCatalogueMotorNumbers(ImageWriter& w, int at, const MotorParams& m);

// Decoder helpers.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi);
std::string ReadName(ImageCursor& c);  // 13 bytes, trailing blanks and bad characters removed
ImageDecodeResult Unreadable(const std::string& what);

// Decoding the stretches both layouts share, at the cursor's place.
void ReadSpeedAndOptions(ImageCursor& c, DriveConfig& r);    // bytes 3..11
void ReadCurrentsAndSpeed2(ImageCursor& c, DriveConfig& r);  // bytes 12..19
void ReadMotionWords(ImageCursor& c, DriveConfig& r);        // bytes 28..43
void ReadModesAndPulse(ImageCursor& c, DriveConfig& r, bool fallingEdge);  // bytes 44..46
void ReadStepsAndFixedIO(ImageCursor& c, DriveConfig& r);    // bytes 47..55
// Bytes 56..65; the protocol word keeps the bits of `protocolMask`.
void ReadFilterAndSerial(ImageCursor& c, DriveConfig& r, int32_t protocolMask, int32_t maxNodeID);
// Bytes 72..87; returns the natural frequency.
int32_t ReadTuningAndCarried(ImageCursor& c, DriveConfig& r);
// A motor block: 22 bytes of numbers and the name (R and L are not in it).
void ReadMotorBlock(ImageCursor& c, CustomMotorParams& m);
// The custom motor block and the in-use flag after it.
void ReadCustomMotor(ImageCursor& c, DriveConfig& r);
// The catalogue motor block read from an image into the record: through the
// hooks when it names a motor; without a name the record keeps no name, flag
// or connection of the motor it held before.
void TakeUploadedMotor(ImageDecodeHooks& hooks, const CustomMotorParams& motor, DriveConfig& r);

}  // namespace zq::image_detail
