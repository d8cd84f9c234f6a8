#pragma once
// The velocity core every velocity dialog shares, without widgets: the record
// fields its speed and analog controls show, the analog values handed to the
// advanced analog settings, the OK constants, and the Y2 output options of the
// reference dialog. The variants (dedicated I/O, KOB11, configurable points)
// add their I/O panel on top and keep this core.
#include <QString>
#include <cstdint>

#include "model/DriveConfig.h"

namespace zq {

// The three advanced analog values a dialog keeps between its fill and its OK
// (the public LocalCmdOffset, LocalAnalogDeadband, LocalAnalogFilter).
struct AnalogLocals {
  int32_t cmdOffset = 0;  // mV
  int32_t deadband = 0;   // mV
  int32_t filter = 0;     // Hz
};

// What the core's controls show of a record.
struct VelocityFields {
  bool runStop = false;
  bool analog = false;
  bool speed2On = false;
  double speed = 0;
  double speed2 = 0;
  double accel = 0;
  double decel = 0;
  double cmdScale = 0;
  int analogRange = 0;  // the list entry (AnalogRangeCode)
  AnalogLocals locals;
};

// The fill: the record's values; the filter is rounded to a whole number,
// halves to even (2500.5 Hz -> 2500).
VelocityFields VelocityFieldsOf(const DriveConfig& r);

// OK: the fields into the record with the velocity constants (StepsPerRev
// 20000, OpMode 3, VelocityConfigured), then the command mode from the three
// choices (11..18) with ControlClass 11.
void StoreVelocity(const VelocityFields& f, DriveConfig& r);

// The entry of a list of `count` analog ranges for a record's AnalogRange;
// `invalid` tells when it is no entry of the list (entry 0 is then chosen).
int AnalogRangeEntry(int analogRange, int count, bool* invalid);

// "rev/sec at +10V" for entries 0 and 1, "+5V" for 2 and 3, nothing after
// "at " when no entry is chosen.
QString AnalogUnitsText(int rangeEntry);

// The message when a record's analog range is no entry of the list.
QString InvalidRangeMessage(const QString& chosenEntryText);

// ---- Y2 output of the reference dialog --------------------------------------
enum class Y2Option { Closed, Open, Tach, GeneralPurpose };
struct Y2Choice {
  Y2Option option = Y2Option::GeneralPurpose;
  int tachEntry = 0;  // the tach list entry (100 .. 1600 pulses/rev)
};
// MotionOutput 1 open, 2 closed, 4..8 tach (larger: tach, first entry),
// anything else general purpose.
Y2Choice Y2ChoiceOf(int32_t motionOutput);
// Closed 2, tach 4 + entry, open 1, general purpose 3.
int32_t MotionOutputOf(const Y2Choice& c);

}  // namespace zq
