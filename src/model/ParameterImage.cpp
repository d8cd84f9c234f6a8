#include "model/ParameterImage.h"

#include <algorithm>
#include <exception>

#include "model/ControlModeCodec.h"
#include "model/DriveFamilies.h"
#include "model/FieldCodec.h"
#include "model/NoiseFilter.h"
#include "model/ParameterImageWriter.h"
#include "model/Rounding.h"
#include "model/Units.h"

namespace zq {

using image_detail::ImageWriter;
using image_detail::ValueText;

const char* const kChecksumErrorTitle = "Checksum Error";
const char* const kChecksumErrorMessage =
    "Your program did not upload correctly.  Make sure the cable connections are secure and that "
    "you are not working around electrical noise, such as a welder, a high powered motor or big "
    "relays.";
const char* const kUploadProblemTitle = "Upload Problem";

int ImageSize(const AppState& st) { return DriveIsKOB11(st) ? kImageSizeKOB11 : kImageSize; }

int32_t ByteSum(const ImageBytes& image) {
  int32_t s = 0;
  for (size_t i = 0; i + 2 < image.size(); ++i) s += image[i];
  return s;
}

void StoreByteSum(ImageBytes& image) {
  if (image.size() < 2) return;
  const int32_t s = ByteSum(image) % 65536;
  image[image.size() - 2] = static_cast<uint8_t>(s / 256);
  image[image.size() - 1] = static_cast<uint8_t>(s % 256);
}

bool ByteSumMatches(const ImageBytes& image) {
  if (image.size() < 2) return false;
  const int32_t stored = image[image.size() - 2] * 256 + image[image.size() - 1];
  return ByteSum(image) % 65536 == stored;
}

std::string ImageBuildResult::Message() const {
  std::string m =
      "These settings do not fit the drive's parameter image, so nothing was sent to the drive:\n";
  for (const auto& f : misfits) m += "\n" + f.field + " = " + f.value;
  m += "\n\nPlease correct them and download again.";
  return m;
}

ImageDecodeResult CheckUploadImage(const ImageBytes& image, int expectedSize) {
  ImageDecodeResult r;
  if (static_cast<int>(image.size()) != expectedSize) {
    r.title = kUploadProblemTitle;
    r.message = "The configuration read from the drive has " + std::to_string(image.size()) +
                " bytes instead of " + std::to_string(expectedSize) +
                ".  The configuration was not changed.";
    return r;
  }
  if (std::all_of(image.begin(), image.end(), [](uint8_t b) { return b == 0; })) {
    r.title = kUploadProblemTitle;
    r.message =
        "The configuration read from the drive is empty (all bytes are zero).  "
        "The configuration was not changed.";
    return r;
  }
  if (!ByteSumMatches(image)) {
    r.title = kChecksumErrorTitle;
    r.message = kChecksumErrorMessage;
    return r;
  }
  r.ok = true;
  return r;
}

namespace image_detail {

// Noise-filter divisor (drive clock / frequency) as a whole number 1..max.
// A frequency of 0 or less has no divisor.
bool NoiseDivisor(ImageWriter& w, double clockKHz, int32_t n, int32_t max, int32_t& out) {
  if (n > 0) {
    const double d = RoundHalfEven(clockKHz / n);
    if (d >= 1 && d <= max) {
      out = static_cast<int32_t>(d);
      return true;
    }
  }
  w.Misfit("NoiseFilter", ValueText(n));
  return false;
}

// Inertia-ratio gain and natural frequency of the record, or a misfit.
void PutMotorTuning(ImageWriter& w, int offGain, int offFreq, const DriveConfig& r) {
  try {
    const int32_t g = InertiaRatioGain(r);
    w.Word(offGain, g, "inertia-ratio gain", g);
  } catch (const std::exception&) {
    w.Misfit("inertia-ratio gain", "(cannot be computed)");
  }
  try {
    const int32_t f = NaturalFrequency(r);
    w.Word(offFreq, f, "natural frequency", f);
  } catch (const std::exception&) {
    w.Misfit("natural frequency", "(cannot be computed)");
  }
}

}  // namespace image_detail

ImageBuildResult BuildDownloadImage(AppState& st, DriveConfig& rec) {
  using image_detail::NoiseDivisor;
  DriveConfig r = rec;  // the encoder's changes reach rec only when the image is built
  const bool kob11 = DriveIsKOB11(st);
  const bool kobDav = DriveIsKOB(st) || DriveIsDAV(st);
  ImageWriter w(kob11 ? kImageSizeKOB11 : kImageSize);
  int32_t prescaler = st.NoiseFilterPrescaler;

  // Bytes 0..7.
  w.Word(0, r.StallTorquePct, "StallTorquePct", r.StallTorquePct);
  w.Raw(2, r.StepSmoothingFilterNotUsed ? 64 : 0);
  w.Word(3, RoundHalfEven(r.Speed * 60 * 4), "Speed", r.Speed);
  w.Word(5, r.StepFilterFreq * 10.0, "StepFilterFreq", r.StepFilterFreq);
  if (r.InertiaUnitIndex < 0 || r.InertiaUnitIndex > 7) {
    w.Misfit("InertiaUnitIndex", ValueText(r.InertiaUnitIndex));
  } else {
    w.Raw(7, static_cast<uint8_t>((r.Damping ? 1 : 0) + (r.Smoothing ? 2 : 0) +
                                  r.InertiaUnitIndex * 4 + (r.EncoderDirection ? 32 : 0) +
                                  (r.ReverseMotor ? 64 : 0) + (r.UseInertiaRatio ? 128 : 0)));
  }

  // Bytes 8..11: smoothing of the motor in use, from the record itself.
  const char* motorName = r.UseCustomMotor ? "Custom" : "Motor";
  const int32_t gain = r.UseCustomMotor ? r.Custom.HarmonicGain : r.Motor.HarmonicGain;
  const int32_t phase = r.UseCustomMotor ? r.Custom.Harmonicphase : r.Motor.Harmonicphase;
  const int32_t leadRps = r.UseCustomMotor ? r.Custom.LeadangleRps : r.Motor.LeadangleRps;
  const int32_t leadDeg = r.UseCustomMotor ? r.Custom.LeadangleDeg : r.Motor.LeadangleDeg;
  w.Bits16(8, gain, std::string(motorName) + ".HarmonicGain", gain);
  w.Bits16(10, phase, std::string(motorName) + ".Harmonicphase", phase);

  // Bytes 12..19.
  w.Word(12, RoundHalfEven(r.RunCurrent * 100), "RunCurrent", r.RunCurrent);
  w.Word(14, RoundHalfEven(r.IdleCurrentPct * r.RunCurrent), "IdleCurrentPct", r.IdleCurrentPct);
  w.Word(16, RoundHalfEven(r.Speed2 * 60 * 4), "Speed2", r.Speed2);
  w.Word(18, RoundHalfEven(r.QuickDecel * 60 / 10), "QuickDecel", r.QuickDecel);

  // Stall prevention has no meaning in step and direction hardware mode.
  if (r.OpMode == OpModeCode::HardwareMode && r.ControlClass == ControlMode::StepDirection)
    r.StallPrevention = false;
  const int flags = (r.StallDetect ? 1 : 0) + (r.StallPrevention ? 2 : 0) + (r.HardStopFault ? 4 : 0);

  // Bytes 20..21: noise filter and stall flags, by family.
  const int32_t n = r.NoiseFilter;
  int32_t d = 0;
  if (st.sel.DriveFamily == DriveFamilyCode::GIR) {
    if (NoiseDivisor(w, 15000, n, 65535, d)) w.Word(20, d, "NoiseFilter", n);
  } else if (kobDav) {
    if (DriveIsKOB17(st)) {
      if (NoiseDivisor(w, 9000, n, 255, d)) w.Raw(20, static_cast<uint8_t>(d));
      w.Raw(21, static_cast<uint8_t>(flags));
    } else if (kob11) {
      if (n > 0) {
        const int32_t reg = FindNoiseFilterSetting(n, prescaler);
        w.Raw(20, static_cast<uint8_t>(reg % 256));
        w.Raw(21, static_cast<uint8_t>((reg / 256) * 32 + flags));
      } else {
        w.Misfit("NoiseFilter", ValueText(n));
      }
    } else {
      if (NoiseDivisor(w, 15000, n, 255, d)) w.Raw(20, static_cast<uint8_t>(d));
      w.Raw(21, static_cast<uint8_t>(flags));
    }
  } else if (st.fw.Fw106D) {
    // The drive reads a divisor of 0 as its own default.
    if (n <= 0 || NoiseDivisor(w, 15000, n, 255, d))
      w.Word(20, (n > 0 ? d : 0) * 256.0 + flags + (r.SingleEnded ? 128 : 0), "NoiseFilter", n);
  } else {
    w.Word(20, flags + (r.SingleEnded ? 1024 : 0), "SingleEnded", r.SingleEnded);
  }

  w.Word(22, r.EncoderResolution, "EncoderResolution", r.EncoderResolution);

  // Bytes 24..27: lead angle of the motor in use, or the integrated drive's sub-model.
  if (r.UseCustomMotor || !kobDav) {
    w.Word(24, leadRps * 240.0, std::string(motorName) + ".LeadangleRps", leadRps);
    w.Word(26, leadDeg, std::string(motorName) + ".LeadangleDeg", leadDeg);
  } else {
    w.Raw(24, 0);
    w.Byte(25, st.sel.SubModelID, "SubModelID", st.sel.SubModelID);
    w.Word(26, RoundHalfEven(r.AccelDecelCurrent * 100), "AccelDecelCurrent", r.AccelDecelCurrent);
  }

  // Bytes 28..43.
  w.Word(28, r.HardStopTime, "HardStopTime", r.HardStopTime);
  w.Signed16(30, RoundHalfEven(r.CmdScale * 4 * 60), "CmdScale", r.CmdScale);
  w.Signed16(32, r.CmdOffset * 2.0, "CmdOffset", r.CmdOffset);
  w.Word(34, RoundHalfEven(r.Accel * 60 / 10), "Accel", r.Accel);
  w.Word(36, RoundHalfEven(r.Decel * 60 / 10), "Decel", r.Decel);
  if (r.AnalogRange < 0 || r.AnalogRange > 127)
    w.Misfit("AnalogRange", ValueText(r.AnalogRange));
  else
    w.Raw(38, static_cast<uint8_t>(r.AnalogRange + (r.VelocityConfigured ? 0 : 128)));
  w.Byte(39, r.AnalogDeadband, "AnalogDeadband", r.AnalogDeadband);
  w.Word(40, r.BrakeDelay, "BrakeDelay", r.BrakeDelay);
  w.Word(42, r.BrakeEngageDelay, "BrakeEngageDelay", r.BrakeEngageDelay);

  // Bytes 44..45: command mode and power-up mode.
  int32_t cm = r.CommandMode;
  if (DriveIsCanOpen(st)) {
    cm = ControlMode::PointToPoint;
    r.OpMode = OpModeCode::HardwareMode;
  } else if (r.OpMode == OpModeCode::HardwareMode && r.ControlClass == ControlMode::AnalogVel) {
    cm = r.UseSpeed2 ? 13 : 11;
    if (r.RunStopInput) cm += 1;
    if (!r.AnalogVelocity) cm += 4;
  } else if (r.OpMode == OpModeCode::HubMode) {
    cm = ControlMode::PointToPoint;
  }
  w.Byte(44, cm, "CommandMode", cm);
  w.Byte(45, r.OpMode, "OpMode", r.OpMode);
  const bool hub = r.OpMode == OpModeCode::HubMode;

  if (r.PulseType < 0 || r.PulseType > 3)
    w.Misfit("PulseType", ValueText(r.PulseType));
  else
    w.Raw(46, static_cast<uint8_t>(r.PulseType + (r.DirectionSense ? 4 : 0) + (r.FallingEdge ? 8 : 0)));
  w.Word(47, r.StepsPerRev, "StepsPerRev", r.StepsPerRev);
  image_detail::PutAddress(w, 49, r.RS485Address);

  // Bytes 50..55: fixed I/O; a hub drive does not use the first five.
  w.Byte(50, hub ? 3 : r.EnableInput, "EnableInput", r.EnableInput);
  w.Byte(51, hub ? 3 : r.AlarmResetInput, "AlarmResetInput", r.AlarmResetInput);
  w.Byte(52, hub ? 3 : r.FaultOutput, "FaultOutput", r.FaultOutput);
  w.Byte(53, hub ? 3 : r.BrakeOutput, "BrakeOutput", r.BrakeOutput);
  w.Byte(54, hub ? 3 : r.MotionOutput, "MotionOutput", r.MotionOutput);
  w.Byte(55, r.LimitInputs, "LimitInputs", r.LimitInputs);

  w.Bits16(56, r.ImageParam56, "ImageParam56", r.ImageParam56);
  if (r.AnalogFilter > 0)
    w.Word(58, RoundHalfEven(72090 / (1400 / r.AnalogFilter + 2.2)), "AnalogFilter", r.AnalogFilter);
  else
    w.Misfit("AnalogFilter", ValueText(r.AnalogFilter));

  // Bytes 60..65: serial and CANopen settings; fixed for a hub drive.
  if (hub) {
    w.Word(60, 0, "TxDelay", 0);
    w.Word(62, 1, "ProtocolFlags", 1);
    w.Word(64, 1, "NodeID", 1);
  } else {
    w.Word(60, r.TxDelay, "TxDelay", r.TxDelay);
    w.Word(62, r.ProtocolFlags, "ProtocolFlags", r.ProtocolFlags);
    w.Byte(64, r.NodeID, "NodeID", r.NodeID);
    const bool bitRateFits = r.BitRate >= 0 && r.BitRate <= 15;
    if (!bitRateFits) w.Misfit("BitRate", ValueText(r.BitRate));
    if (DriveIsDAV24(st)) {
      if (r.CanBitRate < 0 || r.CanBitRate > 15)
        w.Misfit("CanBitRate", ValueText(r.CanBitRate));
      else if (bitRateFits)
        w.Raw(65, static_cast<uint8_t>(r.CanBitRate * 16 + r.BitRate));
    } else if (bitRateFits) {
      w.Raw(65, static_cast<uint8_t>(r.BitRate));
    }
  }

  // Bytes 66..71: regeneration resistor (not in the KOB11 image).
  const int s = kob11 ? 6 : 0;
  if (!kob11) {
    if (r.RegenExternal) {
      w.Word(66, RoundHalfEven(r.RegenWatts), "RegenWatts", r.RegenWatts);
      w.Word(68, RoundHalfEven(r.RegenOhms), "RegenOhms", r.RegenOhms);
      w.Word(70, RoundHalfEven(r.RegenPeakTime * 4000), "RegenPeakTime", r.RegenPeakTime);
    } else {  // the internal resistor: 50 W, 40 ohms, 0.3125 s
      w.Word(66, 50, "RegenWatts", 50);
      w.Word(68, 40, "RegenOhms", 40);
      w.Word(70, 1250, "RegenPeakTime", 1250);
    }
  }

  w.Word(72 - s, RoundHalfEven(r.IdleCurrentDelay / 0.001), "IdleCurrentDelay", r.IdleCurrentDelay);
  image_detail::PutMotorTuning(w, 74 - s, 76 - s, r);

  // Bytes 78..81: the configurable points, or two carried parameters.
  if (DriveIsFlexIO(st)) {
    for (int p = 1; p <= kFlexIOPoints; ++p) {
      const FlexIOPoint& io = r.FlexIO[static_cast<size_t>(p)];
      if (io.IOFunction > 7 || io.Priority > 3 || io.State > 3 || io.InputOrOutput > 1) {
        // Three bits hold the function: the change-speed input (80) has no code here.
        std::string v = "function " + std::to_string(io.IOFunction * 10) + ", priority " +
                        std::to_string(io.Priority) + ", state " + std::to_string(io.State);
        if (io.InputOrOutput == 0) v += ", input";
        else if (io.InputOrOutput == 1) v += ", output";
        else v += ", direction " + std::to_string(io.InputOrOutput);
        w.Misfit("FlexIO point " + std::to_string(p), v);
        continue;
      }
      w.Raw(77 - s + p, static_cast<uint8_t>(io.IOFunction + io.Priority * 8 +
                                              (io.InputOrOutput == 1 ? 32 : 0) + io.State * 64));
    }
  } else {
    w.Bits16(78 - s, r.ImageParam78, "ImageParam78", r.ImageParam78);
    w.Bits16(80 - s, r.ImageParam80, "ImageParam80", r.ImageParam80);
  }
  w.Bits16(82 - s, r.ImageParam82, "ImageParam82", r.ImageParam82);
  w.Bits16(84 - s, r.ImageParam84, "ImageParam84", r.ImageParam84);
  w.Bits16(86 - s, r.ImageParam86, "ImageParam86", r.ImageParam86);

  // Bytes 88..123: the custom motor, always.
  const CustomMotorParams& c = r.Custom;
  w.Word(88 - s, c.HarmonicGain, "Custom.HarmonicGain", c.HarmonicGain);
  w.Signed16(90 - s, c.Harmonicphase, "Custom.Harmonicphase", c.Harmonicphase);
  w.Word(92 - s, RoundHalfEven(c.Current * 100), "Custom.Current", c.Current);
  w.Byte(94 - s, c.TorqueUnit, "Custom.TorqueUnit", c.TorqueUnit);
  w.Byte(95 - s, c.InertiaUnit, "Custom.InertiaUnit", c.InertiaUnit);
  w.Packed(96 - s, c.Torque, "Custom.Torque");
  w.Packed(100 - s, c.Inertia, "Custom.Inertia");
  w.Word(104 - s, RoundHalfEven(c.Volts * 10), "Custom.Volts", c.Volts);
  w.Word(106 - s, c.LeadangleRps * 240.0, "Custom.LeadangleRps", c.LeadangleRps);
  w.Word(108 - s, c.LeadangleDeg, "Custom.LeadangleDeg", c.LeadangleDeg);
  w.Text(110 - s, c.partNo, kImageTextLength, "Custom.partNo");
  w.Raw(123 - s, r.UseCustomMotor ? 1 : 0);

  // Bytes 124..158: the catalogue motor, always.
  const MotorParams& m = r.Motor;
  w.Word(124 - s, m.HarmonicGain, "Motor.HarmonicGain", m.HarmonicGain);
  w.Signed16(126 - s, m.Harmonicphase, "Motor.Harmonicphase", m.Harmonicphase);
  const float current = static_cast<float>(m.Current);
  w.Word(128 - s, RoundHalfEven(current * 100.0f), "Motor.Current", m.Current);
  w.Byte(130 - s, m.TorqueUnit, "Motor.TorqueUnit", m.TorqueUnit);
  w.Byte(131 - s, m.InertiaUnit, "Motor.InertiaUnit", m.InertiaUnit);
  w.Packed(132 - s, m.Torque, "Motor.Torque");
  w.Packed(136 - s, m.Inertia, "Motor.Inertia");
  w.Word(140 - s, RoundHalfEven(m.PWMmaxPct * 10), "Motor.PWMmaxPct", m.PWMmaxPct);
  w.Word(142 - s, m.LeadangleRps * 240.0, "Motor.LeadangleRps", m.LeadangleRps);
  w.Word(144 - s, m.LeadangleDeg, "Motor.LeadangleDeg", m.LeadangleDeg);
  if (kobDav) {  // the integrated drive keeps 12 characters after a zero byte
    w.Raw(146 - s, 0);
    w.Text(147 - s, m.PartNoX, 12, "Motor.PartNoX");
  } else {
    w.Text(146 - s, m.PartNoX, kImageTextLength, "Motor.PartNoX");
  }

  ImageBuildResult result = w.Finish();
  if (result.ok()) {
    rec = r;
    st.AddressPrefix = r.RS485Address;
    if (kob11) st.NoiseFilterPrescaler = prescaler;
  }
  return result;
}

namespace image_detail {

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A 13-byte name as text: trailing blanks and characters outside " ".."~" removed.
std::string ReadName(ImageCursor& c) { return NoBadChars(c.ReadText(kImageTextLength)); }

ImageDecodeResult Unreadable(const std::string& what) {
  ImageDecodeResult r;
  r.title = kUploadProblemTitle;
  r.message = "The configuration read from the drive could not be read (" + what +
              ").  The configuration was not changed.";
  return r;
}

}  // namespace image_detail

ImageDecodeResult ParseUploadImage(AppState& st, const ImageBytes& image, ImageDecodeHooks& hooks) {
  using image_detail::Clamp;
  using image_detail::ReadName;
  const bool kob11 = DriveIsKOB11(st);
  const bool kobDav = DriveIsKOB(st) || DriveIsDAV(st);
  ImageDecodeResult check = CheckUploadImage(image, kob11 ? kImageSizeKOB11 : kImageSize);
  if (!check.ok) return check;

  // Everything is decoded into scratch copies; the document changes at the end.
  DriveConfig r = st.doc.Current();
  int subModel = st.sel.SubModelID;
  int prescaler = st.NoiseFilterPrescaler;
  CustomMotorParams motor;  // the catalogue motor block, for the motor look-up
  int32_t naturalFrequency = 0;
  try {
    ImageCursor c(image);
    r.StallTorquePct = c.Str2Num16();
    r.StepSmoothingFilterNotUsed = (c.Str2Num8() & 64) != 0;
    r.Speed = c.Str2Num16() / 60.0 / 4;
    r.StepFilterFreq = RoundToLong(c.Str2Num16() / 10.0);
    const uint8_t opt = c.Str2Num8();
    r.Damping = (opt & 1) != 0;
    r.Smoothing = (opt & 2) != 0;
    r.InertiaUnitIndex = static_cast<int16_t>((opt & 28) / 4);
    r.EncoderDirection = (opt & 32) != 0;
    r.ReverseMotor = (opt & 64) != 0;
    r.UseInertiaRatio = (opt & 128) != 0;
    c.Skip(4);  // smoothing of the motor in use: it comes again with its motor

    r.RunCurrent = c.Str2Num16() / 100.0;
    const double idle = c.Str2Num16() / 100.0;
    if (r.RunCurrent != 0) {
      const double pct = std::clamp(idle / r.RunCurrent * 100, 0.0, 90.0);
      r.IdleCurrentPct = RoundToLong(pct);
    }
    r.Speed2 = c.Str2Num16() / 60.0 / 4;
    r.QuickDecel = c.Str2Num16() / 60.0 * 10;

    // Bytes 20..21: noise filter and stall flags, by family.
    auto setFlags = [&r](int bits) {
      r.StallDetect = (bits & 1) != 0;
      r.StallPrevention = (bits & 2) != 0;
      r.HardStopFault = (bits & 4) != 0;
    };
    if (st.sel.DriveFamily == DriveFamilyCode::GIR) {
      const int32_t v = c.Str2Num16();
      r.NoiseFilter = v == 0 ? 2143 : RoundToLong(15000.0 / v);
    } else if (kob11) {
      const int32_t v = c.KOB11Str2Num16();
      if (v == 0) {
        r.NoiseFilter = 1800;
      } else {
        const int32_t count = v % 256, high = v / 256, k = (high / 32) & 7;
        prescaler = k + 3;
        r.NoiseFilter = RoundToLong(NoiseFilterFromUpload(prescaler, k * 256 + count));
        setFlags(high);
        r.SingleEnded = false;
      }
    } else if (kobDav) {
      const uint8_t b = c.Str2Num8();
      if (DriveIsKOB17(st))
        r.NoiseFilter = b == 0 ? 1800 : RoundToLong(9000.0 / b);
      else
        r.NoiseFilter = b == 0 ? 2143 : RoundToLong(15000.0 / b);
      setFlags(c.Str2Num8());
    } else if (st.fw.Fw106D) {
      const int32_t v = c.Str2Num16();
      if (v == 0) {
        r.NoiseFilter = 1800;
      } else if (v / 256 != 0) {
        r.NoiseFilter = RoundToLong(15000.0 / (v / 256));
      }
      setFlags(v % 256);
      r.SingleEnded = (v % 256 & 128) != 0;
    } else {
      const int32_t v = c.Str2Num16();
      setFlags(v);
      r.SingleEnded = (v & 1024) != 0;
    }
    r.EncoderResolution = c.Str2Num16();

    if (kobDav) {
      c.Skip(1);
      subModel = c.Str2Num8();
      r.AccelDecelCurrent = c.Str2Num16() / 100.0;
    } else {
      r.ReportedAccel = static_cast<float>(c.Str2Num16() / 60.0 * 10);
      r.ReportedSpeed = static_cast<float>(c.Str2Num16() / 60.0 / 4);
    }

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

    r.CommandMode = c.Str2Num8();
    DecodeControlMode(r);
    r.OpMode = c.Str2Num8();
    const uint8_t pulse = c.Str2Num8();
    r.DirectionSense = (pulse & 4) != 0;
    r.FallingEdge = (pulse & 8) != 0;
    r.PulseType = pulse % 4;
    r.StepsPerRev = c.Str2Num16();
    r.RS485Address = std::string(1, static_cast<char>(c.Str2Num8()));
    r.EnableInput = Clamp(c.Str2Num8(), 1, 3);
    r.AlarmResetInput = Clamp(c.Str2Num8(), 1, 3);
    r.FaultOutput = Clamp(c.Str2Num8(), 1, 3);
    r.BrakeOutput = Clamp(c.Str2Num8(), 1, 3);
    r.MotionOutput = Clamp(c.Str2Num8(), 1, 8);
    r.LimitInputs = Clamp(c.Str2Num8(), 1, 3);

    r.ImageParam56 = c.SignedStr2Num16();
    int32_t filterWord = c.Str2Num16();
    if (filterWord == 0) filterWord = 1;
    r.AnalogFilter = RoundHalfEven(1400 / (72090.0 / filterWord - 2.2));
    r.TxDelay = c.Str2Num16();
    r.ProtocolFlags = c.Str2Num16() & 503;
    r.NodeID = static_cast<int16_t>(Clamp(c.Str2Num8(), 0, DriveIsDAV(st) ? 127 : 7));
    const uint8_t rates = c.Str2Num8();
    r.BitRate = Clamp(rates % 16, 1, 5);
    r.CanBitRate = static_cast<int16_t>(Clamp(rates / 16, 0, 7));

    const int s = kob11 ? 6 : 0;
    if (!kob11) {
      const int32_t watts = c.Str2Num16(), ohms = c.Str2Num16(), peak = c.Str2Num16();
      r.RegenWatts = watts;
      r.RegenOhms = ohms;
      r.RegenPeakTime = peak / 4000.0;
      r.RegenExternal = !(watts == 50 && ohms == 40 && peak == 1250);
    }
    r.IdleCurrentDelay = c.Str2Num16() * 0.001;
    c.Skip(2);  // inertia-ratio gain: worked out from the record on download
    naturalFrequency = c.Str2Num16();
    r.ImageParam78 = c.Str2Num16();
    r.ImageParam80 = c.Str2Num16();
    r.ImageParam82 = c.Str2Num16();
    r.ImageParam84 = c.Str2Num16();
    r.ImageParam86 = c.Str2Num16();
    if (DriveIsFlexIO(st)) {
      for (int p = 1; p <= kFlexIOPoints; ++p) {
        const uint8_t b = image.at(static_cast<size_t>(77 - s + p));
        FlexIOPoint& io = r.FlexIO[static_cast<size_t>(p)];
        io.State = static_cast<uint8_t>(b / 64 == 0 ? 3 : b / 64);
        io.InputOrOutput = static_cast<uint8_t>((b % 64) / 32);
        io.Priority = static_cast<uint8_t>((b % 32) / 8);
        io.IOFunction = static_cast<uint8_t>(b % 8);
      }
    }

    if (!kobDav) {
      CustomMotorParams& cu = r.Custom;
      cu.HarmonicGain = c.Str2Num16();
      cu.Harmonicphase = c.SignedStr2Num16();
      cu.Current = c.Str2Num16() / 100.0;
      cu.TorqueUnit = c.Str2Num8();
      cu.InertiaUnit = c.Str2Num8();
      cu.Torque = c.ReadPackedFloat();
      cu.Inertia = c.ReadPackedFloat();
      cu.Volts = c.Str2Num16() / 10.0;
      cu.LeadangleRps = RoundToLong(c.Str2Num16() / 240.0);
      cu.LeadangleDeg = c.Str2Num16();
      cu.partNo = ReadName(c);
      if (cu.partNo.empty()) cu.partNo = "custom motor";
      r.UseCustomMotor = c.Str2Num8() == 1;

      motor.HarmonicGain = c.Str2Num16();
      motor.Harmonicphase = c.SignedStr2Num16();
      motor.Current = c.Str2Num16() / 100.0;
      motor.TorqueUnit = c.Str2Num8();
      motor.InertiaUnit = c.Str2Num8();
      motor.Torque = c.ReadPackedFloat();
      motor.Inertia = c.ReadPackedFloat();
      motor.Volts = c.Str2Num16() / 10.0;  // the catalogue motor's PWM limit
      motor.LeadangleRps = RoundToLong(c.Str2Num16() / 240.0);
      motor.LeadangleDeg = c.Str2Num16();
      motor.partNo = ReadName(c);
    }
  } catch (const std::exception& e) {
    return image_detail::Unreadable(e.what());
  }

  // Follow-up on the decoded record: motor, load inertia, current limits.
  r.Motor.PartNoX = kobDav ? hooks.GetKOBPartNoX(st.sel.ModelNumber, subModel) : motor.partNo;
  if (!kobDav) {
    hooks.CopyMotorToConfig(motor, r);
    hooks.ShowSubModelList(false);
  } else {
    hooks.ShowSubModelList(true);
    hooks.QueryEIP();
  }
  CalcLoadInertia(r, naturalFrequency);
  hooks.LimitConfigCurrent(r);
  hooks.LimitIdleCurrent(r);

  st.doc.Current() = r;
  st.sel.SubModelID = subModel;
  st.NoiseFilterPrescaler = prescaler;
  st.CurrentMotorName = r.Motor.PartNoX;
  st.InertiaSet = true;
  hooks.ShowMotionMode();
  hooks.SummarizeEncoder();
  ImageDecodeResult ok;
  ok.ok = true;
  return ok;
}

}  // namespace zq
