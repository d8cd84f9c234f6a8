#pragma once
// The code tables the settings dialogs share, as plain functions: the list
// entries a dialog shows for a record, and what the record gets back for the
// entry chosen. No widgets; every dialog that shows these codes calls these.
// Codes follow the record's definition everywhere (FixedIOCode: 1, 2 as
// below, 3 = not used): AlarmResetInput 1 = reset by closing, 2 = by opening.
#include <array>
#include <cstdint>
#include <vector>

#include "model/AppState.h"
#include "model/DriveConfig.h"

namespace zq {

// ---- dedicated I/O: the EN input list and the output list -----------------
// EN input list ("ListX3"):
//   0 "Enable motor when closed"  EnableInput 2
//   1 "Enable motor when open"    EnableInput 1
//   2 "Reset alarm when closing"  AlarmResetInput 1
//   3 "Reset alarm when opening"  AlarmResetInput 2
//   4 "Change motor speed to"     UseSpeed2 (only lists with the speed entry)
//   4 or 5 "General Purpose"      everything 3
struct EnInputList {
  bool withSpeed2 = false;  // the "Change motor speed to" entry is 4
  int GeneralPurpose() const { return withSpeed2 ? 5 : 4; }
};
// The entry for a record: first match of EnableInput 2, 1, AlarmResetInput 1,
// 2, UseSpeed2 (with the speed entry), else general purpose.
int EnInputIndex(const DriveConfig& r, EnInputList list);
// Writes EnableInput and AlarmResetInput (and UseSpeed2 with the speed entry)
// for an entry; -1 or an entry beyond the list writes "not used".
void StoreEnInput(int index, EnInputList list, DriveConfig& r);

// Output list ("ListY1"), entry = output code (item data of short lists):
//   0 "Closed on fault"  FaultOutput 1      4 "Closed when motor moving" MotionOutput 2
//   1 "Open on fault"    FaultOutput 2      5 "Open when motor moving"   MotionOutput 1
//   2 "Close to release brake" BrakeOutput 1  6 "Tach Out"  MotionOutput 4 + tach entry
//   3 "Open to release brake"  BrakeOutput 2  7 "General Purpose"
// The two other output fields are set to 3.
int OutputCode(const DriveConfig& r);
void StoreOutput(int code, int tachIndex, DriveConfig& r);  // code -1 or > 7: all 3
// The output codes of the short list (KOB17 with firmware 1.0 or older: no brake, no tach).
std::vector<int> OutputCodes(bool shortList);
// A drive with one output for the three functions (family 0) keeps the one the
// output list shows for the record (OutputCode: fault, then brake, then motion);
// the two others become 3. Codes outside the record's definition count as "not
// used", as in the dialogs. True when a field changed; a tach code stays as it is.
bool KeepOneOutput(DriveConfig& r);
// Tach list entry ("TachPPR": 100, 200, 400, 800, 1600 pulses/rev) for a
// MotionOutput code: code - 4 for 4..8, else 0.
int TachIndex(int32_t motionOutput);
// Entry of a panel's brake frame (BrakeParams) and tach list: shown for these codes.
inline bool OutputShowsBrake(int code) { return code == 2 || code == 3; }
inline bool OutputShowsTach(int code) { return code == 6; }

// ---- KOB11: four lists ------------------------------------------------------
// "ListX3" input #3: 0 "Enable motor when high" EnableInput 1, 1 "... low" 2,
//   [2 "Change motor speed to" UseSpeed2], last "General Purpose".
// "ListX4" input #4: 0 "Reset alarm when high" AlarmResetInput 2, 1 "... low" 1, 2 "General Purpose".
// "ListY1" output 1: 0 "Closed on fault" FaultOutput 1, 1 "Open on fault" 2, 2 "General Purpose".
// "ListY2" output 2: 0 brake 1, 1 brake 2, 2 MotionOutput 2, 3 MotionOutput 1, 4 tach, 5 "General Purpose".
struct Kob11IoIndexes {
  int x3 = 0, x4 = 0, y1 = 0, y2 = 0, tach = 0;
};
Kob11IoIndexes Kob11IoFor(const DriveConfig& r, bool withSpeed2);
// Unknown entries (-1, beyond the list) store "not used".
void StoreKob11Io(const Kob11IoIndexes& i, bool withSpeed2, DriveConfig& r);

// ---- signal type ("ListPulseType", or the three options) ----------------------
// Entry = PulseType 0 "Pulse & Direction", 1 "CW & CCW Pulse", 2 "A/B Quadrature";
// a value outside 0..2 shows entry 0.
int PulseTypeEntry(int32_t pulseType);
// What OK stores for the entry shown: 0, 1, any other entry 2. A value outside
// 0..2 (from a file or an upload) shows entry 0 and so is stored as 0: the
// drive gets the type the user confirmed.
int32_t PulseTypeToStore(int entry);

// ---- limit inputs list: 0 "closed" (1), 1 "open" (2), 2 "General Purpose" (3) ----
int LimitIndex(int32_t limitInputs);
int32_t LimitCode(int index);

// ---- numeric boxes ------------------------------------------------------------
// Steps per revolution: clamp 200..51200, round half to even, odd goes one down.
double SnapStepsPerRev(double typed);

// The input noise filter box (MHz). Every class clamps then snaps:
//   Divide15         0.1..15, 15 MHz / n (nearest whole n)
//   Kob17            KOB17: 0.1..9, 9 MHz / n; else Divide15
//   ByModelKwl       KOB17: 0.1..9, 9 MHz / n; KOB11: register search from 0.1; else Divide15
//   Kob11Modbus      KOB11: register search from 0.1; else Divide15
//   Kob11ModbusWide  KOB11: register search from 0.001; else Divide15
// The register search clamps to low..4 MHz and takes the KOB11 register
// nearest (NoiseFilter.h), leaving its prescaler in app.NoiseFilterPrescaler.
enum class NoiseRule { Divide15, Kob17, ByModelKwl, Kob11Modbus, Kob11ModbusWide };
double SnapNoiseFilter(NoiseRule rule, double typedMHz, AppState& app);
// The parts, for tables of cases.
double SnapNoiseDivide(double typedMHz, double topMHz);
double SnapNoiseRegister(double typedMHz, double lowMHz, int32_t& prescaler);

// ---- configurable I/O points ("Flex I/O" #1..#4) ---------------------------------
// A point as its control shows it: direction (0 input, 1 output) and function
// code (class * 10 + 1 for the "open" sense; see FlexIOFunction).
struct PointChoice {
  int inputOrOutput = 0;
  int function = 0;
};
using PointChoices = std::array<PointChoice, 4>;  // [0] = point #1

// What the record gives a point control (records' FlexIO[1..4] and fixed I/O).
struct PointLoad {
  PointChoice choice;
  int tachIndex = 0;       // MotionOutput - 4 (may be out of 0..4)
  double brakeDelay = 0;
  double brakeEngageDelay = 0;
  double speed2 = 0;
};
std::array<PointLoad, 4> LoadPoints(const DriveConfig& r);

// What a point control gives back on OK.
struct PointValues {
  PointChoice choice;
  int state = 0;     // 1 "open", 2 "close", 3 neither
  int priority = 0;  // 0 dedicated, 2 a function, 1 general purpose
  int tachIndex = 0;
  double brakeDelay = 0;
  double brakeEngageDelay = 0;
  double speed2 = 0;
};
// Stores the points into FlexIO[1..4] and derives the fixed-I/O fields
// (EnableInput, AlarmResetInput, FaultOutput, BrakeOutput, MotionOutput,
// LimitInputs; brake delays and Speed2/UseSpeed2 from the point that has the
// function). Fields no point gives are "not used"; with `limitInputsNotUsed`
// (the KOB11 velocity and pulse forms) LimitInputs stays "not used" whatever a
// point holds.
void StorePoints(const std::array<PointValues, 4>& points, DriveConfig& r, bool limitInputsNotUsed = false);

// One change the point rules make: point `point` (0..3) gets `choice`.
struct PointAssign {
  int point = 0;
  PointChoice choice;
};
// After the user changed point i's direction: #3 and #4 keep the limit pair.
std::vector<PointAssign> OnPointDirectionChanged(const PointChoices& points, int i);
// After the user changed point i's function: the limit pair on #3/#4 (when
// `changeSpeedOnPoint3`, point #3 is the change-speed input and only #4 takes
// the limit), and each single function class (1, 2, 3, 4, 5, 7) on one point
// per direction. The changes come in order; each sees the ones before it.
std::vector<PointAssign> OnPointFunctionChanged(const PointChoices& points, int i, bool changeSpeedOnPoint3);
// The rule variants of the host dialogs.
struct PointRuleOptions {
  bool changeSpeedOnPoint3 = false;
  // The KOB11 text-command form: points #1 and #2 keep a limit pair as well
  // (its limits are offered there), before the #3/#4 pair and uniqueness.
  bool pairPoints1And2 = false;
};
std::vector<PointAssign> OnPointFunctionChanged(const PointChoices& points, int i, const PointRuleOptions& options);
// The text-command and Modbus dialogs: point #3 is the change-speed input when it holds code 80.
inline bool ChangeSpeedOnPoint3(const PointChoices& points) {
  return points[2].function == FlexIOFunction::Speed2Input;
}

}  // namespace zq
