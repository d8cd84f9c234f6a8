/*
 * Builds and decodes the parameter image for drives outside the KEVA families, and holds the byte
 * sum, the upload check and some helpers that the KEVA codec uses too. The builder writes a copy
 * of the record, collects misfits, and stores the copy and the changed state only when the result
 * is ok. The decoder checks the image, reads it in sequence into local copies, runs the follow-up
 * hooks and then stores the copies. Both derive the layout from the current drive selection, so a
 * changed branch on one side needs its counterpart on the other.
 */
#include "model/ParameterImage.h"

#include <algorithm>
#include <exception>

#include "model/ControlModeCodec.h"
#include "model/DriveFamilies.h"
#include "model/FieldCodec.h"
#include "model/FlexIOPacking.h"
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

// The extra sentence needs both conditions: the refusal must allow it, and the caller must know
// that nothing replaces the records afterwards.
std::string ImageDecodeResult::Told(bool recordsKept) const {
  return tellsRecordsKept && recordsKept ? message + "  The configuration was not changed." : message;
}

int ImageSize(const AppState& st) { return DriveIsKOB11(st) ? kImageSizeKOB11 : kImageSize; }

int LayoutSize(const AppState& st) { return DriveIsKOB11(st) ? kImageSizeKOB11 : kImageSize; }

int32_t ByteSum(const ImageBytes& image) {
  int32_t s = 0;
  // Writing i + 2 < size() instead of i < size() - 2 matters: the size is unsigned, and the
  // subtraction would wrap for an image shorter than two bytes.
  for (size_t i = 0; i + 2 < image.size(); ++i) s += image[i];
  return s;
}

void StoreByteSum(ImageBytes& image) {
  if (image.size() < 2) return;
  // A sum of 1000 is stored as 3 and 232, since 3 * 256 + 232 = 1000. In a 161-byte image the sum
  // is at most 159 * 255 = 40545, so the modulo only takes effect for much longer images.
  const int32_t s = ByteSum(image) % 65536;
  image[image.size() - 2] = static_cast<uint8_t>(s / 256);
  image[image.size() - 1] = static_cast<uint8_t>(s % 256);
}

bool ByteSumMatches(const ImageBytes& image) {
  // An image too short to hold a sum counts as a mismatch, which also keeps the indexes below in
  // range.
  if (image.size() < 2) return false;
  const int32_t stored = image[image.size() - 2] * 256 + image[image.size() - 1];
  return ByteSum(image) % 65536 == stored;
}

std::string ImageBuildResult::Message(const std::string& configName) const {
  const std::string whose = configName.empty() ? std::string() : " of the configuration \"" + configName + "\"";
  std::string m =
      "These settings" + whose + " do not fit the drive's parameter image, so nothing was sent to the drive:\n";
  // Every misfit gets its own line, so the user can correct all of them before the next attempt.
  for (const auto& f : misfits) m += "\n" + f.field + " = " + f.value;
  m += "\n\nPlease correct them and download again.";
  return m;
}

ImageDecodeResult CheckUploadImage(const ImageBytes& image, int expectedSize) {
  ImageDecodeResult r;
  // The size comes first, because the position of the stored sum depends on it.
  if (static_cast<int>(image.size()) != expectedSize) {
    r.title = kUploadProblemTitle;
    r.message = "The configuration read from the drive has " + std::to_string(image.size()) +
                " bytes instead of " + std::to_string(expectedSize) + ".";
    r.tellsRecordsKept = true;
    return r;
  }
  // This test has to precede the sum: an image of zeros has a byte sum of 0 and a stored sum of 0,
  // and would pass as valid.
  if (std::all_of(image.begin(), image.end(), [](uint8_t b) { return b == 0; })) {
    r.title = kUploadProblemTitle;
    r.message = "The configuration read from the drive is empty (all bytes are zero).";
    r.tellsRecordsKept = true;
    return r;
  }
  // Unlike the two refusals above, this one leaves tellsRecordsKept false, so Told returns the
  // message without the added sentence.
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
    // The range is tested after rounding. A frequency of 30000 with a clock of 15000 gives 0.5,
    // which rounds half to even to 0 and is refused. On a refusal `out` stays as it was, so
    // callers write the divisor only when the result is true.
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
  // The two values are computed in separate try blocks, so a failure of the first does not hide a
  // misfit of the second. An exception becomes a misfit here and does not leave the builder.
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
  return BuildDownloadImage(st, rec, ImageSize(st));
}

ImageBuildResult BuildDownloadImage(AppState& st, DriveConfig& rec, int frameSize) {
  using image_detail::NoiseDivisor;
  // Refused before any writing, since the offsets below assume a frame that holds the whole map
  // and the sum.
  if (frameSize < LayoutSize(st)) {
    ImageBuildResult refused;
    refused.misfits.push_back({"image size", std::to_string(frameSize)});
    return refused;
  }
  DriveConfig r = rec;  // the encoder's changes reach rec only when the image is built
  const bool kob11 = DriveIsKOB11(st);
  // These drives differ in bytes 20..21, in bytes 24..27 while no custom motor is in use, and in
  // the motor name at the end.
  const bool kobDav = DriveIsKOB(st) || DriveIsDAV(st);
  ImageWriter w(frameSize);  // bytes between the map and the sum stay zero
  // A local copy, so that a refused build leaves the state's prescaler alone. The search below
  // replaces it for the KOB11 model.
  int32_t prescaler = st.NoiseFilterPrescaler;

  // Bytes 0..7.
  w.Word(0, r.StallTorquePct, "StallTorquePct", r.StallTorquePct);
  w.Raw(2, r.StepSmoothingFilterNotUsed ? 64 : 0);
  // Bytes 3..19; smoothing of the motor in use from the record itself.
  const image_detail::MotorInUse inUse = image_detail::InUseMotor(r);
  image_detail::PutSpeedsAndCurrents(w, r, inUse);

  // Stall prevention has no meaning in step and direction hardware mode.
  if (r.OpMode == OpModeCode::HardwareMode && r.ControlClass == ControlMode::StepDirection)
    r.StallPrevention = false;
  // Computed after StallPrevention was cleared above. The flags take bits 0..2, so their sum is at
  // most 7.
  const int flags = (r.StallDetect ? 1 : 0) + (r.StallPrevention ? 2 : 0) + (r.HardStopFault ? 4 : 0);

  // Bytes 20..21: noise filter and stall flags, by family.
  const int32_t n = r.NoiseFilter;
  int32_t d = 0;
  if (st.sel.DriveFamily == DriveFamilyCode::GIR) {
    // Here the divisor fills the whole word, hence the limit of 65535 where the other families
    // allow 255.
    if (NoiseDivisor(w, 15000, n, 65535, d)) w.Word(20, d, "NoiseFilter", n);
  } else if (kobDav) {
    if (DriveIsKOB17(st)) {
      if (NoiseDivisor(w, 9000, n, 255, d)) w.Raw(20, static_cast<uint8_t>(d));
      w.Raw(21, static_cast<uint8_t>(flags));
    } else if (kob11) {
      // The search throws for a frequency of 0, and no try block surrounds it here, so such a
      // value must be turned into a misfit first.
      if (n > 0) {
        const int32_t reg = FindNoiseFilterSetting(n, prescaler);
        w.Raw(20, static_cast<uint8_t>(reg % 256));
        // The prescaler part goes into bits 5..7, clear of the flags. A frequency of 500 gives
        // register 781 = 3 * 256 + 13, so byte 20 is 13 and byte 21 is 3 * 32 = 96 plus the flags.
        // The largest possible byte is 7 * 32 + 7 = 231.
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
    // This layout carries no noise divisor. SingleEnded sits at 1024 here and at 128 in the branch
    // above, where the high byte belongs to the divisor.
    w.Word(20, flags + (r.SingleEnded ? 1024 : 0), "SingleEnded", r.SingleEnded);
  }

  w.Word(22, r.EncoderResolution, "EncoderResolution", r.EncoderResolution);

  // Bytes 24..27: lead angle of the motor in use, or the integrated drive's sub-model.
  if (r.UseCustomMotor || !kobDav) {
    image_detail::PutLeadAngle(w, inUse);
  } else {
    w.Raw(24, 0);
    w.Byte(25, st.sel.SubModelID, "SubModelID", st.sel.SubModelID);
    // The current goes out in hundredths, so 1.5 is sent as 150. The decoder tells this use of
    // bytes 24..27 from the lead angle by the custom motor byte further on.
    w.Word(26, RoundHalfEven(r.AccelDecelCurrent * 100), "AccelDecelCurrent", r.AccelDecelCurrent);
  }

  image_detail::PutMotionWords(w, r);  // bytes 28..43

  // Bytes 44..45: command mode and power-up mode.
  int32_t cm = r.CommandMode;
  // The mode sent is kept in cm, so the record's CommandMode does not change. OpMode is different:
  // on a CANopen drive it is overwritten in r and reaches the caller's record on success. CANopen
  // is tested first and so overrides the hardware and hub cases.
  if (DriveIsCanOpen(st)) {
    cm = ControlMode::PointToPoint;
    r.OpMode = OpModeCode::HardwareMode;
  } else if (r.OpMode == OpModeCode::HardwareMode && r.ControlClass == ControlMode::AnalogVel) {
    cm = FoldedVelocityMode(r);
  } else if (r.OpMode == OpModeCode::HubMode) {
    cm = ControlMode::PointToPoint;
  }
  w.Byte(44, cm, "CommandMode", cm);
  w.Byte(45, r.OpMode, "OpMode", r.OpMode);
  // Taken after the CANopen override, so a CANopen drive is never treated as a hub here, whatever
  // its record said.
  const bool hub = r.OpMode == OpModeCode::HubMode;

  // The type must fit the two low bits; a larger one would run into the direction bit. Type 2 with
  // DirectionSense and FallingEdge gives 2 + 4 + 8 = 14.
  if (r.PulseType < 0 || r.PulseType > 3)
    w.Misfit("PulseType", ValueText(r.PulseType));
  else
    w.Raw(46, static_cast<uint8_t>(r.PulseType + (r.DirectionSense ? 4 : 0) + (r.FallingEdge ? 8 : 0)));
  image_detail::PutStepsIOAndFilter(w, r, hub);  // bytes 47..59

  // Bytes 60..65: serial and CANopen settings; fixed for a hub drive.
  if (hub) {
    w.Word(60, 0, "TxDelay", 0);
    w.Word(62, 1, "ProtocolFlags", 1);
    w.Word(64, 1, "NodeID", 1);
  } else {
    image_detail::PutSerialSettings(w, r, st);
  }

  // Bytes 66..71: regeneration resistor (not in the KOB11 image).
  const int s = kob11 ? 6 : 0;
  // Without this block the rest of the map moves up by six bytes, which is why each later offset
  // subtracts s: byte 72 becomes 66, and the last byte, 158, becomes 152.
  if (!kob11) {
    if (r.RegenExternal) {
      w.Word(66, RoundHalfEven(r.RegenWatts), "RegenWatts", r.RegenWatts);
      w.Word(68, RoundHalfEven(r.RegenOhms), "RegenOhms", r.RegenOhms);
      w.Word(70, RoundHalfEven(r.RegenPeakTime * 4000), "RegenPeakTime", r.RegenPeakTime);
    } else {  // the internal resistor: 50 W, 40 ohms
      image_detail::PutInternalRegen(w, 50, 40);
    }
  }

  // Dividing by 0.001 turns the delay into thousandths, so 0.1 is sent as 100.
  w.Word(72 - s, RoundHalfEven(r.IdleCurrentDelay / 0.001), "IdleCurrentDelay", r.IdleCurrentDelay);
  image_detail::PutMotorTuning(w, 74 - s, 76 - s, r);

  // Bytes 78..81: the configurable points, or two carried parameters. A point
  // goes as the plain sum of its parts; only a part beyond its bits is refused
  // (the change-speed input fits where the mode sent makes point #3 one).
  if (DriveIsFlexIO(st)) {
    for (int p = 1; p <= kFlexIOPoints; ++p) {
      const FlexIOPoint& io = r.FlexIO[static_cast<size_t>(p)];
      // The point is packed against cm, the mode really sent, and not against the record's
      // CommandMode, which may differ after the choices above.
      const std::optional<uint8_t> b = PackFlexIOPoint(io, cm, p);
      if (!b) {
        std::string v = "function " + std::to_string(io.IOFunction * 10) + ", priority " +
                        std::to_string(io.Priority) + ", state " + std::to_string(io.State);
        if (io.InputOrOutput == 0) v += ", input";
        else if (io.InputOrOutput == 1) v += ", output";
        else v += ", direction " + std::to_string(io.InputOrOutput);
        const std::string why = FlexIOModeConflict(io, cm, p);
        if (!why.empty()) v += " (" + why + ")";
        w.Misfit("FlexIO point " + std::to_string(p), v);
        // Going on with the next point lets one refusal list every point that does not fit.
        continue;
      }
      // Point 1 lands in byte 78, or in byte 72 for a map without the regeneration block.
      w.Raw(77 - s + p, *b);
    }
  } else {
    w.Bits16(78 - s, r.ImageParam78, "ImageParam78", r.ImageParam78);
    w.Bits16(80 - s, r.ImageParam80, "ImageParam80", r.ImageParam80);
  }
  w.Bits16(82 - s, r.ImageParam82, "ImageParam82", r.ImageParam82);
  w.Bits16(84 - s, r.ImageParam84, "ImageParam84", r.ImageParam84);
  w.Bits16(86 - s, r.ImageParam86, "ImageParam86", r.ImageParam86);

  // Bytes 88..123: the custom motor, always.
  image_detail::PutCustomMotor(w, 88 - s, r.Custom, r.Custom.partNo);
  // The decoder looks at this byte ahead of its turn to learn what bytes 24..27 mean, so its
  // position must agree with the offset used there.
  w.Raw(123 - s, r.UseCustomMotor ? 1 : 0);

  // Bytes 124..158: the catalogue motor, always.
  const MotorParams& m = r.Motor;
  image_detail::PutCatalogueMotorNumbers(w, 124 - s, m);
  if (kobDav) {  // the integrated drive keeps 12 characters after a zero byte
    w.Raw(146 - s, 0);
    w.Text(147 - s, m.PartNoX, 12, "Motor.PartNoX");
  } else {
    w.Text(146 - s, m.PartNoX, kImageTextLength, "Motor.PartNoX");
  }

  ImageBuildResult result = w.Finish();
  // The only place where the caller's record and the state take over the builder's changes; a
  // refused build passes it by.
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

// Shared by the decoders for a frame that is too small, for a value they reject and for exceptions
// during reading. They return it before the document is written, so the note that the records were
// kept holds.
ImageDecodeResult Unreadable(const std::string& what) {
  ImageDecodeResult r;
  r.title = kUploadProblemTitle;
  r.message = "The configuration read from the drive could not be read (" + what + ").";
  r.tellsRecordsKept = true;
  return r;
}

}  // namespace image_detail

ImageDecodeResult ParseUploadImage(AppState& st, const ImageBytes& image, ImageDecodeHooks& hooks) {
  return ParseUploadImage(st, image, hooks, ImageSize(st));
}

ImageDecodeResult ParseUploadImage(AppState& st, const ImageBytes& image, ImageDecodeHooks& hooks,
                                   int frameSize) {
  using namespace image_detail;
  const bool kob11 = DriveIsKOB11(st);
  const bool kobDav = DriveIsKOB(st) || DriveIsDAV(st);
  // Checked ahead of the image itself: a frame too small for the map is refused even if the image
  // has exactly that size.
  if (frameSize < LayoutSize(st)) return Unreadable("a frame of " + std::to_string(frameSize) + " bytes");
  ImageDecodeResult check = CheckUploadImage(image, frameSize);
  if (!check.ok) return check;

  // Everything is decoded into scratch copies; the document changes at the end.
  DriveConfig r = st.doc.Current();
  // The sub-model and prescaler are part of the state, not of the record, so they need scratch
  // copies of their own.
  int subModel = st.sel.SubModelID;
  int prescaler = st.NoiseFilterPrescaler;
  CustomMotorParams motor;  // the catalogue motor block, for the motor look-up
  int32_t naturalFrequency = 0;
  try {
    ImageCursor c(image);
    r.StallTorquePct = c.Str2Num16();
    r.StepSmoothingFilterNotUsed = (c.Str2Num8() & 64) != 0;
    ReadSpeedAndOptions(c, r);
    ReadCurrentsAndSpeed2(c, r);

    // Bytes 20..21: noise filter and stall flags, by family.
    auto setFlags = [&r](int bits) {
      // Only bits 0..2 are looked at, so callers may pass a byte or word that carries other fields
      // in its higher bits.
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
        // The count is the low part of v although it was written to byte 20, the first of the two.
        // With byte 20 = 13 and byte 21 = 96, k is 3, the prescaler 6 and the rebuilt register
        // 781, which decodes to 500.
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
      // The high byte is the divisor and the low byte the flags: 7809 = 30 * 256 + 129 gives a
      // frequency of 500 with StallDetect and SingleEnded set.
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

    // Read by absolute position, because the cursor is still at byte 24. Offset 117 is 123 less
    // the six bytes that the KOB11 map lacks.
    if (kobDav && image.at(kob11 ? 117 : 123) == 1) {
      // Built with a custom motor: these bytes carry its lead angle, so the
      // record's sub-model and accel/decel current stay.
      c.Skip(4);
    } else if (kobDav) {
      c.Skip(1);
      subModel = c.Str2Num8();
      r.AccelDecelCurrent = c.Str2Num16() / 100.0;
    } else {
      r.ReportedAccel = static_cast<float>(c.Str2Num16() / 60.0 * 10);
      r.ReportedSpeed = static_cast<float>(c.Str2Num16() / 60.0 / 4);
    }

    // Each branch above has to consume exactly four bytes, so that the cursor stands at byte 28
    // here. A miscount would shift every field that follows without raising an error at this
    // point.
    ReadMotionWords(c, r);
    ReadModesAndPulse(c, r, true);
    ReadStepsAndFixedIO(c, r);
    ReadFilterAndSerial(c, r, 503, MaxNodeID(st));

    const int s = kob11 ? 6 : 0;
    // The KOB11 image has nothing to read here, so the record keeps its regeneration values.
    if (!kob11) {
      const int32_t watts = c.Str2Num16(), ohms = c.Str2Num16(), peak = c.Str2Num16();
      r.RegenWatts = watts;
      r.RegenOhms = ohms;
      r.RegenPeakTime = peak / 4000.0;
      // All three numbers must match those of the internal resistor; 1250 corresponds to a peak
      // time of 0.3125.
      r.RegenExternal = !(watts == 50 && ohms == 40 && peak == 1250);
    }
    naturalFrequency = ReadTuningAndCarried(c, r);
    // The points are taken by absolute position, which leaves the cursor alone. This must come
    // after ReadModesAndPulse, because the decoded CommandMode decides how a point is read.
    if (DriveIsFlexIO(st)) {
      // A point the command mode dedicates gets its function back from the mode.
      for (int p = 1; p <= kFlexIOPoints; ++p)
        r.FlexIO[static_cast<size_t>(p)] = ReadFlexIOPoint(image.at(static_cast<size_t>(77 - s + p)), r.CommandMode, p);
    }

    // For the integrated drives both motor blocks stay unread; their part number is looked up from
    // the model and the sub-model instead.
    if (!kobDav) {
      ReadCustomMotor(c, r);
      ReadMotorBlock(c, motor);
    }
  } catch (const std::exception& e) {
    // Up to here only locals have been written, so an exception in the middle of the image leaves
    // the document and the selection unchanged.
    return image_detail::Unreadable(e.what());
  }

  // Follow-up on the decoded record: motor, load inertia, current limits.
  r.Motor.PartNoX = kobDav ? hooks.GetKOBPartNoX(st.sel.ModelNumber, subModel) : motor.partNo;
  if (!kobDav) {
    image_detail::TakeUploadedMotor(hooks, motor, r);
    hooks.ShowSubModelList(false);
  } else {
    hooks.ShowSubModelList(true);
    hooks.QueryEIP();
  }
  // Runs once the motor is settled, using the natural frequency kept from the image. The current
  // limits come last, on the otherwise finished record.
  CalcLoadInertia(r, naturalFrequency);
  hooks.LimitConfigCurrent(r);
  hooks.LimitIdleCurrent(r);

  // From here on the upload counts as accepted: record, sub-model and prescaler are stored
  // together, and the two display hooks follow because they work on the stored record.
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
