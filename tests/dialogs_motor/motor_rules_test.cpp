// The motor windows' rules as tables: list filters, entry matching, current
// caps of catalogue, custom and integrated motors, and the boxes' limits.
#include <gtest/gtest.h>

#include "dialogs/motor/MotorRules.h"

namespace zq {
namespace {

TEST(MotorList, RowsOfferedByVoltageAndCurrent) {
  struct Case {
    double volts;      // < 0: empty column
    double current;    // < 0: empty column
    int driveVoltage;
    bool lowCurrent;
    bool listed;
  } cases[] = {
      {24, 2.0, 0, false, true},     // no model chosen yet: every row
      {-1, -1, 0, true, true},       // ... even rows with empty columns
      {24, 2.0, 24, false, true},
      {48, 2.0, 24, false, false},
      {120, 3.0, 120, false, true},
      {220, 3.0, 120, false, true},  // a 120 V drive also offers 220 V motors
      {120, 3.0, 220, false, false}, // ... not the other way round
      {-1, 2.0, 24, false, false},   // empty voltage is not listed
      {24, 5.0, 24, true, true},     // low-current models: at most 5 A
      {24, 5.01, 24, true, false},
      {24, -1, 24, true, false},     // empty current on a low-current model
      {24, -1, 24, false, true},     // ... is fine on the others
      {48, 1.0, 24, true, false},    // the voltage test comes first
  };
  for (const auto& c : cases) {
    MotorListRow row;
    row.partNoX = QStringLiteral("M");
    if (c.volts >= 0) row.volts = c.volts;
    if (c.current >= 0) row.current = c.current;
    EXPECT_EQ(MotorListed(row, c.driveVoltage, c.lowCurrent), c.listed)
        << c.volts << " V " << c.current << " A on " << c.driveVoltage << " V low " << c.lowCurrent;
  }
  for (int m : {17, 20, 22, 23, 26, 28}) EXPECT_TRUE(IsLowCurrentModel(m)) << m;
  for (int m : {0, 21, 24, 25, 27, 29, 49}) EXPECT_FALSE(IsLowCurrentModel(m)) << m;
}

TEST(MotorList, EntryTextsAndLookUpParts) {
  EXPECT_EQ(MotorListEntry(QStringLiteral(" CV23-2S")), QStringLiteral("CV23-2S"));
  EXPECT_EQ(MotorListEntry(QStringLiteral("   ")), QString());
  EXPECT_EQ(MotorListEntry(QStringLiteral("HT23-401")), QStringLiteral("HT23-401"));
  EXPECT_EQ(MotorQueryPart(QStringLiteral("CV23-2S")), QStringLiteral(" CV23-2S"));
  EXPECT_EQ(MotorQueryPart(QStringLiteral("HT23-401")), QStringLiteral("HT23-401"));
  EXPECT_EQ(MotorQueryPart(QStringLiteral("cv23")), QStringLiteral("cv23"));
}

TEST(MotorList, PartNumberSelectsAnEntry) {
  const QStringList list = {"CV17-1S", "CV23-2S", "HT23-401", "ABCDEFGHIJKLMNOP", "XABCDEFGHIJKLM"};
  struct Case {
    const char* name;
    int entry;
  } cases[] = {
      {"CV23-2S", 1},
      {" CV23-2S", 1},             // leading blanks do not count
      {"23", 1},                   // shorter names: the first entry containing it
      {"ht23-401", -1},            // case-sensitive
      {"ABCDEFGHIJKLM", 3},        // 13 characters: the first 13 of the entry
      {"BCDEFGHIJKLMN", -1},       // ... not contained somewhere inside
      {"BCDEFGHIJKL", 3},          // 11 characters: contained is enough
      {"unknown", -1},             // no match: the caller decides
      {"", 0},                     // no name yet: the first entry
  };
  for (const auto& c : cases) EXPECT_EQ(FindMotorEntry(list, QString::fromLatin1(c.name)), c.entry) << c.name;
  EXPECT_EQ(FindMotorEntry({}, QString()), -1);
}

TEST(RunningCurrent, CapsOfTheMotorWindow) {
  // peak, drive max, custom, rated: slider position in, position out.
  struct Case {
    float peak;
    float driveMax;
    bool custom;
    double rated;
    int in;
    int out;
  } cases[] = {
      {4.5f, 5.0f, false, 3.0, 600, 450},   // catalogue: 1.5 x rated
      {3.0f, 5.0f, false, 3.0, 300, 300},   // CV motor: the rated current
      {3.0f, 3.0f, false, 4.0, 400, 300},   // drive maximum below the peak
      {4.5f, 5.0f, false, 3.0, 5, 10},      // never below 0.10 A
      {4.5f, 5.0f, false, 3.0, 10, 10},
      {3.0f, 5.0f, true, 2.0, 300, 200},    // custom: its rated current, no 1.5
      {3.0f, 5.0f, true, 2.0, 150, 150},
      {4.0f, 4.0f, true, 6.0, 600, 400},    // custom 6 A on a 4 A drive: 4.00
      {0.075f, 5.0f, true, 0.05, 30, 5},    // rated below 0.10 A: the rated current wins
      {0.075f, 5.0f, true, 0.05, 1, 5},     // ... both ways, no ping-pong
      {12.0f, 12.0f, false, 8.0, 1000, 1000},  // the slider ends at 10.00 A
  };
  for (const auto& c : cases) {
    const CurrentLimits l{c.peak, c.driveMax, c.custom, c.rated};
    const int once = CapRunningCurrentSlider(c.in, l);
    EXPECT_EQ(once, c.out) << c.peak << " " << c.custom << " " << c.in;
    EXPECT_EQ(CapRunningCurrentSlider(once, l), once) << "settles";
  }
}

TEST(RunningCurrent, BoxOnLeaving) {
  struct Case {
    float peak;
    const char* typed;
    double shown;
  } cases[] = {
      {4.5f, "9", 4.5},       // above the peak: the peak
      {4.5f, "4.5", 4.5},
      {4.5f, "2.25", 2.25},
      {4.5f, "0.05", 0.1},    // below 0.10 A: 0.10
      {4.5f, "abc", 0.1},     // not a number counts as 0
      {4.5f, "3A", 3.0},      // the leading number
      {12.0f, "11", 10.0},    // the slider's end
      {0.075f, "0.05", 0.075},// a peak below 0.10 A is the floor too
  };
  for (const auto& c : cases) {
    const CurrentLimits l{c.peak, c.peak, false, 0};
    EXPECT_NEAR(LimitRunningCurrentBox(QString::fromLatin1(c.typed), l), c.shown, 1e-6) << c.typed;
  }
  EXPECT_EQ(Amps(4.5), QStringLiteral("4.50"));
  EXPECT_EQ(Amps(0.1), QStringLiteral("0.10"));
  EXPECT_EQ(SliderPosition(4.5, 100), 450);
  EXPECT_EQ(SliderPosition(0.125, 100), 12);   // halves to the even neighbour
  EXPECT_EQ(SliderPosition(0.135, 100), 14);
  EXPECT_EQ(SliderPosition(1.25, 10), 12);
  EXPECT_EQ(SliderPosition(1.35, 10), 14);
}

TEST(RunningCurrent, IntegratedMotorCouplesAccelCurrent) {
  const float peak = 4.5f;
  struct Case {
    int run, accel;
    int runOut, accelOut;
  } changes[] = {
      {300, 500, 300, 500},   // nothing to do
      {400, 300, 400, 400},   // the accel current follows up
      {600, 300, 450, 450},   // capped at the peak, then followed
      {600, 500, 450, 500},
      {5, 300, 10, 300},      // floor
      {5, 3, 5, 5},           // raising the accel current comes before the floor
  };
  for (const auto& c : changes) {
    const KobCurrents out = KobRunSliderChange({c.run, c.accel}, peak);
    EXPECT_EQ(out.run, c.runOut) << c.run << "/" << c.accel;
    EXPECT_EQ(out.accel, c.accelOut) << c.run << "/" << c.accel;
  }
  EXPECT_EQ(KobRunSliderScroll(600, peak), 450);
  EXPECT_EQ(KobRunSliderScroll(5, peak), 5);
  EXPECT_EQ(KobAccelSliderScroll({300, 200}, peak), 300);  // not below the running current
  EXPECT_EQ(KobAccelSliderScroll({300, 600}, peak), 450);
  EXPECT_EQ(KobAccelSliderScroll({5, 3}, peak), 5);
  EXPECT_EQ(KobAccelSliderScroll({0, 3}, peak), 10);
  EXPECT_EQ(KobAccelSliderChange(600, peak), 450);
  EXPECT_EQ(KobAccelSliderChange(3, peak), 10);
  EXPECT_EQ(KobAccelSliderChange(200, peak), 200);
}

TEST(RunningCurrent, IntegratedMotorBoxes) {
  const float peak = 4.5f;
  // Typing 9 with a peak of 4.5: 4.50 (slider 450).
  KobBoxes b = LeaveKobRunBox(QStringLiteral("9"), 5.0, peak);
  EXPECT_DOUBLE_EQ(b.run, 4.5);
  EXPECT_FALSE(b.accel);
  // Typing 4 while the accel box holds 3.00 raises it to 4.00.
  b = LeaveKobRunBox(QStringLiteral("4"), 3.0, peak);
  EXPECT_DOUBLE_EQ(b.run, 4.0);
  ASSERT_TRUE(b.accel);
  EXPECT_DOUBLE_EQ(*b.accel, 4.0);
  // Not a number: 0.10.
  b = LeaveKobRunBox(QStringLiteral("x"), 3.0, peak);
  EXPECT_DOUBLE_EQ(b.run, 0.1);
  // Accel 2 under a running current of 3.00 gives 3.00.
  EXPECT_DOUBLE_EQ(LeaveKobAccelBox(QStringLiteral("2"), 3.0, peak), 3.0);
  EXPECT_DOUBLE_EQ(LeaveKobAccelBox(QStringLiteral("7"), 3.0, peak), 4.5);
  EXPECT_DOUBLE_EQ(LeaveKobAccelBox(QStringLiteral("4"), 3.0, peak), 4.0);
  // Not a number: the running current.
  EXPECT_DOUBLE_EQ(LeaveKobAccelBox(QStringLiteral(""), 3.0, peak), 3.0);
}

TEST(BoxLimits, IdleDelayRatioAndEditorRanges) {
  EXPECT_EQ(LimitIdlePercent(QStringLiteral("50")), 50);
  EXPECT_EQ(LimitIdlePercent(QStringLiteral("95")), 90);   // the slider's and the record's end
  EXPECT_EQ(LimitIdlePercent(QStringLiteral("-3")), 0);
  EXPECT_EQ(LimitIdlePercent(QStringLiteral("12.5")), 12);  // halves to even
  EXPECT_EQ(LimitIdlePercent(QStringLiteral("13.5")), 14);
  EXPECT_DOUBLE_EQ(LimitIdleDelay(QStringLiteral("12")), 10);
  EXPECT_DOUBLE_EQ(LimitIdleDelay(QStringLiteral("x")), 0);
  EXPECT_DOUBLE_EQ(LimitInertiaRatio(QStringLiteral("25")), 20);
  EXPECT_DOUBLE_EQ(LimitLoadInertia(QStringLiteral("2000000")), 999999);
  EXPECT_EQ(PlainNumber(1.5), QStringLiteral("1.5"));
  EXPECT_EQ(PlainNumber(2), QStringLiteral("2"));
  EXPECT_EQ(PlainNumber(0.05), QStringLiteral("0.05"));
  EXPECT_EQ(PlainNumber(-0.0), QStringLiteral("0"));

  struct Case {
    BoxRange range;
    const char* typed;
    double value;
  } cases[] = {
      {kRatedCurrentRange, "25", 20},   {kRatedCurrentRange, "0", 0.01},
      {kLeadAngleRange, "400", 360},    {kLeadAngleRange, "30", 45},
      {kLeadSpeedRange, "4", 5},        {kLeadSpeedRange, "101", 100},
      {kResistanceRange, "0", 0.1},     {kInductanceRange, "400", 320},
      {kMaxVoltsRange, "5", 10},        {kGainRange, "20000", 10000},
      {kGainRange, "1234.6", 1234.6},   {kPhaseRange, "-200", -128},
      {kPhaseRange, "200", 128},        {kTorqueRange, "-1", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Limit(QString::fromLatin1(c.typed), c.range), c.value) << c.typed;
  EXPECT_EQ(UnitEntry(7, 5), 0);
  EXPECT_EQ(UnitEntry(3, 5), 3);
  EXPECT_EQ(UnitEntry(-1, 4), 0);
}

TEST(BoxLimits, IdleAmpsLabel) {
  EXPECT_EQ(IdleAmpsText(QStringLiteral("50"), QStringLiteral("2.00")), QStringLiteral("%  (1.00 A)"));
  EXPECT_EQ(IdleAmpsText(QStringLiteral("50"), QStringLiteral("3.00")), QStringLiteral("%  (1.50 A)"));
  EXPECT_EQ(IdleAmpsText(QStringLiteral(" 25 "), QStringLiteral("3x")), QStringLiteral("%  (0.75 A)"));
  EXPECT_FALSE(IdleAmpsText(QString(), QStringLiteral("3.00")));
  EXPECT_FALSE(IdleAmpsText(QStringLiteral("5a"), QStringLiteral("3.00")));
}

}  // namespace
}  // namespace zq
