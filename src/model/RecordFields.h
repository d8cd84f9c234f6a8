/*
 * Walks two records in step and hands each pair of matching fields to a callback together with the
 * field's name. Comparing, listing differences and selective copying are all callbacks on that
 * walk, so a field added to the record goes unnoticed by them until it gets a line here. The
 * names, such as "Motor.Current" or "FlexIO[2].State", are also the keys that link DifferentFields
 * to CopyFields.
 */
#pragma once
// Every field of a configuration record, by name: VisitRecordFields(a, b, f)
// calls f(name, a.field, b.field) for each, nested records and configurable
// points included. What compares records field by field (the open windows'
// refill, the tests) goes through this one list.
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <type_traits>

#include "model/DriveConfig.h"

namespace zq {

// Relies on `prefix`, `a`, `b` and `f` being in scope where it is used. The name is the member's
// own spelling, so renaming a member changes its key. It is undefined again below to keep it from
// reaching including files.
#define ZQ_RECORD_FIELD(field) f(prefix + #field, a.field, b.field)

// One type parameter serves both motors, so they must agree in constness: const for comparing,
// non-const for copying.
template <class M, class F>
void VisitMotorFields(const std::string& prefix, M& a, M& b, F&& f) {
  ZQ_RECORD_FIELD(Current);
  ZQ_RECORD_FIELD(HarmonicGain);
  ZQ_RECORD_FIELD(Harmonicphase);
  ZQ_RECORD_FIELD(Inertia);
  ZQ_RECORD_FIELD(partNo);
  ZQ_RECORD_FIELD(Torque);
  ZQ_RECORD_FIELD(PartNoX);
  ZQ_RECORD_FIELD(TorqueUnit);
  ZQ_RECORD_FIELD(InertiaUnit);
  ZQ_RECORD_FIELD(R);
  ZQ_RECORD_FIELD(L);
  ZQ_RECORD_FIELD(PWMmaxPct);
  ZQ_RECORD_FIELD(LeadangleDeg);
  ZQ_RECORD_FIELD(LeadangleRps);
  ZQ_RECORD_FIELD(MotorFlag);
  ZQ_RECORD_FIELD(Connection);
}

// Separate from the catalogue list because the members differ: this motor has Volts, but no
// PWMmaxPct, PartNoX, MotorFlag or Connection.
template <class M, class F>
void VisitCustomMotorFields(const std::string& prefix, M& a, M& b, F&& f) {
  ZQ_RECORD_FIELD(Current);
  ZQ_RECORD_FIELD(Torque);
  ZQ_RECORD_FIELD(Inertia);
  ZQ_RECORD_FIELD(Volts);
  ZQ_RECORD_FIELD(R);
  ZQ_RECORD_FIELD(L);
  ZQ_RECORD_FIELD(partNo);
  ZQ_RECORD_FIELD(HarmonicGain);
  ZQ_RECORD_FIELD(Harmonicphase);
  ZQ_RECORD_FIELD(TorqueUnit);
  ZQ_RECORD_FIELD(InertiaUnit);
  ZQ_RECORD_FIELD(LeadangleDeg);
  ZQ_RECORD_FIELD(LeadangleRps);
}

// Called once per configurable point, with a prefix that carries its index.
template <class P, class F>
void VisitPointFields(const std::string& prefix, P& a, P& b, F&& f) {
  ZQ_RECORD_FIELD(State);
  ZQ_RECORD_FIELD(InputOrOutput);
  ZQ_RECORD_FIELD(Priority);
  ZQ_RECORD_FIELD(IOFunction);
}

// R is DriveConfig or const DriveConfig.
template <class R, class F>
void VisitRecordFields(R& a, R& b, F&& f) {
  // Empty, so top-level names come out bare; the macro needs the variable to exist.
  const std::string prefix;
  ZQ_RECORD_FIELD(Unconfigured);
  ZQ_RECORD_FIELD(ConfigName);
  ZQ_RECORD_FIELD(OpMode);
  ZQ_RECORD_FIELD(ControlClass);
  ZQ_RECORD_FIELD(CommandMode);
  ZQ_RECORD_FIELD(PulseType);
  ZQ_RECORD_FIELD(CmdScale);
  ZQ_RECORD_FIELD(ImageParam56);
  ZQ_RECORD_FIELD(DirectionSense);
  ZQ_RECORD_FIELD(FallingEdge);
  ZQ_RECORD_FIELD(EncoderDirection);
  ZQ_RECORD_FIELD(StallTorquePct);
  ZQ_RECORD_FIELD(EncoderResolution);
  ZQ_RECORD_FIELD(SingleEnded);
  ZQ_RECORD_FIELD(StallDetect);
  ZQ_RECORD_FIELD(StallPrevention);
  ZQ_RECORD_FIELD(HardStopFault);
  ZQ_RECORD_FIELD(HardStopTime);
  ZQ_RECORD_FIELD(ReportedSpeed);
  ZQ_RECORD_FIELD(ReportedAccel);
  ZQ_RECORD_FIELD(ReverseMotor);
  ZQ_RECORD_FIELD(StepsPerRev);
  ZQ_RECORD_FIELD(RegenOhms);
  ZQ_RECORD_FIELD(RegenWatts);
  ZQ_RECORD_FIELD(RegenPeakTime);
  ZQ_RECORD_FIELD(RegenExternal);
  ZQ_RECORD_FIELD(AnalogFilter);
  ZQ_RECORD_FIELD(FileSpareLong);
  ZQ_RECORD_FIELD(IdleCurrentDelay);
  ZQ_RECORD_FIELD(StepFilterFreq);
  ZQ_RECORD_FIELD(NoiseFilter);
  ZQ_RECORD_FIELD(RunCurrent);
  ZQ_RECORD_FIELD(IdleCurrentPct);
  ZQ_RECORD_FIELD(LoadInertia);
  ZQ_RECORD_FIELD(InertiaUnitIndex);
  ZQ_RECORD_FIELD(InertiaRatio);
  ZQ_RECORD_FIELD(UseInertiaRatio);
  // `f` is passed on as an lvalue and not forwarded, because the same callback is used again for
  // the fields that follow.
  VisitMotorFields("Motor.", a.Motor, b.Motor, f);
  VisitCustomMotorFields("Custom.", a.Custom, b.Custom, f);
  ZQ_RECORD_FIELD(UseCustomMotor);
  ZQ_RECORD_FIELD(Smoothing);
  ZQ_RECORD_FIELD(Damping);
  ZQ_RECORD_FIELD(QuickDecel);
  ZQ_RECORD_FIELD(MaxSpeed);
  ZQ_RECORD_FIELD(Speed);
  ZQ_RECORD_FIELD(Accel);
  ZQ_RECORD_FIELD(Decel);
  ZQ_RECORD_FIELD(UseSpeed2);
  ZQ_RECORD_FIELD(RunStopInput);
  ZQ_RECORD_FIELD(AnalogVelocity);
  ZQ_RECORD_FIELD(Speed2);
  ZQ_RECORD_FIELD(NodeID);
  ZQ_RECORD_FIELD(CanBitRate);
  ZQ_RECORD_FIELD(CmdOffset);
  ZQ_RECORD_FIELD(VelocityConfigured);
  ZQ_RECORD_FIELD(AnalogRange);
  ZQ_RECORD_FIELD(AnalogDeadband);
  ZQ_RECORD_FIELD(BrakeDelay);
  ZQ_RECORD_FIELD(BrakeEngageDelay);
  ZQ_RECORD_FIELD(RS485Address);
  ZQ_RECORD_FIELD(EnableInput);
  ZQ_RECORD_FIELD(AlarmResetInput);
  ZQ_RECORD_FIELD(FaultOutput);
  ZQ_RECORD_FIELD(BrakeOutput);
  ZQ_RECORD_FIELD(MotionOutput);
  ZQ_RECORD_FIELD(LimitInputs);
  ZQ_RECORD_FIELD(TxDelay);
  ZQ_RECORD_FIELD(ProtocolFlags);
  ZQ_RECORD_FIELD(BitRate);
  ZQ_RECORD_FIELD(AccelDecelCurrent);
  // The count comes from `a` and also indexes `b`, so both must hold equally many points.
  for (size_t n = 0; n < a.FlexIO.size(); ++n)
    VisitPointFields("FlexIO[" + std::to_string(n) + "].", a.FlexIO[n], b.FlexIO[n], f);
  ZQ_RECORD_FIELD(StepSmoothingFilterNotUsed);
  ZQ_RECORD_FIELD(ImageParam78);
  ZQ_RECORD_FIELD(ImageParam80);
  ZQ_RECORD_FIELD(ImageParam82);
  ZQ_RECORD_FIELD(ImageParam84);
  ZQ_RECORD_FIELD(ImageParam86);
}

#undef ZQ_RECORD_FIELD

// Equal values; two NaNs count as equal (a record holding one is unchanged).
template <class T>
bool SameFieldValue(const T& x, const T& y) {
  // The branch is chosen at compile time because std::isnan does not apply to strings and other
  // non-floating fields. NaN == NaN is false, so without the second test a record holding one
  // would differ from itself.
  if constexpr (std::is_floating_point_v<T>) return x == y || (std::isnan(x) && std::isnan(y));
  else return x == y;
}

inline bool SameRecordContent(const DriveConfig& a, const DriveConfig& b) {
  bool same = true;
  // The walk cannot be stopped early. After the first difference the && skips the remaining
  // comparisons, though the names are still built.
  VisitRecordFields(a, b, [&](const std::string&, const auto& x, const auto& y) { same = same && SameFieldValue(x, y); });
  return same;
}

// The names of the fields whose values differ between `a` and `b`.
inline std::set<std::string> DifferentFields(const DriveConfig& a, const DriveConfig& b) {
  // A set, so the names come back in alphabetical order and not in record order.
  std::set<std::string> names;
  VisitRecordFields(a, b, [&](const std::string& field, const auto& x, const auto& y) {
    if (!SameFieldValue(x, y)) names.insert(field);
  });
  return names;
}

// `to` takes `from`'s values of the fields named.
inline void CopyFields(DriveConfig& to, DriveConfig from, const std::set<std::string>& fields) {
  // `from` is a by-value copy because both arguments must deduce to the same non-const type; a
  // const reference would not compile beside `to`. Names that match no field are ignored.
  VisitRecordFields(to, from, [&](const std::string& field, auto& x, auto& y) {
    if (fields.count(field)) x = y;
  });
}

inline bool SameCustomMotor(const CustomMotorParams& a, const CustomMotorParams& b) {
  bool same = true;
  // The prefix is empty since the callback does not use the names.
  VisitCustomMotorFields("", a, b, [&](const std::string&, const auto& x, const auto& y) {
    same = same && SameFieldValue(x, y);
  });
  return same;
}

template <size_t N>
bool SameRecordContent(const std::array<DriveConfig, N>& a, const std::array<DriveConfig, N>& b) {
  // Unlike the walk over fields, this stops at the first pair of records that differs.
  for (size_t k = 0; k < N; ++k)
    if (!SameRecordContent(a[k], b[k])) return false;
  return true;
}

}  // namespace zq
