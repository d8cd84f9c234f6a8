// The velocity core without widgets: record <-> fields, the OK constants, the
// Y2 options, the analog range entry and the captions.
#include <gtest/gtest.h>

#include "dialogs/velocity_pulse/VelocityCore.h"

namespace zq {
namespace {

// A tie goes to the even neighbour: 500.5 gives 500 but 501.5 gives 502, and 2.5 gives 2 where
// rounding half up would give 3. 12.49 is no tie and simply goes to the nearest whole number.
TEST(VelocityCore, FillReadsTheRecordAndRoundsTheFilterHalfToEven) {
  const struct { double filter; int32_t local; } cases[] = {
      {500.5, 500}, {2500.5, 2500}, {501.5, 502}, {2.5, 2}, {3.5, 4}, {12.49, 12}, {0, 0}};
  for (const auto& c : cases) {
    DriveConfig r;
    r.RunStopInput = true;
    r.UseSpeed2 = true;
    r.Speed = 12.5;
    r.Speed2 = 3.25;
    r.Accel = 200;
    r.Decel = 300;
    r.CmdScale = -7.5;
    r.AnalogRange = 2;
    r.CmdOffset = -120;
    r.AnalogDeadband = 9;
    r.AnalogFilter = c.filter;
    const VelocityFields f = VelocityFieldsOf(r);
    EXPECT_TRUE(f.runStop);
    // AnalogVelocity is not set on the record above, so a fresh record has to read as not analog.
    EXPECT_FALSE(f.analog);
    EXPECT_TRUE(f.speed2On);
    EXPECT_EQ(f.speed, 12.5);
    EXPECT_EQ(f.speed2, 3.25);
    EXPECT_EQ(f.accel, 200);
    EXPECT_EQ(f.decel, 300);
    EXPECT_EQ(f.cmdScale, -7.5);
    EXPECT_EQ(f.analogRange, 2);
    EXPECT_EQ(f.locals.cmdOffset, -120);
    EXPECT_EQ(f.locals.deadband, 9);
    EXPECT_EQ(f.locals.filter, c.local) << c.filter;
  }
}

// OK: every combination of the three boxes, the constants and the copies.
TEST(VelocityCore, OkWritesTheConstantsAndTheCommandMode) {
  // The expected mode is 11, plus 4 without analog, plus 2 with the second speed, plus 1 with
  // run/stop. For example, {false, true, false} gives 11 + 4 + 2 = 17.
  const struct { bool analog, speed2, run; int32_t mode; } cases[] = {
      {true, false, false, 11}, {true, false, true, 12}, {true, true, false, 13},  {true, true, true, 14},
      {false, false, false, 15}, {false, false, true, 16}, {false, true, false, 17}, {false, true, true, 18}};
  for (const auto& c : cases) {
    DriveConfig r;
    // The record starts with values that differ from the expected ones, so the checks on mode,
    // class and steps pass only if StoreVelocity overwrites them.
    r.OpMode = OpModeCode::ZProgramMode;
    r.CommandMode = 21;
    r.ControlClass = 21;
    r.StepsPerRev = 400;
    r.MotionOutput = 6;  // the core leaves the I/O to the panels
    VelocityFields f;
    f.analog = c.analog;
    f.speed2On = c.speed2;
    f.runStop = c.run;
    f.speed = 1.5;
    f.speed2 = 2.5;
    f.accel = 10;
    f.decel = 20;
    f.cmdScale = -3.125;
    f.analogRange = 3;
    // Filled by position: offset, deadband, filter. Reordering the members of the struct would
    // silently swap these values.
    f.locals = {-42, 17, 2500};
    StoreVelocity(f, r);
    EXPECT_EQ(r.CommandMode, c.mode);
    // The class stays 11 for all eight combinations; only CommandMode varies with the boxes.
    EXPECT_EQ(r.ControlClass, 11);
    EXPECT_EQ(r.OpMode, OpModeCode::HardwareMode);
    EXPECT_EQ(r.StepsPerRev, 20000);
    EXPECT_TRUE(r.VelocityConfigured);
    EXPECT_EQ(r.AnalogVelocity, c.analog);
    EXPECT_EQ(r.UseSpeed2, c.speed2);
    EXPECT_EQ(r.RunStopInput, c.run);
    EXPECT_EQ(r.Speed, 1.5);
    EXPECT_EQ(r.Speed2, 2.5);
    EXPECT_EQ(r.Accel, 10);
    EXPECT_EQ(r.Decel, 20);
    EXPECT_EQ(r.CmdScale, -3.125);
    EXPECT_EQ(r.AnalogRange, 3);
    EXPECT_EQ(r.CmdOffset, -42);
    EXPECT_EQ(r.AnalogDeadband, 17);
    EXPECT_EQ(r.AnalogFilter, 2500.0);
    EXPECT_EQ(r.MotionOutput, 6);
  }
}

// A tach entry is the stored value minus 4, so 6 gives entry 2 and goes back as 6. The trip is not
// always lossless: 0 and -5 come back as 3, and 12, beyond the tach entries, falls to entry 0 and
// comes back as 4.
TEST(VelocityCore, Y2OptionsBothWays) {
  const struct { int32_t stored; Y2Option option; int tach; int32_t back; } cases[] = {
      {1, Y2Option::Open, 0, 1},           {2, Y2Option::Closed, 0, 2},
      {3, Y2Option::GeneralPurpose, 0, 3}, {0, Y2Option::GeneralPurpose, 0, 3},
      {-5, Y2Option::GeneralPurpose, 0, 3}, {4, Y2Option::Tach, 0, 4},
      {6, Y2Option::Tach, 2, 6},           {8, Y2Option::Tach, 4, 8},
      {12, Y2Option::Tach, 0, 4}};
  for (const auto& c : cases) {
    const Y2Choice y = Y2ChoiceOf(c.stored);
    EXPECT_EQ(y.option, c.option) << c.stored;
    EXPECT_EQ(y.tachEntry, c.tach) << c.stored;
    EXPECT_EQ(MotionOutputOf(y), c.back) << c.stored;
  }
  EXPECT_EQ(MotionOutputOf({Y2Option::Tach, 4}), 8);  // "1600 pulses/rev"
}

TEST(VelocityCore, AnalogRangeEntryAndTexts) {
  // With four entries, ranges 0 to 3 map to themselves; anything outside selects entry 0 and
  // raises the flag.
  const struct { int range; int entry; bool invalid; } cases[] = {
      {0, 0, false}, {1, 1, false}, {2, 2, false}, {3, 3, false}, {4, 0, true}, {7, 0, true}, {-1, 0, true}};
  for (const auto& c : cases) {
    // Reset for each case, so a flag raised by an earlier range cannot leak into the next check.
    bool invalid = false;
    EXPECT_EQ(AnalogRangeEntry(c.range, 4, &invalid), c.entry) << c.range;
    EXPECT_EQ(invalid, c.invalid) << c.range;
  }
  EXPECT_EQ(AnalogUnitsText(0), "rev/sec at +10V");
  EXPECT_EQ(AnalogUnitsText(1), "rev/sec at +10V");
  EXPECT_EQ(AnalogUnitsText(2), "rev/sec at +5V");
  EXPECT_EQ(AnalogUnitsText(3), "rev/sec at +5V");
  // An index outside the list leaves the voltage off but keeps the trailing space.
  EXPECT_EQ(AnalogUnitsText(-1), "rev/sec at ");
  EXPECT_EQ(InvalidRangeMessage(QString::fromUtf8("\u00B110V")),
            QString::fromUtf8("Invalid Analog Range index. Setting to '\u00B110V'."));
}

}  // namespace
}  // namespace zq
