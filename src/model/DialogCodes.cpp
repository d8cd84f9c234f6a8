/*
 * Translates between the codes a drive record holds and what the settings dialogs show: list
 * entries, snapped numbers and the choices of the four I/O points. The load functions pick one
 * entry by a fixed priority, and the store functions first reset the fields they own to "not used"
 * and then write the chosen one, so stale codes do not survive. The noise filter functions pick a
 * snapping rule by drive model and may leave a prescaler in the application state. The point rules
 * at the end change nothing themselves: they return an ordered list of assignments for the caller
 * to apply.
 */
#include "model/DialogCodes.h"

#include <algorithm>
#include <cmath>

#include "model/DriveFamilies.h"
#include "model/NoiseFilter.h"
#include "model/Rounding.h"

namespace zq {

namespace {

constexpr int32_t kNotUsed = FixedIOCode::NotUsed;

// NaN fails both comparisons and comes back unchanged, so callers that need a number must handle
// it, as Whole does.
double Clamp(double v, double lowest, double highest) {
  if (v < lowest) return lowest;
  if (v > highest) return highest;
  return v;
}

// The limits come before the cast because converting a double outside the int32_t range is
// undefined behaviour. A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t Whole(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(RoundHalfEven(Clamp(v, -2147483648.0, 2147483647.0)));
}

// Drops the sense digit, so both senses of a function compare equal: 60 and 61 are both class 6.
int Class(int code) { return code / 10; }

}  // namespace

// ---- dedicated I/O ----

int EnInputIndex(const DriveConfig& r, EnInputList list) {
  if (r.EnableInput == 2) return 0;
  if (r.EnableInput == 1) return 1;
  if (r.AlarmResetInput == 1) return 2;
  if (r.AlarmResetInput == 2) return 3;
  if (list.withSpeed2 && r.UseSpeed2) return 4;
  return list.GeneralPurpose();
}

void StoreEnInput(int index, EnInputList list, DriveConfig& r) {
  r.EnableInput = r.AlarmResetInput = kNotUsed;
  switch (index) {
    case 0: r.EnableInput = 2; break;
    case 1: r.EnableInput = 1; break;
    case 2: r.AlarmResetInput = 1; break;
    case 3: r.AlarmResetInput = 2; break;
    default: break;
  }
  // Without the speed entry, index 4 means general purpose, so UseSpeed2 must keep its value here.
  if (list.withSpeed2) r.UseSpeed2 = index == 4;
}

int OutputCode(const DriveConfig& r) {
  if (r.FaultOutput == 1) return 0;
  if (r.FaultOutput == 2) return 1;
  if (r.BrakeOutput == 1) return 2;
  if (r.BrakeOutput == 2) return 3;
  if (r.MotionOutput == 2) return 4;
  if (r.MotionOutput == 1) return 5;
  // Codes above 8 count as tach here too, although TachIndex shows them as entry 0.
  if (r.MotionOutput >= FixedIOCode::TachBase) return 6;
  return 7;
}

void StoreOutput(int code, int tachIndex, DriveConfig& r) {
  r.FaultOutput = r.BrakeOutput = r.MotionOutput = kNotUsed;
  switch (code) {
    case 0: r.FaultOutput = 1; break;
    case 1: r.FaultOutput = 2; break;
    case 2: r.BrakeOutput = 1; break;
    case 3: r.BrakeOutput = 2; break;
    case 4: r.MotionOutput = 2; break;
    case 5: r.MotionOutput = 1; break;
    // A tach list with no selection (-1) would give 4 - 1 = 3, which means "not used"; the lower
    // bound of 0 keeps the output a tach.
    case 6: r.MotionOutput = FixedIOCode::TachBase + std::max(0, tachIndex); break;
    default: break;
  }
}

bool KeepOneOutput(DriveConfig& r) {
  const int code = OutputCode(r);
  // The copy is needed for the return value, since the branches below overwrite the fields.
  const DriveConfig before = r;
  // Codes 4 to 7 share the last branch, so MotionOutput is left as it is even when no function was
  // found.
  if (code <= 1) r.BrakeOutput = r.MotionOutput = kNotUsed;
  else if (code <= 3) r.FaultOutput = r.MotionOutput = kNotUsed;
  else r.FaultOutput = r.BrakeOutput = kNotUsed;
  return r.FaultOutput != before.FaultOutput || r.BrakeOutput != before.BrakeOutput ||
         r.MotionOutput != before.MotionOutput;
}

std::vector<int> OutputCodes(bool shortList) {
  if (shortList) return {0, 1, 4, 5, 7};
  return {0, 1, 2, 3, 4, 5, 6, 7};
}

int TachIndex(int32_t motionOutput) {
  return motionOutput >= 4 && motionOutput <= 8 ? motionOutput - FixedIOCode::TachBase : 0;
}

// ---- KOB11 four lists ----

Kob11IoIndexes Kob11IoFor(const DriveConfig& r, bool withSpeed2) {
  // General purpose is the last entry of the input #3 list, so its index moves from 2 to 3 when
  // the speed entry is present.
  Kob11IoIndexes i;
  if (r.EnableInput == 2) i.x3 = 1;
  else if (r.EnableInput == 1) i.x3 = 0;
  else if (withSpeed2 && r.UseSpeed2) i.x3 = 2;
  else i.x3 = withSpeed2 ? 3 : 2;
  // The entries run against the codes here: code 2 is entry 0 and code 1 is entry 1.
  i.x4 = r.AlarmResetInput == 2 ? 0 : r.AlarmResetInput == 1 ? 1 : 2;
  i.y1 = r.FaultOutput == 2 ? 1 : r.FaultOutput == 1 ? 0 : 2;
  // Brake and motion share output 2, so a record that holds both shows the brake, and storing that
  // entry clears the motion code.
  if (r.BrakeOutput == 2) i.y2 = 1;
  else if (r.BrakeOutput == 1) i.y2 = 0;
  else if (r.MotionOutput == 2) i.y2 = 2;
  else if (r.MotionOutput == 1) i.y2 = 3;
  else if (r.MotionOutput < FixedIOCode::TachBase) i.y2 = 5;
  else i.y2 = 4;
  i.tach = TachIndex(r.MotionOutput);
  return i;
}

void StoreKob11Io(const Kob11IoIndexes& i, bool withSpeed2, DriveConfig& r) {
  r.EnableInput = i.x3 == 0 ? 1 : i.x3 == 1 ? 2 : kNotUsed;
  // Entry 2 is the speed entry only when the list has one; otherwise it is general purpose and
  // UseSpeed2 is not touched.
  if (withSpeed2) r.UseSpeed2 = i.x3 == 2;
  r.AlarmResetInput = i.x4 == 0 ? 2 : i.x4 == 1 ? 1 : kNotUsed;
  r.FaultOutput = i.y1 == 0 ? 1 : i.y1 == 1 ? 2 : kNotUsed;
  r.BrakeOutput = r.MotionOutput = kNotUsed;
  switch (i.y2) {
    case 0: r.BrakeOutput = 1; break;
    case 1: r.BrakeOutput = 2; break;
    case 2: r.MotionOutput = 2; break;
    case 3: r.MotionOutput = 1; break;
    case 4: r.MotionOutput = FixedIOCode::TachBase + std::max(0, i.tach); break;
    default: break;
  }
}

// ---- signal type ----

int PulseTypeEntry(int32_t pulseType) { return pulseType >= 0 && pulseType <= 2 ? pulseType : 0; }

int32_t PulseTypeToStore(int entry) {
  return entry == 0 ? 0 : entry == 1 ? 1 : 2;
}

// ---- limit inputs ----

int LimitIndex(int32_t limitInputs) { return limitInputs == 1 ? 0 : limitInputs == 2 ? 1 : 2; }
int32_t LimitCode(int index) { return index == 0 ? 1 : index == 1 ? 2 : kNotUsed; }

// ---- numeric boxes ----

double SnapStepsPerRev(double typed) {
  // Rounding comes before the parity step: 201.5 rounds to 202 and stays, while 201 drops to 200.
  // Both limits are even, so stepping down cannot leave the range.
  int32_t v = Whole(Clamp(typed, 200, 51200));
  if (v % 2) --v;
  return v;
}

// Works in kHz and picks the nearest whole divisor. For 4 MHz with a top of 15, 15000 / 4000 =
// 3.75 gives n = 4 and a result of 3.75 MHz. The clamp keeps k at or below the top, so n is at
// least 1 and the second division is defined. The last rounding leaves whole kHz: n = 7 gives
// 2.143.
double SnapNoiseDivide(double typedMHz, double topMHz) {
  const double k = Clamp(typedMHz, 0.1, topMHz) * 1000;
  const double n = std::floor(topMHz * 1000 / k + 0.5);
  return std::floor(topMHz * 1000 / n + 0.5) / 1000;
}

double SnapNoiseRegister(double typedMHz, double lowMHz, int32_t& prescaler) {
  // The lower bound of 1 kHz also catches NaN, which Whole turns into 0.
  const int32_t k = std::max<int32_t>(1, Whole(Clamp(typedMHz, lowMHz, 4) * 1000));
  // The search must run before the decoding, which uses the prescaler that the search leaves.
  const int32_t reg = FindNoiseFilterSetting(k, prescaler);
  return DecodeNoiseFilter(kNoiseFilterClock, prescaler, reg) / 1000;
}

double SnapNoiseFilter(NoiseRule rule, double typedMHz, AppState& app) {
  // The prescaler in the application state is passed by reference, so only the register rules
  // change it; the divider rules leave it alone.
  auto search = [&](double low) { return SnapNoiseRegister(typedMHz, low, app.NoiseFilterPrescaler); };
  switch (rule) {
    // A rule whose drive test fails breaks out of the switch and ends at the 15 MHz divider below.
    case NoiseRule::ByModelKwl:
      if (DriveIsKOB17(app)) return SnapNoiseDivide(typedMHz, 9);
      if (DriveIsKOB11(app)) return search(0.1);
      break;
    case NoiseRule::Kob17:
      if (DriveIsKOB17(app)) return SnapNoiseDivide(typedMHz, 9);
      break;
    case NoiseRule::Kob11Modbus:
      if (DriveIsKOB11(app)) return search(0.1);
      break;
    case NoiseRule::Kob11ModbusWide:
      if (DriveIsKOB11(app)) return search(0.001);
      break;
    case NoiseRule::Divide15:
      break;
  }
  return SnapNoiseDivide(typedMHz, 15);
}

// ---- configurable I/O points ----

std::array<PointLoad, 4> LoadPoints(const DriveConfig& r) {
  std::array<PointLoad, 4> points{};
  for (size_t k = 0; k < 4; ++k) {
    // Array index 0 is point #1, which the record keeps in FlexIO[1].
    const FlexIOPoint& e = r.FlexIO[k + 1];
    PointLoad& p = points[k];
    p.choice.inputOrOutput = e.InputOrOutput;
    // Rebuilds the full code from class and sense: IOFunction 6 with State 1 gives 61, with any
    // other State 60.
    p.choice.function = e.IOFunction * 10 + (e.State == 1 ? 1 : 0);
    // Every point receives the tach, brake and speed values, whatever its present function. A
    // MotionOutput of 3 gives a tach index of -1.
    p.tachIndex = r.MotionOutput - FixedIOCode::TachBase;
    p.brakeDelay = r.BrakeDelay;
    p.brakeEngageDelay = r.BrakeEngageDelay;
    p.speed2 = r.Speed2;
  }
  return points;
}

void StorePoints(const std::array<PointValues, 4>& points, DriveConfig& r, bool limitInputsNotUsed) {
  // Resetting comes before the loop so that a function removed from all points does not linger in
  // its fixed field. The brake delays, Speed2 and UseSpeed2 are not reset; they are written only
  // from a point that has the function.
  r.EnableInput = r.AlarmResetInput = r.FaultOutput = r.BrakeOutput = r.MotionOutput = r.LimitInputs = kNotUsed;
  for (size_t k = 0; k < 4; ++k) {
    const PointValues& p = points[k];
    const int f = p.choice.function;
    FlexIOPoint& e = r.FlexIO[k + 1];
    e.InputOrOutput = static_cast<uint8_t>(p.choice.inputOrOutput);
    e.IOFunction = static_cast<uint8_t>(Class(f));
    // The sense is stored from the point's own state, not derived from the last digit of the
    // function code.
    e.State = static_cast<uint8_t>(p.state);
    e.Priority = static_cast<uint8_t>(p.priority);
    if (p.choice.inputOrOutput == 1) {
      switch (f) {
        case FlexIOFunction::FaultClosed: r.FaultOutput = 1; break;
        case FlexIOFunction::FaultOpen: r.FaultOutput = 2; break;
        case FlexIOFunction::MotionClosed: r.MotionOutput = 2; break;
        case FlexIOFunction::MotionOpen: r.MotionOutput = 1; break;
        // Motion and tach are different classes but share MotionOutput; when two points hold one
        // each, the higher-numbered point decides the field.
        case FlexIOFunction::TachOut: r.MotionOutput = FixedIOCode::TachBase + p.tachIndex; break;
        case FlexIOFunction::BrakeClose:
        case FlexIOFunction::BrakeOpen:
          r.BrakeOutput = f == FlexIOFunction::BrakeClose ? 1 : 2;
          r.BrakeDelay = Whole(p.brakeDelay);
          r.BrakeEngageDelay = Whole(p.brakeEngageDelay);
          break;
        default: break;
      }
    } else {
      switch (f) {
        case FlexIOFunction::Speed2Input:
          r.Speed2 = p.speed2;
          r.UseSpeed2 = true;
          break;
        case FlexIOFunction::EnableClosed: r.EnableInput = 2; break;
        case FlexIOFunction::EnableOpen: r.EnableInput = 1; break;
        case FlexIOFunction::AlarmResetClosing: r.AlarmResetInput = 1; break;
        case FlexIOFunction::AlarmResetOpening: r.AlarmResetInput = 2; break;
        case FlexIOFunction::LimitLow: r.LimitInputs = 1; break;
        case FlexIOFunction::LimitHigh: r.LimitInputs = 2; break;
        default: break;
      }
    }
  }
  // Runs after the loop to override what a limit point wrote; that point still keeps its limit
  // function in FlexIO.
  if (limitInputsNotUsed) r.LimitInputs = kNotUsed;
}

namespace {

// Collects the changes and applies each to the working copy, so later rules see it.
struct Changes {
  PointChoices points;
  std::vector<PointAssign> out;
  // Updates the working copy and the result list together, so that the returned list replays to
  // the same state.
  void Set(int k, int io, int function) {
    points[static_cast<size_t>(k)] = {io, function};
    out.push_back({k, {io, function}});
  }
  const PointChoice& operator[](int k) const { return points[static_cast<size_t>(k)]; }
};

}  // namespace

std::vector<PointAssign> OnPointDirectionChanged(const PointChoices& points, int i) {
  Changes c{points, {}};
  if (i < 2 || i > 3) return c.out;
  // Maps index 2 to 3 and 3 to 2, the two points of the limit pair.
  const int m = 5 - i;
  const int f = c[i].function;
  // A limit on one point is copied to its partner as an input: if point #3 holds 61 and #4 holds
  // 0, #4 becomes input 61. If only the partner holds a limit, it is cleared, so no half pair
  // remains.
  if (Class(f) == 6) {
    if (c[m].function != f) c.Set(m, 0, f);
  } else if (Class(c[m].function) == 6) {
    c.Set(m, 0, 0);
  }
  return c.out;
}

std::vector<PointAssign> OnPointFunctionChanged(const PointChoices& points, int i, bool changeSpeedOnPoint3) {
  PointRuleOptions o;
  o.changeSpeedOnPoint3 = changeSpeedOnPoint3;
  return OnPointFunctionChanged(points, i, o);
}

std::vector<PointAssign> OnPointFunctionChanged(const PointChoices& points, int i, const PointRuleOptions& options) {
  Changes c{points, {}};
  if (i < 0 || i > 3) return c.out;
  if ((i == 2 || i == 3) || (options.pairPoints1And2 && (i == 0 || i == 1))) {
    // Points #1 and #2 are partners by the same idea: 1 - i swaps indexes 0 and 1.
    const int m = i >= 2 ? 5 - i : 1 - i;
    const int f = c[i].function;
    if (Class(f) == 6 && c[m].function != f) {
      // With point #3 on the change-speed input, only point #4 takes the limit.
      c.Set(i >= 2 && options.changeSpeedOnPoint3 ? 3 : m, 0, f);
    } else if (Class(f) != 6 && Class(c[m].function) == 6) {
      c.Set(m, 0, 0);
    }
  }
  const int f = c[i].function;
  const int cls = Class(f);
  // Class 6 is left out because a limit is meant to sit on two points; class 8 is not restricted
  // here either.
  const bool single = cls == 1 || cls == 2 || cls == 3 || cls == 4 || cls == 5 || cls == 7;
  if (f <= 0 || !single) return c.out;
  for (int j = 0; j < 4; ++j) {
    if (j == i) continue;
    // The sense does not matter: enable 70 on one input clears 71 on another. A point of the same
    // class in the other direction is kept. A cleared point becomes an input without a function,
    // even if it was an output.
    if (c[j].inputOrOutput == c[i].inputOrOutput && Class(c[j].function) == cls) c.Set(j, 0, 0);
  }
  return c.out;
}

}  // namespace zq
