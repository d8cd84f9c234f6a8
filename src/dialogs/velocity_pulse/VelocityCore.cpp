/*
 * Translates velocity settings between a drive record and the plain values a dialog edits.
 * VelocityFieldsOf and StoreVelocity are the two directions; the remaining functions turn range
 * and output codes into list entries and texts.
 */
#include "dialogs/velocity_pulse/VelocityCore.h"

#include <cstdint>

#include "model/ControlModeCodec.h"
#include "model/Rounding.h"

namespace zq {

namespace {

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range test comes before the
// cast, since converting an out-of-range double to an integer is undefined in C++.
int32_t WholeFilter(double hz) {
  const double r = RoundHalfEven(hz);
  if (!(r >= INT32_MIN && r <= INT32_MAX)) return 0;  // NaN or out of the 32-bit range
  return static_cast<int32_t>(r);
}

}  // namespace

VelocityFields VelocityFieldsOf(const DriveConfig& r) {
  VelocityFields f;
  f.runStop = r.RunStopInput;
  f.analog = r.AnalogVelocity;
  f.speed2On = r.UseSpeed2;
  f.speed = r.Speed;
  f.speed2 = r.Speed2;
  f.accel = r.Accel;
  f.decel = r.Decel;
  f.cmdScale = r.CmdScale;
  f.analogRange = r.AnalogRange;
  f.locals = {r.CmdOffset, r.AnalogDeadband, WholeFilter(r.AnalogFilter)};
  return f;
}

void StoreVelocity(const VelocityFields& f, DriveConfig& r) {
  r.StepsPerRev = 20000;
  r.OpMode = OpModeCode::HardwareMode;
  r.CommandMode = ControlMode::AnalogVel;
  r.ControlClass = ControlMode::AnalogVel;
  r.UseSpeed2 = f.speed2On;
  r.RunStopInput = f.runStop;
  r.AnalogVelocity = f.analog;
  r.Speed2 = f.speed2;
  r.Speed = f.speed;
  r.Accel = f.accel;
  r.Decel = f.decel;
  r.AnalogRange = static_cast<int16_t>(f.analogRange);
  r.CmdScale = f.cmdScale;
  r.VelocityConfigured = true;
  r.AnalogDeadband = f.locals.deadband;
  r.AnalogFilter = f.locals.filter;
  r.CmdOffset = f.locals.cmdOffset;
  // Runs last because it works on the record, which must already hold the new mode and fields.
  EncodeControlMode(r);
}

// With a count of 4, entries 0 to 3 pass unchanged, while -1 or 4 gives 0 and sets `invalid`. The
// pointer may be null.
int AnalogRangeEntry(int analogRange, int count, bool* invalid) {
  const bool bad = analogRange < 0 || analogRange > count - 1;
  if (invalid) *invalid = bad;
  return bad ? 0 : analogRange;
}

QString AnalogUnitsText(int rangeEntry) {
  QString t = QStringLiteral("rev/sec at ");
  if (rangeEntry == 0 || rangeEntry == 1) t += QStringLiteral("+10V");
  else if (rangeEntry == 2 || rangeEntry == 3) t += QStringLiteral("+5V");
  return t;
}

QString InvalidRangeMessage(const QString& chosenEntryText) {
  return QStringLiteral("Invalid Analog Range index. Setting to '") + chosenEntryText + QStringLiteral("'.");
}

// Tach codes above 8 fall back to the first tach entry, so a stored 9 is written back by
// MotionOutputOf as TachBase.
Y2Choice Y2ChoiceOf(int32_t motionOutput) {
  if (motionOutput >= FixedIOCode::TachBase) {
    const int entry = motionOutput <= 8 ? motionOutput - FixedIOCode::TachBase : 0;
    return {Y2Option::Tach, entry};
  }
  if (motionOutput == 1) return {Y2Option::Open, 0};
  if (motionOutput == 2) return {Y2Option::Closed, 0};
  return {Y2Option::GeneralPurpose, 0};
}

int32_t MotionOutputOf(const Y2Choice& c) {
  switch (c.option) {
    case Y2Option::Closed: return 2;
    // A list without a selection reports -1, which is stored as the first tach entry.
    case Y2Option::Tach: return FixedIOCode::TachBase + (c.tachEntry < 0 ? 0 : c.tachEntry);
    case Y2Option::Open: return 1;
    case Y2Option::GeneralPurpose: break;
  }
  return FixedIOCode::NotUsed;
}

}  // namespace zq
