/*
 * Encodes a configuration record into a drive's fixed-layout byte image and decodes such an image
 * back into a record. The Put functions scale each value to whole counts and hand it to an
 * ImageWriter, which stores it at a given offset or notes it as a misfit; the bytes are released
 * by Finish only when no misfit was noted. The Read functions take bytes one after another from a
 * shared cursor, so they must run in layout order and consume exactly their own stretch, or later
 * fields shift. Scale factors and bit positions appear once on each side and must be changed
 * together.
 */
#include "model/ParameterImageWriter.h"

#include <cmath>
#include <cstdio>

#include <algorithm>

#include "model/ControlModeCodec.h"
#include "model/DriveFamilies.h"
#include "model/FieldCodec.h"
#include "model/Rounding.h"
#include "model/Windows1252.h"

namespace zq::image_detail {

// Ten significant digits without trailing zeros, so 2.50 reads "2.5" and 300.0 reads "300".
std::string ValueText(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

// Tests the scaled value `v` but reports `shown`, the number as the record holds it. A fraction is
// refused, not cut off: 123.4 fails the floor test. NaN and infinities fail first, so the integer
// casts in the callers are always defined.
bool ImageWriter::InRange(double v, double lo, double hi, const std::string& field, double shown) {
  if (std::isfinite(v) && v >= lo && v <= hi && v == std::floor(v)) return true;
  Misfit(field, ValueText(shown));
  return false;
}

// Stores the high byte first. It does no range check of its own; callers pass the value through
// InRange beforehand.
void ImageWriter::Put16(int off, int32_t v) {
  uint8_t hi = 0, lo = 0;
  IntToBytes(v, hi, lo);
  image_.at(static_cast<size_t>(off)) = hi;
  image_.at(static_cast<size_t>(off) + 1) = lo;
}

// A refused value leaves the zero the constructor put there. That zero never leaves the writer,
// because the misfit makes Finish withhold the image.
void ImageWriter::Byte(int off, double v, const std::string& field, double shown) {
  if (InRange(v, 0, 255, field, shown)) image_.at(static_cast<size_t>(off)) = static_cast<uint8_t>(v);
}

void ImageWriter::Word(int off, double v, const std::string& field, double shown) {
  if (InRange(v, 0, 65535, field, shown)) Put16(off, static_cast<int32_t>(v));
}

// The range is the union of the signed and unsigned 16-bit ranges, so both -1 and 65535 are
// accepted.
void ImageWriter::Bits16(int off, double v, const std::string& field, double shown) {
  if (InRange(v, -32768, 65535, field, shown)) Put16(off, static_cast<int32_t>(v));
}

// Uses its own encoding instead of Put16. The decoder takes these words with SignedStr2Num16, so a
// field moved between Word and Signed16 needs the matching read changed too.
void ImageWriter::Signed16(int off, double v, const std::string& field, double shown) {
  if (!InRange(v, -32768, 32767, field, shown)) return;
  uint8_t hi = 0, lo = 0;
  SignedString16(static_cast<int32_t>(v), hi, lo);
  image_.at(static_cast<size_t>(off)) = hi;
  image_.at(static_cast<size_t>(off) + 1) = lo;
}

// There is no InRange call because the value need not be whole; PackFloat throws for what it
// cannot encode. The bytes are stored only after it succeeds, so a failure leaves no half-written
// number.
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
  // One Windows-1252 byte per character; a character the code page lacks has none.
  const std::optional<std::string> encoded = ToWindows1252(text);
  if (!encoded) {
    Misfit(field, "\"" + text + "\"");
    return;
  }
  // Cutting after the conversion makes `len` count characters, since each is one byte by now; a
  // cut in UTF-8 could split one. A longer text is shortened without a misfit. Text13Bytes must
  // return at least `len` bytes, or `at` throws.
  const std::vector<uint8_t> bytes = Text13Bytes(encoded->size() > len ? encoded->substr(0, len) : *encoded);
  for (size_t i = 0; i < len; ++i) image_.at(static_cast<size_t>(off) + i) = bytes.at(i);
}

void ImageWriter::Misfit(const std::string& field, const std::string& value) {
  // A field that travels twice (the motor in use) is reported once.
  for (const auto& m : misfits_)
    if (m.field == field) return;
  misfits_.push_back({field, value});
}

// The sum goes in last because it depends on the other bytes, and into the copy, so `image_` stays
// without it. With misfits the result carries only their list.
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
  // The first character, as its Windows-1252 byte.
  size_t len = 1;
  // The UTF-8 lead byte tells how many bytes the first character takes. For "é" (C3 A9) the lead
  // C3 gives 2, and the converted byte is E9. Characters after the first are ignored, so "12"
  // sends '1'.
  const auto lead = static_cast<unsigned char>(address[0]);
  if (lead >= 0xF0) len = 4;
  else if (lead >= 0xE0) len = 3;
  else if (lead >= 0xC0) len = 2;
  const std::optional<std::string> c = ToWindows1252(address.substr(0, len));
  if (!c || c->size() != 1) {
    w.Misfit("RS485Address", "\"" + address + "\"");
    return;
  }
  w.Raw(off, static_cast<uint8_t>((*c)[0]));
}


MotorInUse InUseMotor(const DriveConfig& r) {
  MotorInUse m;
  // The name becomes the prefix of misfit names. It must match the "Custom." and "Motor." spelled
  // out in the motor block functions, or Misfit would list the same field twice.
  m.name = r.UseCustomMotor ? "Custom" : "Motor";
  m.gain = r.UseCustomMotor ? r.Custom.HarmonicGain : r.Motor.HarmonicGain;
  m.phase = r.UseCustomMotor ? r.Custom.Harmonicphase : r.Motor.Harmonicphase;
  m.leadRps = r.UseCustomMotor ? r.Custom.LeadangleRps : r.Motor.LeadangleRps;
  m.leadDeg = r.UseCustomMotor ? r.Custom.LeadangleDeg : r.Motor.LeadangleDeg;
  return m;
}

void PutSpeedsAndCurrents(ImageWriter& w, const DriveConfig& r, const MotorInUse& m) {
  // The factor 240 is undone by ReadSpeedAndOptions: 10 is stored as 2400, and 2400 / 60 / 4 gives
  // 10 again.
  w.Word(3, RoundHalfEven(r.Speed * 60 * 4), "Speed", r.Speed);
  // Not rounded, so a product that is not whole is reported as a misfit.
  w.Word(5, r.StepFilterFreq * 10.0, "StepFilterFreq", r.StepFilterFreq);
  // The index has three bits, 2 to 4, in the option byte. An index of 8 would add 32 and turn on
  // the encoder direction bit, hence the check before the sum.
  if (r.InertiaUnitIndex < 0 || r.InertiaUnitIndex > 7) {
    w.Misfit("InertiaUnitIndex", ValueText(r.InertiaUnitIndex));
  } else {
    w.Raw(7, static_cast<uint8_t>((r.Damping ? 1 : 0) + (r.Smoothing ? 2 : 0) +
                                  r.InertiaUnitIndex * 4 + (r.EncoderDirection ? 32 : 0) +
                                  (r.ReverseMotor ? 64 : 0) + (r.UseInertiaRatio ? 128 : 0)));
  }
  w.Bits16(8, m.gain, m.name + ".HarmonicGain", m.gain);
  w.Bits16(10, m.phase, m.name + ".Harmonicphase", m.phase);
  w.Word(12, RoundHalfEven(r.RunCurrent * 100), "RunCurrent", r.RunCurrent);
  // The image holds the idle current itself in hundredths, not the percentage: 50 % of 3.00 gives
  // 150. A misfit still shows the percentage, which is what the record holds.
  w.Word(14, RoundHalfEven(r.IdleCurrentPct * r.RunCurrent), "IdleCurrentPct", r.IdleCurrentPct);
  w.Word(16, RoundHalfEven(r.Speed2 * 60 * 4), "Speed2", r.Speed2);
  w.Word(18, RoundHalfEven(r.QuickDecel * 60 / 10), "QuickDecel", r.QuickDecel);
}

void PutLeadAngle(ImageWriter& w, const MotorInUse& m) {
  // The word limits the value to 273, since 273 * 240 is 65520 and 274 would exceed 65535.
  w.Word(24, m.leadRps * 240.0, m.name + ".LeadangleRps", m.leadRps);
  w.Word(26, m.leadDeg, m.name + ".LeadangleDeg", m.leadDeg);
}

void PutMotionWords(ImageWriter& w, const DriveConfig& r) {
  w.Word(28, r.HardStopTime, "HardStopTime", r.HardStopTime);
  // Signed, as the scale may be negative; with the factor 240 the magnitude can reach about 136.5.
  w.Signed16(30, RoundHalfEven(r.CmdScale * 4 * 60), "CmdScale", r.CmdScale);
  w.Signed16(32, r.CmdOffset * 2.0, "CmdOffset", r.CmdOffset);
  w.Word(34, RoundHalfEven(r.Accel * 60 / 10), "Accel", r.Accel);
  w.Word(36, RoundHalfEven(r.Decel * 60 / 10), "Decel", r.Decel);
  // The range takes the low seven bits and the top bit is set when VelocityConfigured is false, so
  // the flag is inverted. Range 3 without it is stored as 131, which ReadMotionWords splits into 3
  // and false.
  if (r.AnalogRange < 0 || r.AnalogRange > 127)
    w.Misfit("AnalogRange", ValueText(r.AnalogRange));
  else
    w.Raw(38, static_cast<uint8_t>(r.AnalogRange + (r.VelocityConfigured ? 0 : 128)));
  w.Byte(39, r.AnalogDeadband, "AnalogDeadband", r.AnalogDeadband);
  w.Word(40, r.BrakeDelay, "BrakeDelay", r.BrakeDelay);
  w.Word(42, r.BrakeEngageDelay, "BrakeEngageDelay", r.BrakeEngageDelay);
}

void PutStepsIOAndFilter(ImageWriter& w, const DriveConfig& r, bool hub) {
  w.Word(47, r.StepsPerRev, "StepsPerRev", r.StepsPerRev);
  PutAddress(w, 49, r.RS485Address);
  // On a hub drive the constant 3 replaces the record's value in these five bytes, so an unusable
  // value there causes no misfit.
  w.Byte(50, hub ? 3 : r.EnableInput, "EnableInput", r.EnableInput);
  w.Byte(51, hub ? 3 : r.AlarmResetInput, "AlarmResetInput", r.AlarmResetInput);
  w.Byte(52, hub ? 3 : r.FaultOutput, "FaultOutput", r.FaultOutput);
  w.Byte(53, hub ? 3 : r.BrakeOutput, "BrakeOutput", r.BrakeOutput);
  w.Byte(54, hub ? 3 : r.MotionOutput, "MotionOutput", r.MotionOutput);
  w.Byte(55, r.LimitInputs, "LimitInputs", r.LimitInputs);
  w.Bits16(56, r.ImageParam56, "ImageParam56", r.ImageParam56);
  // Zero would divide by zero. A filter of 700 gives 72090 / (2 + 2.2) = 17164.3, stored as 17164;
  // ReadFilterAndSerial inverts the formula and rounds back to 700. Larger filters push the word
  // towards 32768, so it always fits.
  if (r.AnalogFilter > 0)
    w.Word(58, RoundHalfEven(72090 / (1400 / r.AnalogFilter + 2.2)), "AnalogFilter", r.AnalogFilter);
  else
    w.Misfit("AnalogFilter", ValueText(r.AnalogFilter));
}

void PutSerialSettings(ImageWriter& w, const DriveConfig& r, const AppState& st) {
  const bool dav24 = DriveIsDAV24(st);
  w.Word(60, r.TxDelay, "TxDelay", r.TxDelay);
  w.Word(62, r.ProtocolFlags, "ProtocolFlags", r.ProtocolFlags);
  // A node ID the drive cannot keep (one from another model's records or a
  // file) would come back as another one: the user chooses one first.
  const int32_t maxNodeID = MaxNodeID(st);
  if (DriveIsCanOpen(st) && (r.NodeID < 0 || r.NodeID > maxNodeID))
    w.Misfit("NodeID", ValueText(r.NodeID) + (maxNodeID == 7 ? " (the drive takes one of the eight node ID ranges)"
                                                             : " (the drive takes 0 to 127)"));
  else
    w.Byte(64, r.NodeID, "NodeID", r.NodeID);
  // Checked once up front so that a bad BitRate and a bad CanBitRate are both reported in one
  // pass. Each rate has four bits: CanBitRate 3 with BitRate 2 is stored as 50.
  const bool bitRateFits = r.BitRate >= 0 && r.BitRate <= 15;
  if (!bitRateFits) w.Misfit("BitRate", ValueText(r.BitRate));
  if (dav24) {
    if (r.CanBitRate < 0 || r.CanBitRate > 15)
      w.Misfit("CanBitRate", ValueText(r.CanBitRate));
    else if (bitRateFits)
      w.Raw(65, static_cast<uint8_t>(r.CanBitRate * 16 + r.BitRate));
  } else if (bitRateFits) {
    w.Raw(65, static_cast<uint8_t>(r.BitRate));
  }
}

void PutInternalRegen(ImageWriter& w, int32_t watts, int32_t ohms) {
  w.Word(66, watts, "RegenWatts", watts);
  w.Word(68, ohms, "RegenOhms", ohms);
  w.Word(70, 1250, "RegenPeakTime", 1250);  // 0.3125 s
}

// The offsets must add up to the 22 bytes that ReadMotorBlock consumes before the name.
void PutCustomMotor(ImageWriter& w, int at, const CustomMotorParams& c, const std::string& name) {
  w.Word(at, c.HarmonicGain, "Custom.HarmonicGain", c.HarmonicGain);
  w.Signed16(at + 2, c.Harmonicphase, "Custom.Harmonicphase", c.Harmonicphase);
  w.Word(at + 4, RoundHalfEven(c.Current * 100), "Custom.Current", c.Current);
  w.Byte(at + 6, c.TorqueUnit, "Custom.TorqueUnit", c.TorqueUnit);
  w.Byte(at + 7, c.InertiaUnit, "Custom.InertiaUnit", c.InertiaUnit);
  w.Packed(at + 8, c.Torque, "Custom.Torque");
  w.Packed(at + 12, c.Inertia, "Custom.Inertia");
  w.Word(at + 16, RoundHalfEven(c.Volts * 10), "Custom.Volts", c.Volts);
  w.Word(at + 18, c.LeadangleRps * 240.0, "Custom.LeadangleRps", c.LeadangleRps);
  w.Word(at + 20, c.LeadangleDeg, "Custom.LeadangleDeg", c.LeadangleDeg);
  w.Text(at + 22, name, kImageTextLength, "Custom.partNo");
}

void PutCatalogueMotorNumbers(ImageWriter& w, int at, const MotorParams& m) {
  w.Word(at, m.HarmonicGain, "Motor.HarmonicGain", m.HarmonicGain);
  w.Signed16(at + 2, m.Harmonicphase, "Motor.Harmonicphase", m.Harmonicphase);
  // Narrowing to float first decides how near-halves round. For 1.015 the float product is 101.5,
  // which goes to the even 102, while in double it is 101.49999999999999 and would give 101.
  const float current = static_cast<float>(m.Current);
  w.Word(at + 4, RoundHalfEven(current * 100.0f), "Motor.Current", m.Current);
  w.Byte(at + 6, m.TorqueUnit, "Motor.TorqueUnit", m.TorqueUnit);
  w.Byte(at + 7, m.InertiaUnit, "Motor.InertiaUnit", m.InertiaUnit);
  w.Packed(at + 8, m.Torque, "Motor.Torque");
  w.Packed(at + 12, m.Inertia, "Motor.Inertia");
  // Takes the slot that holds Volts in the custom block, with the same factor of 10.
  w.Word(at + 16, RoundHalfEven(m.PWMmaxPct * 10), "Motor.PWMmaxPct", m.PWMmaxPct);
  w.Word(at + 18, m.LeadangleRps * 240.0, "Motor.LeadangleRps", m.LeadangleRps);
  w.Word(at + 20, m.LeadangleDeg, "Motor.LeadangleDeg", m.LeadangleDeg);
}

// ---- decoding ---------------------------------------------------------------

void ReadSpeedAndOptions(ImageCursor& c, DriveConfig& r) {
  r.Speed = c.Str2Num16() / 60.0 / 4;
  r.StepFilterFreq = RoundToLong(c.Str2Num16() / 10.0);
  const uint8_t opt = c.Str2Num8();
  r.Damping = (opt & 1) != 0;
  r.Smoothing = (opt & 2) != 0;
  // The mask 28 covers bits 2 to 4, and dividing by 4 shifts them down: an option byte of 20 gives
  // index 5.
  r.InertiaUnitIndex = static_cast<int16_t>((opt & 28) / 4);
  r.EncoderDirection = (opt & 32) != 0;
  r.ReverseMotor = (opt & 64) != 0;
  r.UseInertiaRatio = (opt & 128) != 0;
  c.Skip(4);  // smoothing of the motor in use: it comes again with its motor
}

// The running current must be read first, because the idle current is turned into a percentage of
// it: words 300 and 150 give 50. Anything above 90 % comes back as 90.
void ReadCurrentsAndSpeed2(ImageCursor& c, DriveConfig& r) {
  r.RunCurrent = c.Str2Num16() / 100.0;
  const double idle = c.Str2Num16() / 100.0;
  // Without a running current there is no percentage; the record keeps its own.
  // Limited in its text form, then rounded: 0.46 A of 0.80 A is 57.5 %, so 58 %.
  if (r.RunCurrent != 0) r.IdleCurrentPct = RoundToLong(LimitValue(idle / r.RunCurrent * 100, 0, 90));
  r.Speed2 = c.Str2Num16() / 60.0 / 4;
  r.QuickDecel = c.Str2Num16() / 60.0 * 10;
}

void ReadMotionWords(ImageCursor& c, DriveConfig& r) {
  r.HardStopTime = c.Str2Num16();
  r.CmdScale = c.SignedStr2Num16() / 4.0 / 60;
  r.CmdOffset = RoundToLong(c.SignedStr2Num16() / 2.0);
  r.Accel = c.Str2Num16() / 60.0 * 10;
  r.Decel = c.Str2Num16() / 60.0 * 10;
  const uint8_t range = c.Str2Num8();
  r.AnalogRange = static_cast<int16_t>(range % 128);
  r.VelocityConfigured = (range & 128) == 0;
  r.AnalogDeadband = c.Str2Num8();
  r.BrakeDelay = c.Str2Num16();
  r.BrakeEngageDelay = c.Str2Num16();
}

// The mode byte is stored before DecodeControlMode, which gets nothing but the record. In the
// pulse byte, bits 0 and 1 are the type, bit 2 the direction and bit 3 the edge: 14 gives type 2
// with both flags set. Without `fallingEdge` the record keeps its own FallingEdge.
void ReadModesAndPulse(ImageCursor& c, DriveConfig& r, bool fallingEdge) {
  r.CommandMode = c.Str2Num8();
  DecodeControlMode(r);
  r.OpMode = c.Str2Num8();
  const uint8_t pulse = c.Str2Num8();
  r.DirectionSense = (pulse & 4) != 0;
  if (fallingEdge) r.FallingEdge = (pulse & 8) != 0;
  r.PulseType = pulse % 4;
}

void ReadStepsAndFixedIO(ImageCursor& c, DriveConfig& r) {
  r.StepsPerRev = c.Str2Num16();
  r.RS485Address = Windows1252Char(c.Str2Num8());
  // Bytes outside the selectable choices are pulled to the nearest one, so an unset 0 becomes 1.
  // MotionOutput has a wider range than its neighbours.
  r.EnableInput = Clamp(c.Str2Num8(), 1, 3);
  r.AlarmResetInput = Clamp(c.Str2Num8(), 1, 3);
  r.FaultOutput = Clamp(c.Str2Num8(), 1, 3);
  r.BrakeOutput = Clamp(c.Str2Num8(), 1, 3);
  r.MotionOutput = Clamp(c.Str2Num8(), 1, 8);
  r.LimitInputs = Clamp(c.Str2Num8(), 1, 3);
}

void ReadFilterAndSerial(ImageCursor& c, DriveConfig& r, int32_t protocolMask, int32_t maxNodeID) {
  r.ImageParam56 = c.SignedStr2Num16();
  int32_t filterWord = c.Str2Num16();
  // Keeps the division below away from zero; a word of 1 gives 1400 / 72087.8, which rounds to 0.
  if (filterWord == 0) filterWord = 1;
  r.AnalogFilter = RoundHalfEven(1400 / (72090.0 / filterWord - 2.2));
  r.TxDelay = c.Str2Num16();
  r.ProtocolFlags = c.Str2Num16() & protocolMask;
  r.NodeID = static_cast<int16_t>(Clamp(c.Str2Num8(), 0, maxNodeID));
  const uint8_t rates = c.Str2Num8();
  // Low four bits, then high four bits: 50 splits into BitRate 2 and CanBitRate 3. Decoding limits
  // them more tightly than PutSerialSettings, which accepts 0 to 15.
  r.BitRate = Clamp(rates % 16, 1, 5);
  r.CanBitRate = static_cast<int16_t>(Clamp(rates / 16, 0, 7));
}

// The natural frequency is returned, not stored, because turning it into a load inertia needs the
// motor's torque and inertia, which are not read here.
int32_t ReadTuningAndCarried(ImageCursor& c, DriveConfig& r) {
  r.IdleCurrentDelay = c.Str2Num16() * 0.001;
  c.Skip(2);  // inertia-ratio gain: worked out from the record on download
  const int32_t naturalFrequency = c.Str2Num16();
  r.ImageParam78 = c.Str2Num16();
  r.ImageParam80 = c.Str2Num16();
  r.ImageParam82 = c.Str2Num16();
  r.ImageParam84 = c.Str2Num16();
  r.ImageParam86 = c.Str2Num16();
  return naturalFrequency;
}

// Serves both motor kinds, so a catalogue motor also arrives in the custom type. R and L keep
// whatever `m` held before.
void ReadMotorBlock(ImageCursor& c, CustomMotorParams& m) {
  m.HarmonicGain = c.Str2Num16();
  m.Harmonicphase = c.SignedStr2Num16();
  m.Current = c.Str2Num16() / 100.0;
  m.TorqueUnit = c.Str2Num8();
  m.InertiaUnit = c.Str2Num8();
  m.Torque = c.ReadPackedFloat();
  m.Inertia = c.ReadPackedFloat();
  m.Volts = c.Str2Num16() / 10.0;  // for the catalogue motor: its PWM limit
  m.LeadangleRps = RoundToLong(c.Str2Num16() / 240.0);
  m.LeadangleDeg = c.Str2Num16();
  m.partNo = ReadName(c);
}

void ReadCustomMotor(ImageCursor& c, DriveConfig& r) {
  ReadMotorBlock(c, r.Custom);
  if (r.Custom.partNo.empty()) r.Custom.partNo = "custom motor";
  // Only the exact value 1 selects the custom motor; any other byte selects the catalogue motor.
  r.UseCustomMotor = c.Str2Num8() == 1;
}

// In the unnamed case the numbers in the image block are dropped, and the record's own motor
// figures, such as current and inertia, stay.
void TakeUploadedMotor(ImageDecodeHooks& hooks, const CustomMotorParams& motor, DriveConfig& r) {
  if (!motor.partNo.empty()) {
    hooks.CopyMotorToConfig(motor, r);
    return;
  }
  // No catalogue motor named: the record's motor is not replaced, but no name
  // (nor flag or connection) of it stays for a save or a download to carry.
  MotorParams& m = r.Motor;
  m.partNo.clear();
  m.PartNoX.clear();
  m.MotorFlag.clear();
  m.Connection.clear();
}

}  // namespace zq::image_detail
