/*
 * Converts a configuration record to and from the parameter image of KEVA drives. The builder
 * writes a copy of the record at absolute byte offsets, while the decoder walks the same bytes
 * with a cursor, so its reads must keep the order of the byte map. Both work on a scratch record
 * and put it in place only at the end, so a refused image leaves the caller's record as it was.
 */
#include "model/KevaImage.h"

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
  // Only the space character counts as a blank, and trailing ones stay: "  AB " becomes "AB ". A
  // name of blanks alone is handled apart, because substr would throw on npos.
  const size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : s.substr(i);
}

}  // namespace

ImageBuildResult BuildDownloadImageKEVA(AppState& st, DriveConfig& rec) {
  DriveConfig r = rec;  // the change to StallPrevention reaches rec only on success
  ImageWriter w(kImageSize);

  w.Word(0, r.StallTorquePct, "StallTorquePct", r.StallTorquePct);
  int32_t divisor = 0;
  // With one byte for the divisor, 59 is the lowest frequency that fits: 15000 / 59 rounds to 254,
  // while 15000 / 58 rounds to 259 and is listed as a misfit.
  if (image_detail::NoiseDivisor(w, 15000, r.NoiseFilter, 255, divisor))
    w.Raw(2, static_cast<uint8_t>(divisor));
  // The motor in use travels first in bytes 8..11 and 24..27.
  const image_detail::MotorInUse inUse = image_detail::InUseMotor(r);
  image_detail::PutSpeedsAndCurrents(w, r, inUse);

  if (r.OpMode == OpModeCode::HardwareMode && r.ControlClass == ControlMode::StepDirection)
    r.StallPrevention = false;
  // Each flag has a bit of its own, so the sum cannot carry: StallDetect, HardStopFault and
  // SingleEnded together give 1 + 4 + 1024 = 1029. StallPrevention must have its final value by
  // now.
  w.Word(20, (r.StallDetect ? 1 : 0) + (r.StallPrevention ? 2 : 0) + (r.HardStopFault ? 4 : 0) +
                 (r.SingleEnded ? 1024 : 0),
         "stall flags", 0);
  w.Word(22, r.EncoderResolution, "EncoderResolution", r.EncoderResolution);
  image_detail::PutLeadAngle(w, inUse);
  image_detail::PutMotionWords(w, r);

  // Byte 44: the velocity choices folded into the mode, the record unchanged.
  int32_t cm = r.CommandMode;
  if (r.OpMode == OpModeCode::HardwareMode && r.ControlClass == ControlMode::AnalogVel)
    cm = FoldedVelocityMode(r);
  w.Byte(44, cm, "CommandMode", cm);
  w.Byte(45, r.OpMode, "OpMode", r.OpMode);
  if (r.PulseType < 0 || r.PulseType > 3)
    w.Misfit("PulseType", ValueText(r.PulseType));
  else
    w.Raw(46, static_cast<uint8_t>(r.PulseType + (r.DirectionSense ? 4 : 0)));
  image_detail::PutStepsIOAndFilter(w, r, r.OpMode == OpModeCode::HubMode);
  image_detail::PutSerialSettings(w, r, st);

  // Bytes 66..71: the drive reads power and peak time as signed words.
  if (r.RegenExternal) {
    w.Signed16(66, RoundHalfEven(r.RegenWatts), "RegenWatts", r.RegenWatts);
    w.Word(68, RoundHalfEven(r.RegenOhms), "RegenOhms", r.RegenOhms);
    // The word counts steps of 1/4000, so 0.3125 goes out as 1250, and the largest signed word,
    // 32767, stands for about 8.19.
    w.Signed16(70, RoundHalfEven(r.RegenPeakTime * 4000), "RegenPeakTime", r.RegenPeakTime);
  } else if (DriveIsKEVA6(st)) {  // internal resistor: 50 W, 40 ohms
    image_detail::PutInternalRegen(w, 50, 40);
  } else {  // internal resistor: 100 W, 10 ohms
    image_detail::PutInternalRegen(w, 100, 10);
  }

  w.Word(72, RoundHalfEven(r.IdleCurrentDelay / 0.001), "IdleCurrentDelay", r.IdleCurrentDelay);
  image_detail::PutMotorTuning(w, 74, 76, r);
  w.Bits16(78, r.ImageParam78, "ImageParam78", r.ImageParam78);
  w.Bits16(80, r.ImageParam80, "ImageParam80", r.ImageParam80);
  w.Bits16(82, r.ImageParam82, "ImageParam82", r.ImageParam82);
  w.Bits16(84, r.ImageParam84, "ImageParam84", r.ImageParam84);
  w.Bits16(86, r.ImageParam86, "ImageParam86", r.ImageParam86);

  image_detail::PutCustomMotor(w, 88, r.Custom, LeftTrimmed(r.Custom.partNo));
  w.Raw(123, r.UseCustomMotor ? 1 : 0);
  image_detail::PutCatalogueMotorNumbers(w, 124, r.Motor);
  w.Text(146, LeftTrimmed(r.Motor.PartNoX), kImageTextLength, "Motor.PartNoX");

  ImageBuildResult result = w.Finish();
  if (result.ok()) rec = r;
  return result;
}

ImageDecodeResult ParseUploadImageKEVA(AppState& st, const ImageBytes& image, ImageDecodeHooks& hooks) {
  using namespace image_detail;
  ImageDecodeResult check = CheckUploadImage(image, kImageSize);
  if (!check.ok) return check;

  DriveConfig r = st.doc.Current();  // scratch; the document changes at the end
  CustomMotorParams motor;
  int32_t naturalFrequency = 0;
  try {
    ImageCursor c(image);
    r.StallTorquePct = c.Str2Num16();
    const uint8_t divisor = c.Str2Num8();
    // A divisor of 0 has no quotient and is read as 2000; a divisor of 30 gives 500.
    r.NoiseFilter = divisor == 0 ? 2000 : RoundToLong(15000.0 / divisor);
    ReadSpeedAndOptions(c, r);
    ReadCurrentsAndSpeed2(c, r);
    const int32_t flags = c.Str2Num16();
    r.StallDetect = (flags & 1) != 0;
    r.StallPrevention = (flags & 2) != 0;
    r.HardStopFault = (flags & 4) != 0;
    r.SingleEnded = (flags & 1024) != 0;
    r.EncoderResolution = c.Str2Num16();
    r.ReportedSpeed = static_cast<float>(c.Str2Num16() / 60.0 / 4);
    r.ReportedAccel = static_cast<float>(c.Str2Num16() / 60.0 * 10);
    ReadMotionWords(c, r);
    ReadModesAndPulse(c, r, false);  // no falling-edge bit in this layout
    ReadStepsAndFixedIO(c, r);
    ReadFilterAndSerial(c, r, 247, MaxNodeID(st));

    const int32_t watts = c.Str2Num16();
    r.RegenOhms = c.Str2Num16();
    const int32_t peak = c.Str2Num16();
    // The drive would take a word above 32767 as negative, so the upload is refused here, before
    // the document is touched.
    if (watts > 32767 || peak > 32767) return image_detail::Unreadable("regeneration resistor");
    r.RegenWatts = watts;
    r.RegenPeakTime = peak / 4000.0;
    // The internal resistor is recognised by its three numbers together, 1250 being 0.3125 * 4000.
    // One differing number makes the resistor external.
    if (DriveIsKEVA6(st))
      r.RegenExternal = !(r.RegenOhms == 40 && watts == 50 && peak == 1250);
    else
      r.RegenExternal = !(r.RegenOhms == 10 && watts == 100 && peak == 1250);

    naturalFrequency = ReadTuningAndCarried(c, r);
    ReadCustomMotor(c, r);
    ReadMotorBlock(c, motor);
  } catch (const std::exception& e) {
    return image_detail::Unreadable(e.what());
  }

  // The motor goes into r first, so that the inertia and current limit steps below work on the
  // uploaded motor and not on the previous one.
  image_detail::TakeUploadedMotor(hooks, motor, r);
  CalcLoadInertia(r, naturalFrequency);
  hooks.LimitConfigCurrent(r);
  hooks.LimitIdleCurrent(r);
  // Set after the hooks have worked on r, so that the name read from the image is the one stored
  // in both places below.
  r.Motor.PartNoX = motor.partNo;

  st.doc.Current() = r;
  st.CurrentMotorName = r.Motor.PartNoX;
  hooks.ShowMotionMode();
  ImageDecodeResult ok;
  ok.ok = true;
  return ok;
}

}  // namespace zq
