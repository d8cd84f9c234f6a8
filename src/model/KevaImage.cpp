#include "model/KevaImage.h"

#include <algorithm>
#include <exception>

#include "model/ControlModeCodec.h"
#include "model/DriveFamilies.h"
#include "model/FieldCodec.h"
#include "model/ParameterImageWriter.h"
#include "model/Rounding.h"
#include "model/Units.h"

namespace zq {

using image_detail::ImageWriter;
using image_detail::ValueText;

namespace {

// The drive keeps names left-aligned: leading blanks are dropped.
std::string LeftTrimmed(const std::string& s) {
  const size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : s.substr(i);
}

}  // namespace

ImageBuildResult BuildDownloadImageKEVA(AppState& st, DriveConfig& rec) {
  DriveConfig r = rec;  // the change to StallPrevention reaches rec only on success
  ImageWriter w(kImageSize);

  w.Word(0, r.StallTorquePct, "StallTorquePct", r.StallTorquePct);
  int32_t divisor = 0;
  if (image_detail::NoiseDivisor(w, 15000, r.NoiseFilter, 255, divisor))
    w.Raw(2, static_cast<uint8_t>(divisor));
  w.Word(3, RoundHalfEven(r.Speed * 60 * 4), "Speed", r.Speed);
  w.Word(5, r.StepFilterFreq * 10.0, "StepFilterFreq", r.StepFilterFreq);
  if (r.InertiaUnitIndex < 0 || r.InertiaUnitIndex > 7) {
    w.Misfit("InertiaUnitIndex", ValueText(r.InertiaUnitIndex));
  } else {
    w.Raw(7, static_cast<uint8_t>((r.Damping ? 1 : 0) + (r.Smoothing ? 2 : 0) +
                                  r.InertiaUnitIndex * 4 + (r.EncoderDirection ? 32 : 0) +
                                  (r.ReverseMotor ? 64 : 0) + (r.UseInertiaRatio ? 128 : 0)));
  }

  // The motor in use travels first in bytes 8..11 and 24..27.
  const std::string inUse = r.UseCustomMotor ? "Custom" : "Motor";
  const int32_t gain = r.UseCustomMotor ? r.Custom.HarmonicGain : r.Motor.HarmonicGain;
  const int32_t phase = r.UseCustomMotor ? r.Custom.Harmonicphase : r.Motor.Harmonicphase;
  const int32_t leadRps = r.UseCustomMotor ? r.Custom.LeadangleRps : r.Motor.LeadangleRps;
  const int32_t leadDeg = r.UseCustomMotor ? r.Custom.LeadangleDeg : r.Motor.LeadangleDeg;
  w.Bits16(8, gain, inUse + ".HarmonicGain", gain);
  w.Bits16(10, phase, inUse + ".Harmonicphase", phase);

  w.Word(12, RoundHalfEven(r.RunCurrent * 100), "RunCurrent", r.RunCurrent);
  w.Word(14, RoundHalfEven(r.IdleCurrentPct * r.RunCurrent), "IdleCurrentPct", r.IdleCurrentPct);
  w.Word(16, RoundHalfEven(r.Speed2 * 60 * 4), "Speed2", r.Speed2);
  w.Word(18, RoundHalfEven(r.QuickDecel * 60 / 10), "QuickDecel", r.QuickDecel);

  if (r.OpMode == OpModeCode::HardwareMode && r.ControlClass == ControlMode::StepDirection)
    r.StallPrevention = false;
  w.Word(20, (r.StallDetect ? 1 : 0) + (r.StallPrevention ? 2 : 0) + (r.HardStopFault ? 4 : 0) +
                 (r.SingleEnded ? 1024 : 0),
         "stall flags", 0);
  w.Word(22, r.EncoderResolution, "EncoderResolution", r.EncoderResolution);
  w.Word(24, leadRps * 240.0, inUse + ".LeadangleRps", leadRps);
  w.Word(26, leadDeg, inUse + ".LeadangleDeg", leadDeg);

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

  // Byte 44: the velocity choices folded into the mode, the record unchanged.
  int32_t cm = r.CommandMode;
  if (r.OpMode == OpModeCode::HardwareMode && r.ControlClass == ControlMode::AnalogVel) {
    cm = r.UseSpeed2 ? 13 : 11;
    if (r.RunStopInput) cm += 1;
    if (!r.AnalogVelocity) cm += 4;
  }
  w.Byte(44, cm, "CommandMode", cm);
  w.Byte(45, r.OpMode, "OpMode", r.OpMode);
  if (r.PulseType < 0 || r.PulseType > 3)
    w.Misfit("PulseType", ValueText(r.PulseType));
  else
    w.Raw(46, static_cast<uint8_t>(r.PulseType + (r.DirectionSense ? 4 : 0)));
  w.Word(47, r.StepsPerRev, "StepsPerRev", r.StepsPerRev);
  image_detail::PutAddress(w, 49, r.RS485Address);

  const bool hub = r.OpMode == OpModeCode::HubMode;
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

  // Bytes 66..71: the drive reads power and peak time as signed words.
  if (r.RegenExternal) {
    w.Signed16(66, RoundHalfEven(r.RegenWatts), "RegenWatts", r.RegenWatts);
    w.Word(68, RoundHalfEven(r.RegenOhms), "RegenOhms", r.RegenOhms);
    w.Signed16(70, RoundHalfEven(r.RegenPeakTime * 4000), "RegenPeakTime", r.RegenPeakTime);
  } else if (DriveIsKEVA6(st)) {  // internal resistor: 50 W, 40 ohms, 0.3125 s
    w.Word(66, 50, "RegenWatts", 50);
    w.Word(68, 40, "RegenOhms", 40);
    w.Word(70, 1250, "RegenPeakTime", 1250);
  } else {  // internal resistor: 100 W, 10 ohms, 0.3125 s
    w.Word(66, 100, "RegenWatts", 100);
    w.Word(68, 10, "RegenOhms", 10);
    w.Word(70, 1250, "RegenPeakTime", 1250);
  }

  w.Word(72, RoundHalfEven(r.IdleCurrentDelay / 0.001), "IdleCurrentDelay", r.IdleCurrentDelay);
  image_detail::PutMotorTuning(w, 74, 76, r);
  w.Bits16(78, r.ImageParam78, "ImageParam78", r.ImageParam78);
  w.Bits16(80, r.ImageParam80, "ImageParam80", r.ImageParam80);
  w.Bits16(82, r.ImageParam82, "ImageParam82", r.ImageParam82);
  w.Bits16(84, r.ImageParam84, "ImageParam84", r.ImageParam84);
  w.Bits16(86, r.ImageParam86, "ImageParam86", r.ImageParam86);

  const CustomMotorParams& c = r.Custom;
  w.Word(88, c.HarmonicGain, "Custom.HarmonicGain", c.HarmonicGain);
  w.Signed16(90, c.Harmonicphase, "Custom.Harmonicphase", c.Harmonicphase);
  w.Word(92, RoundHalfEven(c.Current * 100), "Custom.Current", c.Current);
  w.Byte(94, c.TorqueUnit, "Custom.TorqueUnit", c.TorqueUnit);
  w.Byte(95, c.InertiaUnit, "Custom.InertiaUnit", c.InertiaUnit);
  w.Packed(96, c.Torque, "Custom.Torque");
  w.Packed(100, c.Inertia, "Custom.Inertia");
  w.Word(104, RoundHalfEven(c.Volts * 10), "Custom.Volts", c.Volts);
  w.Word(106, c.LeadangleRps * 240.0, "Custom.LeadangleRps", c.LeadangleRps);
  w.Word(108, c.LeadangleDeg, "Custom.LeadangleDeg", c.LeadangleDeg);
  w.Text(110, LeftTrimmed(c.partNo), kImageTextLength, "Custom.partNo");
  w.Raw(123, r.UseCustomMotor ? 1 : 0);

  const MotorParams& m = r.Motor;
  w.Word(124, m.HarmonicGain, "Motor.HarmonicGain", m.HarmonicGain);
  w.Signed16(126, m.Harmonicphase, "Motor.Harmonicphase", m.Harmonicphase);
  const float current = static_cast<float>(m.Current);
  w.Word(128, RoundHalfEven(current * 100.0f), "Motor.Current", m.Current);
  w.Byte(130, m.TorqueUnit, "Motor.TorqueUnit", m.TorqueUnit);
  w.Byte(131, m.InertiaUnit, "Motor.InertiaUnit", m.InertiaUnit);
  w.Packed(132, m.Torque, "Motor.Torque");
  w.Packed(136, m.Inertia, "Motor.Inertia");
  w.Word(140, RoundHalfEven(m.PWMmaxPct * 10), "Motor.PWMmaxPct", m.PWMmaxPct);
  w.Word(142, m.LeadangleRps * 240.0, "Motor.LeadangleRps", m.LeadangleRps);
  w.Word(144, m.LeadangleDeg, "Motor.LeadangleDeg", m.LeadangleDeg);
  w.Text(146, LeftTrimmed(m.PartNoX), kImageTextLength, "Motor.PartNoX");

  ImageBuildResult result = w.Finish();
  if (result.ok()) rec = r;
  return result;
}

ImageDecodeResult ParseUploadImageKEVA(AppState& st, const ImageBytes& image, ImageDecodeHooks& hooks) {
  using image_detail::Clamp;
  using image_detail::ReadName;
  ImageDecodeResult check = CheckUploadImage(image, kImageSize);
  if (!check.ok) return check;

  DriveConfig r = st.doc.Current();  // scratch; the document changes at the end
  CustomMotorParams motor;
  int32_t naturalFrequency = 0;
  try {
    ImageCursor c(image);
    r.StallTorquePct = c.Str2Num16();
    const uint8_t divisor = c.Str2Num8();
    r.NoiseFilter = divisor == 0 ? 2000 : RoundToLong(15000.0 / divisor);
    r.Speed = c.Str2Num16() / 60.0 / 4;
    r.StepFilterFreq = RoundToLong(c.Str2Num16() / 10.0);
    const uint8_t opt = c.Str2Num8();
    r.Damping = (opt & 1) != 0;
    r.Smoothing = (opt & 2) != 0;
    r.InertiaUnitIndex = static_cast<int16_t>((opt & 28) / 4);
    r.EncoderDirection = (opt & 32) != 0;
    r.ReverseMotor = (opt & 64) != 0;
    r.UseInertiaRatio = (opt & 128) != 0;
    c.Skip(4);  // the motor in use: it comes again with its motor

    r.RunCurrent = c.Str2Num16() / 100.0;
    const double idle = c.Str2Num16() / 100.0;
    // Without a running current there is no percentage; the record keeps its own.
    if (r.RunCurrent != 0)
      r.IdleCurrentPct = RoundToLong(std::clamp(idle / r.RunCurrent * 100, 0.0, 90.0));
    r.Speed2 = c.Str2Num16() / 60.0 / 4;
    r.QuickDecel = c.Str2Num16() / 60.0 * 10;
    const int32_t flags = c.Str2Num16();
    r.StallDetect = (flags & 1) != 0;
    r.StallPrevention = (flags & 2) != 0;
    r.HardStopFault = (flags & 4) != 0;
    r.SingleEnded = (flags & 1024) != 0;
    r.EncoderResolution = c.Str2Num16();
    r.ReportedSpeed = static_cast<float>(c.Str2Num16() / 60.0 / 4);
    r.ReportedAccel = static_cast<float>(c.Str2Num16() / 60.0 * 10);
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
    r.ProtocolFlags = c.Str2Num16() & 247;
    r.NodeID = static_cast<int16_t>(Clamp(c.Str2Num8(), 0, 7));
    const uint8_t rates = c.Str2Num8();
    r.BitRate = Clamp(rates % 16, 1, 5);
    r.CanBitRate = static_cast<int16_t>(Clamp(rates / 16, 0, 7));

    const int32_t watts = c.Str2Num16();
    r.RegenOhms = c.Str2Num16();
    const int32_t peak = c.Str2Num16();
    if (watts > 32767 || peak > 32767) return image_detail::Unreadable("regeneration resistor");
    r.RegenWatts = watts;
    r.RegenPeakTime = peak / 4000.0;
    if (DriveIsKEVA6(st))
      r.RegenExternal = !(r.RegenOhms == 40 && watts == 50 && peak == 1250);
    else
      r.RegenExternal = !(r.RegenOhms == 10 && watts == 100 && peak == 1250);

    r.IdleCurrentDelay = c.Str2Num16() * 0.001;
    c.Skip(2);  // inertia-ratio gain: worked out from the record on download
    naturalFrequency = c.Str2Num16();
    r.ImageParam78 = c.Str2Num16();
    r.ImageParam80 = c.Str2Num16();
    r.ImageParam82 = c.Str2Num16();
    r.ImageParam84 = c.Str2Num16();
    r.ImageParam86 = c.Str2Num16();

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
  } catch (const std::exception& e) {
    return image_detail::Unreadable(e.what());
  }

  hooks.CopyMotorToConfig(motor, r);
  CalcLoadInertia(r, naturalFrequency);
  hooks.LimitConfigCurrent(r);
  hooks.LimitIdleCurrent(r);
  r.Motor.PartNoX = motor.partNo;

  st.doc.Current() = r;
  st.CurrentMotorName = r.Motor.PartNoX;
  hooks.ShowMotionMode();
  ImageDecodeResult ok;
  ok.ok = true;
  return ok;
}

}  // namespace zq
