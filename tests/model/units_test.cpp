/*
 * Checks the unit conversions, number formatting and drive calculations behind a motor
 * configuration against worked values. Plain tables of inputs and expected results drive most
 * tests, with the failing input printed beside the mismatch. The later tests set up a DriveConfig,
 * in part through MotorRecord, and change single fields between checks, so within a test the order
 * of the statements matters. Load inertia and natural frequency are also run against each other,
 * as one must undo the other.
 */
#include <gtest/gtest.h>

#include <optional>

#include "model/Units.h"

namespace zq {
namespace {

TEST(Units, ConversionsAndNames) {
  EXPECT_DOUBLE_EQ(TorqueToNm(141.6, 0), 1.0);
  EXPECT_DOUBLE_EQ(TorqueToNm(5, 4), 5);
  // A unit code past the last one counts as N m, so the value passes through unchanged.
  EXPECT_DOUBLE_EQ(TorqueToNm(5, 9), 5);
  EXPECT_DOUBLE_EQ(TorqueToNm(10, 1), 1.13);
  EXPECT_DOUBLE_EQ(TorqueToNm(10, 3), 0.98066);
  EXPECT_DOUBLE_EQ(InertiaToKgm2(300, 1), 0.00003);
  EXPECT_DOUBLE_EQ(KgM2ToInertia(InertiaToKgm2(300, 1), 1), 300);
  // Runs one past the last distinct inertia unit: codes 3 and 4 both mean kg m2.
  for (int unit = 0; unit <= 4; ++unit)
    EXPECT_NEAR(KgM2ToInertia(InertiaToKgm2(2.5, unit), unit), 2.5, 1e-12) << unit;
  const char* torque[] = {"oz in", "lb in", "g cm", "kg cm", "N m", "N m"};
  const char* inertia[] = {"oz in sec2", "g cm2", "kg cm2", "kg m2", "kg m2"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(TorqueUnitName(i), torque[i]);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(InertiaUnitName(i), inertia[i]);
}

// The size before rounding picks the decimals: 99.96 is below 100, keeps one and gives "100.0",
// while 123.4 keeps none. Below 1 the leading zero goes and four significant digits stay, so
// 0.0012345 gives ".001234". Zero, and values too small to show, give ".00000" without a sign.
TEST(Units, FormatSignificant) {
  struct Case { double v; const char* text; } cases[] = {
      {999999.6, "1000000"}, {1234567.4, "1234567"}, {123.4, "123"}, {100, "100"},
      {99.96, "100.0"},      {12.34, "12.3"},        {10, "10.0"},   {1.5, "1.5"},
      {1, "1.0"},            {1.23456, "1.235"},     {0.25, ".25"},  {0.1, ".1"},
      {0.99999, "1.0"},      {0.0123, ".0123"},      {0.01, ".01"},  {0.0012345, ".001234"},
      {0.00005, ".00005"},   {0.000123456, ".0001235"}, {0, ".00000"}, {1e-9, ".00000"},
      {-2, "-2.00000"},      {-0.000000001, ".00000"}, {0.00000123, ".00000123"}};
  for (const auto& c : cases) EXPECT_EQ(FormatSignificant(c.v), c.text) << c.v;
}

struct FakeDriveTable : DriveTableView {
  std::optional<float> row;
  std::optional<float> CurrentRowMaxCurrent() const override { return row; }
};

// Expected peaks are the motor's current times 1.5, or times 1 for a part number starting with
// "CV", capped by the drive's maximum. The catalogue motor's 4.0 A thus gives 6 or 4, and the
// custom motor's 2.0 A gives 3 whatever the part number.
TEST(Units, PeakCurrent) {
  FakeDriveTable table;
  table.row = 10.0f;
  DriveConfig c;
  c.Motor.Current = 4.0;
  c.Custom.Current = 2.0;
  struct Case {
    const char* part;
    bool useCustom;
    std::optional<MotorDialogChoice> dialog;
    float peak;
  } cases[] = {
      {"CV-2301", false, std::nullopt, 4.0f},
      {"XY-2301", false, std::nullopt, 6.0f},
      {"  CV-2301", false, std::nullopt, 6.0f},           // blanks count without the dialog
      {"  CV-2301", false, MotorDialogChoice{false}, 4.0f},  // ... but not with it
      {"cv-2301", false, std::nullopt, 6.0f},
      {"CV-2301", true, std::nullopt, 3.0f},
      {"CV-2301", true, MotorDialogChoice{false}, 4.0f},     // the dialog's choice decides
      {"CV-2301", false, MotorDialogChoice{true}, 3.0f},
      // No catalogue motor: only the drive's maximum holds the current.
      {"", false, std::nullopt, 10.0f},
      {"   ", false, MotorDialogChoice{false}, 10.0f},
      {"", true, std::nullopt, 3.0f},
  };
  for (const auto& k : cases) {
    c.Motor.PartNoX = k.part;
    c.UseCustomMotor = k.useCustom;
    EXPECT_FLOAT_EQ(CalcPeakCurrent(c, &table, k.dialog), k.peak) << k.part;
  }
  // The last table row left an empty part number and the custom motor chosen; both must be reset
  // so that 4.0 * 1.5 = 6 meets the cap of 5.
  c.Motor.PartNoX = "XY";
  c.UseCustomMotor = false;
  table.row = 5.0f;
  EXPECT_FLOAT_EQ(CalcPeakCurrent(c, &table), 5.0f);  // the drive's maximum caps it
  table.row.reset();                                  // no row: 1.0 A
  EXPECT_FLOAT_EQ(GetDriveMaxCurrent(&table), 1.0f);
  EXPECT_FLOAT_EQ(CalcPeakCurrent(c, &table), 1.0f);
  // A null table counts like one without a row.
  EXPECT_FLOAT_EQ(CalcPeakCurrent(c, nullptr), 1.0f);
}

DriveConfig MotorRecord() {
  DriveConfig c;
  c.Motor.Torque = 1.0;
  c.Motor.TorqueUnit = 4;      // N m
  c.Motor.Inertia = 100;
  c.Motor.InertiaUnit = 1;     // g cm2 -> 1e-5 kg m2
  return c;
}

// The gain is 12000 + 1000 * ratio, held between 12000 and 32000: ratio 0.5 gives 12500, and from
// 20 up the cap applies.
TEST(Units, InertiaRatioGain) {
  DriveConfig c = MotorRecord();
  c.UseInertiaRatio = true;
  struct Case { double ratio; int32_t gain; } cases[] = {
      {10, 22000}, {0.5, 12500}, {25, 32000}, {20, 32000}, {0, 12000}, {-1, 12000}, {0.001, 12001}};
  for (const auto& k : cases) {
    c.InertiaRatio = k.ratio;
    EXPECT_EQ(InertiaRatioGain(c), k.gain) << k.ratio;
  }
  c.UseInertiaRatio = false;
  c.LoadInertia = 5e-5;  // five times the rotor
  // The ratio now comes from the inertias: 5e-5 / 1e-5 = 5, so 12000 + 5000.
  EXPECT_EQ(InertiaRatioGain(c), 17000);
  c.Motor.Inertia = 0;   // motor without inertia
  // A zero rotor inertia gives the upper limit instead of a division by zero.
  EXPECT_EQ(InertiaRatioGain(c), 32000);
  c.UseCustomMotor = true;  // the custom motor's inertia counts then
  c.Custom.Inertia = 10;
  c.Custom.InertiaUnit = 1;
  EXPECT_EQ(InertiaRatioGain(c), 32000);  // ratio 50
}

TEST(Units, NaturalFrequency) {
  DriveConfig c;
  c.UseInertiaRatio = false;
  EXPECT_EQ(NaturalFrequency(c), 200);  // no inertia, no load
  c = MotorRecord();
  c.UseInertiaRatio = true;
  c.InertiaRatio = 1;
  // sqrt(50 * 1 / 2e-5) / 2 / 3.1416 = 251.64...
  EXPECT_EQ(NaturalFrequency(c), 252);
}

TEST(Units, LoadInertiaAndNaturalFrequencyAreInverse) {
  for (bool useRatio : {true, false}) {
    for (int32_t f : {20, 57, 100, 252, 400, 800}) {
      DriveConfig c = MotorRecord();
      c.UseInertiaRatio = useRatio;
      // Neither 99 leads to a listed frequency, so a CalcLoadInertia that wrote nothing would fail
      // here.
      c.InertiaRatio = 99;
      c.LoadInertia = 99;
      // At 400 and 800 the total inertia needed is below the rotor's 1e-5, so the load or ratio
      // stored is negative. Clamping it at zero would break the round trip.
      CalcLoadInertia(c, f);
      EXPECT_EQ(NaturalFrequency(c), f) << f << " ratio " << useRatio;
    }
  }
  DriveConfig c = MotorRecord();
  c.UseInertiaRatio = false;
  CalcLoadInertia(c, 0);  // f 0: total inertia 0
  EXPECT_DOUBLE_EQ(c.LoadInertia, -1e-5);
  c.UseInertiaRatio = true;
  c.InertiaRatio = 3;
  c.Motor.Inertia = 0;  // no rotor inertia: the ratio stays as it was
  CalcLoadInertia(c, 100);
  EXPECT_EQ(c.InertiaRatio, 3);
}

}  // namespace
}  // namespace zq
