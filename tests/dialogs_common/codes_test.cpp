// The shared code tables, both directions: the record's codes to the entry a
// dialog shows, and the entry chosen back to the record's codes.
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "dialogs/common/AddressCodes.h"
#include "model/ConfigDefaults.h"
#include "model/DialogCodes.h"
#include "model/fake_lists.h"

namespace zq::test {
namespace {

// The tests build small records with Io, which sets six I/O fields and leaves the others at their
// defaults, and run them through the code tables. Index functions turn a record into the list
// entry shown, Store functions write an entry back, and round trips tie the two together. In these
// I/O fields 3 means not used, so a store has to put 3 into the functions it does not choose.
// Later tests cover value snapping, the four configurable points with their pairing rules, and the
// address characters.
DriveConfig Io(int enable, int reset, int fault, int brake, int motion, bool speed2 = false) {
  DriveConfig r;
  r.EnableInput = enable;
  r.AlarmResetInput = reset;
  r.FaultOutput = fault;
  r.BrakeOutput = brake;
  r.MotionOutput = motion;
  r.UseSpeed2 = speed2;
  return r;
}

TEST(EnInputCodes, RecordToEntryFirstRuleWins) {
  struct Case {
    DriveConfig r;
    // The list with the change-speed entry has it at 4, which moves general purpose from 4 to 5.
    int plain, withSpeed;
  };
  const Case cases[] = {
      {Io(2, 1, 3, 3, 3), 0, 0},        // enable wins over a reset code
      {Io(1, 3, 3, 3, 3), 1, 1},
      {Io(3, 1, 3, 3, 3), 2, 2},        // reset by closing is code 1
      {Io(3, 2, 3, 3, 3), 3, 3},
      {Io(3, 3, 3, 3, 3, true), 4, 4},  // change speed (general purpose without that entry)
      {Io(3, 3, 3, 3, 3), 4, 5},
      {Io(0, 0, 3, 3, 3, false), 4, 5},
  };
  for (const Case& c : cases) {
    // The enable code is looked at before the reset code: Io(2, 1, ...) gives 0, not the reset
    // entry 2.
    EXPECT_EQ(EnInputIndex(c.r, EnInputList{false}), c.plain);
    EXPECT_EQ(EnInputIndex(c.r, EnInputList{true}), c.withSpeed);
  }
}

TEST(EnInputCodes, EntryToRecord) {
  struct Case {
    int index;
    bool withSpeed;
    int enable, reset;
    bool speed2;
  };
  // No selection (-1) and an index past the end (9) both store general purpose, codes 3 and 3.
  const Case cases[] = {
      {0, false, 2, 3, false}, {1, false, 1, 3, false}, {2, false, 3, 1, false}, {3, false, 3, 2, false},
      {4, false, 3, 3, false}, {-1, false, 3, 3, false}, {0, true, 2, 3, false},  {2, true, 3, 1, false},
      {4, true, 3, 3, true},   {5, true, 3, 3, false},  {9, true, 3, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // The record starts with enable and reset at 0, which no row expects, and UseSpeed2 true, so a
    // field that was skipped can be told from one that was written.
    DriveConfig r = Io(0, 0, 3, 3, 3, true);
    StoreEnInput(c.index, EnInputList{c.withSpeed}, r);
    EXPECT_EQ(r.EnableInput, c.enable);
    EXPECT_EQ(r.AlarmResetInput, c.reset);
    // Lists without the speed entry leave UseSpeed2 alone.
    EXPECT_EQ(r.UseSpeed2, c.withSpeed ? c.speed2 : true);
    // And back: the entry chosen is the entry shown.
    if (c.index >= 0 && c.index <= (c.withSpeed ? 5 : 4)) {
      // Indexes -1 and 9 are left out because they read back as general purpose, 4 and 5, not as
      // themselves.
      EXPECT_EQ(EnInputIndex(r, EnInputList{c.withSpeed}), c.index);
    }
  }
}

TEST(OutputCodes, BothDirections) {
  struct Case {
    DriveConfig r;
    // The tach index comes from the motion code alone, even when the list shows another function:
    // fault 2 with motion 6 shows entry 1 and still has tach index 2.
    int code, tach;
    int fault, brake, motion;  // stored back
  };
  // Tach codes start at 4, so motion 7 is index 3 and stores 7 again. Motion 9 is past the list,
  // falls back to index 0 and is stored as 4.
  const Case cases[] = {
      {Io(3, 3, 1, 3, 3), 0, 0, 1, 3, 3},  {Io(3, 3, 2, 3, 6), 1, 2, 2, 3, 3},  // fault wins
      {Io(3, 3, 3, 1, 3), 2, 0, 3, 1, 3},  {Io(3, 3, 3, 2, 3), 3, 0, 3, 2, 3},
      {Io(3, 3, 3, 3, 2), 4, 0, 3, 3, 2},  {Io(3, 3, 3, 3, 1), 5, 0, 3, 3, 1},
      {Io(3, 3, 3, 3, 7), 6, 3, 3, 3, 7},  {Io(3, 3, 3, 3, 9), 6, 0, 3, 3, 4},  // beyond the list: 100/rev
      {Io(3, 3, 3, 3, 3), 7, 0, 3, 3, 3},  {Io(3, 3, 0, 0, 0), 7, 0, 3, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(OutputCode(c.r), c.code);
    EXPECT_EQ(TachIndex(c.r.MotionOutput), c.tach);
    // The three outputs start at 1, so a store that does not reset the functions it leaves out is
    // caught.
    DriveConfig r = Io(3, 3, 1, 1, 1);
    StoreOutput(c.code, TachIndex(c.r.MotionOutput), r);
    EXPECT_EQ(r.FaultOutput, c.fault);
    EXPECT_EQ(r.BrakeOutput, c.brake);
    EXPECT_EQ(r.MotionOutput, c.motion);
  }
  DriveConfig r = Io(3, 3, 1, 3, 3);
  // No selection clears the fault function that was set.
  StoreOutput(-1, 0, r);
  EXPECT_EQ(r.FaultOutput, 3);
  // The short list drops the brake entries 2 and 3 and the tach entry 6 but keeps the codes of the
  // rest, so a position in it is not a code.
  EXPECT_EQ(OutputCodes(true), (std::vector<int>{0, 1, 4, 5, 7}));
  EXPECT_EQ(OutputCodes(false).size(), 8u);
  EXPECT_TRUE(OutputShowsBrake(2) && OutputShowsBrake(3) && !OutputShowsBrake(6));
  EXPECT_TRUE(OutputShowsTach(6) && !OutputShowsTach(7));
}

// One output for three functions: the one the output list shows stays.
TEST(OutputCodes, KeepOneOutputFollowsTheList) {
  struct Case {
    DriveConfig r;
    bool changed;
    int fault, brake, motion;
  };
  // The result is true for a mere clean-up too: fault 0 and brake 0 with motion 9 become 3 and 3,
  // and the motion code stays 9 instead of being cut to the tach list.
  const Case cases[] = {
      {Io(3, 3, 1, 1, 5), true, 1, 3, 3},   // the fault function keeps the output
      {Io(3, 3, 3, 2, 1), true, 3, 2, 3},   // then the brake
      {Io(3, 3, 3, 3, 6), false, 3, 3, 6},  // nothing to resolve; tach code kept
      {Io(3, 3, 0, 1, 9), true, 3, 1, 3},   // fault 0 is "not used", as the dialogs show it
      {Io(3, 3, 0, 0, 9), true, 3, 3, 9},
  };
  for (const Case& c : cases) {
    // KeepOneOutput changes its argument, so c.r stays as the original to compare the shown entry
    // with.
    DriveConfig r = c.r;
    EXPECT_EQ(KeepOneOutput(r), c.changed);
    EXPECT_EQ(OutputCode(r), OutputCode(c.r));
    EXPECT_EQ(r.FaultOutput, c.fault);
    EXPECT_EQ(r.BrakeOutput, c.brake);
    EXPECT_EQ(r.MotionOutput, c.motion);
  }
}

TEST(Kob11Codes, FourListsBothDirections) {
  struct Case {
    DriveConfig r;
    bool withSpeed;
    Kob11IoIndexes shown;
  };
  // Fault and brake can both be set here, as in the first two rows, and both must survive the
  // round trip; the single output list of the test above would keep only the fault.
  const Case cases[] = {
      {Io(1, 2, 1, 1, 3), false, {0, 0, 0, 0, 0}},
      {Io(2, 1, 2, 2, 3), false, {1, 1, 1, 1, 0}},
      {Io(3, 3, 3, 3, 2), false, {2, 2, 2, 2, 0}},
      {Io(3, 3, 3, 3, 1, true), true, {2, 2, 2, 3, 0}},
      {Io(3, 3, 3, 3, 8), true, {3, 2, 2, 4, 4}},
      {Io(3, 3, 3, 3, 3), true, {3, 2, 2, 5, 0}},
  };
  for (const Case& c : cases) {
    const Kob11IoIndexes i = Kob11IoFor(c.r, c.withSpeed);
    EXPECT_EQ(i.x3, c.shown.x3);
    EXPECT_EQ(i.x4, c.shown.x4);
    EXPECT_EQ(i.y1, c.shown.y1);
    EXPECT_EQ(i.y2, c.shown.y2);
    EXPECT_EQ(i.tach, c.shown.tach);
    // Zero is a code no row expects, so a field that StoreKob11Io leaves alone shows up.
    DriveConfig back = Io(0, 0, 0, 0, 0);
    StoreKob11Io(i, c.withSpeed, back);
    EXPECT_EQ(back.EnableInput, c.r.EnableInput);
    EXPECT_EQ(back.AlarmResetInput, c.r.AlarmResetInput);
    EXPECT_EQ(back.FaultOutput, c.r.FaultOutput);
    EXPECT_EQ(back.BrakeOutput, c.r.BrakeOutput);
    EXPECT_EQ(back.MotionOutput, c.r.MotionOutput);
    // The speed flag belongs only to lists that have the speed entry, so it is compared for those
    // alone.
    if (c.withSpeed) {
      EXPECT_EQ(back.UseSpeed2, c.r.UseSpeed2);
    }
  }
}

TEST(LimitCodes, BothDirections) {
  // Codes 0 and 3 both show entry 2, and entry 2 stores 3, so a 0 in a record does not come back
  // as 0.
  for (const auto& [code, index] : std::vector<std::pair<int, int>>{{1, 0}, {2, 1}, {3, 2}, {0, 2}}) {
    EXPECT_EQ(LimitIndex(code), index);
    EXPECT_EQ(LimitCode(index), code == 0 ? 3 : code);
  }
  EXPECT_EQ(LimitCode(-1), 3);
}

TEST(BoxRules, StepsPerRev) {
  // Results are even and lie within 200 to 51200: 333 goes down to 332, 1001.5 up to 1002 and
  // 1000.5 down to 1000.
  const std::vector<std::pair<double, double>> cases = {{20001, 20000}, {100, 200},   {60000, 51200}, {0, 200},
                                                        {201, 200},     {333, 332},   {1001.5, 1002}, {1000.5, 1000}};
  for (const auto& [typed, snapped] : cases) EXPECT_EQ(SnapStepsPerRev(typed), snapped) << typed;
}

class NoiseRules : public ::testing::Test {
 protected:
  NoiseRules() {
    app.lists = &lists;
    InitVars(app);
  }
  // The snapping reads the model through app.lists, so changing it here is enough and one app
  // serves all rows.
  void Model(int number) { lists.serialModel = number; }
  AppState app;
  FakeLists lists;
};

TEST_F(NoiseRules, EveryClassSnapsAsItsDriveDoes) {
  struct Case {
    // The rule matters as well as the model: on model 55 a typed 2 becomes 1.8 by ByModelKwl (9 /
    // 5) but 1.875 by Divide15 and Kob11Modbus (15 / 8).
    NoiseRule rule;
    int model;
    double typed, snapped;
  };
  // For a typed 2, 15 / 8 = 1.875 is nearer than 15 / 7 = 2.143. Values outside the range go to
  // its ends: 0.05 gives 0.1 and 20 gives 15, while on model 170 a typed 10 gives 4.
  const Case cases[] = {
      // 15 MHz / n
      {NoiseRule::Divide15, 55, 2, 1.875}, {NoiseRule::Divide15, 0, 4, 3.75}, {NoiseRule::Divide15, 0, 7, 7.5},
      {NoiseRule::Divide15, 0, 10, 7.5},   {NoiseRule::Divide15, 0, 0.05, 0.1}, {NoiseRule::Divide15, 0, 20, 15},
      {NoiseRule::Divide15, 0, 0.5, 0.5},  {NoiseRule::Divide15, 0, 1, 1},
      // 9 MHz / n on the KOB17, by model in the text-command form
      {NoiseRule::ByModelKwl, 55, 2, 1.8}, {NoiseRule::ByModelKwl, 56, 4, 4.5}, {NoiseRule::ByModelKwl, 57, 12, 9},
      {NoiseRule::ByModelKwl, 0, 2, 1.875},
      // the KOB11 register search
      {NoiseRule::ByModelKwl, 170, 2, 2}, {NoiseRule::ByModelKwl, 170, 10, 4},
      {NoiseRule::Kob11Modbus, 170, 2, 2}, {NoiseRule::Kob11Modbus, 55, 2, 1.875},
      {NoiseRule::Kob11ModbusWide, 170, 2, 2}, {NoiseRule::Kob11ModbusWide, 0, 4, 3.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.model) + " " + std::to_string(c.typed));
    Model(c.model);
    EXPECT_NEAR(SnapNoiseFilter(c.rule, c.typed, app), c.snapped, 1e-9);
  }
  // The loop ended on model 0, so the KOB11 has to be chosen again.
  Model(170);
  EXPECT_NEAR(SnapNoiseFilter(NoiseRule::ByModelKwl, 3, app), 2.85714, 1e-5);  // OK stores 2857
  EXPECT_EQ(app.NoiseFilterPrescaler, 6);  // 40000 / (2 * 6 + 2) kHz; equal distance: the larger p
  // The wide class reaches below 0.1 MHz.
  EXPECT_LT(SnapNoiseFilter(NoiseRule::Kob11ModbusWide, 0.01, app), 0.1);
  int32_t p = 0;
  // The register value comes back through p: 40 / (2 * 9 + 2) is exactly 2, so p is 9.
  EXPECT_NEAR(SnapNoiseRegister(2, 0.1, p), 2, 1e-9);
  EXPECT_EQ(p, 9);
}

TEST(PointBinding, LoadAndStoreEveryFunction) {
  DriveConfig r = Io(3, 3, 3, 3, 6);
  r.BrakeDelay = 150;
  r.BrakeEngageDelay = 250;
  r.Speed2 = 12.5;
  // A point's function code is its class times ten, plus 1 when State is 1: class 7 with State 1
  // loads as 71, class 4 with State 2 as 40. FlexIO counts from 1, the loaded array from 0.
  r.FlexIO[1] = {1, 0, 2, 7};  // State 1: the "open" sense of class 7
  r.FlexIO[2] = {2, 1, 2, 4};
  r.FlexIO[3] = {0, 0, 0, 8};
  r.FlexIO[4] = {2, 1, 2, 2};
  const auto loads = LoadPoints(r);
  EXPECT_EQ(loads[0].choice.function, 71);
  EXPECT_EQ(loads[0].choice.inputOrOutput, 0);
  EXPECT_EQ(loads[1].choice.function, 40);
  EXPECT_EQ(loads[1].choice.inputOrOutput, 1);
  EXPECT_EQ(loads[2].choice.function, 80);
  EXPECT_EQ(loads[3].choice.function, 20);
  // Point #1 is an enable input and still gets the tach index, 6 - 4 = 2, from the record's one
  // motion code.
  EXPECT_EQ(loads[0].tachIndex, 2);
  EXPECT_DOUBLE_EQ(loads[3].brakeDelay, 150);
  EXPECT_DOUBLE_EQ(loads[2].speed2, 12.5);

  struct Case {
    PointChoice choice;
    const char* field;
    int code;
  };
  // The sense does not map alike for every class: 10 stores fault 1, but 30 stores motion 2 and 70
  // stores enable 2. The tach entry 40 stores 4 plus the tach index 2, hence 6.
  const Case cases[] = {
      {{1, 10}, "fault", 1}, {{1, 11}, "fault", 2},   {{1, 20}, "brake", 1},  {{1, 21}, "brake", 2},
      {{1, 30}, "motion", 2}, {{1, 31}, "motion", 1}, {{1, 40}, "motion", 6}, {{0, 50}, "reset", 1},
      {{0, 51}, "reset", 2}, {{0, 60}, "limit", 1},   {{0, 61}, "limit", 2},  {{0, 70}, "enable", 2},
      {{0, 71}, "enable", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice.function);
    std::array<PointValues, 4> points{};
    points[3].choice = c.choice;
    points[3].state = 2;
    points[3].priority = 2;
    points[3].tachIndex = 2;
    points[3].brakeDelay = 100.5;
    points[3].brakeEngageDelay = 300;
    // All six fields start at 1, so each one the chosen function does not own must be reset to 3
    // by StorePoints.
    DriveConfig s = Io(1, 1, 1, 1, 1);
    s.LimitInputs = 1;
    StorePoints(points, s);
    const std::map<std::string, int32_t> fields = {{"fault", s.FaultOutput}, {"brake", s.BrakeOutput},
                                                   {"motion", s.MotionOutput}, {"reset", s.AlarmResetInput},
                                                   {"limit", s.LimitInputs},  {"enable", s.EnableInput}};
    for (const auto& [name, value] : fields) EXPECT_EQ(value, name == c.field ? c.code : 3) << name;
    EXPECT_EQ(s.FlexIO[4].IOFunction, c.choice.function / 10);
    EXPECT_EQ(s.FlexIO[4].InputOrOutput, c.choice.inputOrOutput);
    EXPECT_EQ(s.FlexIO[4].State, 2);
    EXPECT_EQ(s.FlexIO[4].Priority, 2);
    if (std::string(c.field) == "brake") {
      EXPECT_EQ(s.BrakeDelay, 100);  // halves to even
      EXPECT_EQ(s.BrakeEngageDelay, 300);
    }
  }
  std::array<PointValues, 4> speed{};
  speed[2].choice = {0, 80};
  speed[2].speed2 = 33.25;
  DriveConfig s;
  // Set to false first, so that the true below can only come from the change-speed function 80 on
  // point #3.
  s.UseSpeed2 = false;
  StorePoints(speed, s);
  EXPECT_TRUE(s.UseSpeed2);
  EXPECT_DOUBLE_EQ(s.Speed2, 33.25);
  EXPECT_EQ(s.FlexIO[3].IOFunction, 8);
}

// Writes the changes as text, one "#point=direction/function " each with points counted from 1, so
// one comparison covers their number, order and values.
std::string Text(const std::vector<PointAssign>& changes) {
  std::string s;
  for (const PointAssign& a : changes)
    s += "#" + std::to_string(a.point + 1) + "=" + std::to_string(a.choice.inputOrOutput) + "/" +
         std::to_string(a.choice.function) + " ";
  return s;
}

TEST(PointRules, LimitPairAndOneFunctionPerClass) {
  struct Case {
    PointChoices points;
    // Counted from 0, so 2 means point #3.
    int changed;
    bool function;  // else the direction changed
    const char* changes;
  };
  // In the second row #4 is assigned the limit it already holds, so a rule may name the changed
  // point itself. Functions clash by class, not by code: 70 and 71 are both class 7, and the point
  // just changed keeps it.
  const Case cases[] = {
      // #3 takes a limit: #4 follows.
      {{{{0, 0}, {0, 0}, {0, 60}, {1, 0}}}, 2, true, "#4=0/60 "},
      // #4 takes a limit while #3 is the change-speed input: only #4 holds it.
      {{{{0, 0}, {0, 0}, {0, 80}, {0, 61}}}, 3, true, "#4=0/61 "},
      // #3 leaves the limit: #4 drops it.
      {{{{0, 0}, {0, 0}, {0, 70}, {0, 60}}}, 2, true, "#4=0/0 "},
      // the same enable function on #1 and #3 (both inputs): #1 gives it up.
      {{{{0, 70}, {0, 0}, {0, 71}, {1, 0}}}, 2, true, "#1=0/0 "},
      // a fault function on another output goes.
      {{{{1, 10}, {0, 0}, {0, 0}, {1, 11}}}, 3, true, "#1=0/0 "},
      {{{{0, 50}, {0, 0}, {0, 0}, {0, 0}}}, 1, true, ""},
      // #4 turned output while #3 holds a limit: #3 drops it; #1 and #2 never pair.
      {{{{0, 0}, {0, 0}, {0, 60}, {1, 0}}}, 3, false, "#3=0/0 "},
      {{{{0, 60}, {0, 0}, {0, 0}, {0, 60}}}, 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changes);
    // ChangeSpeedOnPoint3 derives the option from the points themselves; function 80 on #3 is what
    // keeps a limit on #4 from moving over.
    const auto out = c.function ? OnPointFunctionChanged(c.points, c.changed, ChangeSpeedOnPoint3(c.points))
                                : OnPointDirectionChanged(c.points, c.changed);
    EXPECT_EQ(Text(out), c.changes);
  }
}

TEST(AddressCodes, ButtonsAndSpinner) {
  EXPECT_EQ(AddressButtonText(0), "!");
  EXPECT_EQ(AddressButtonText(31), "@");
  EXPECT_EQ(AddressButtonText(32), "");
  EXPECT_EQ(AddressButtonText(-1), "");
  // Every button's character must lead back to that button, so no two may share one.
  for (int i = 0; i < kAddressButtons; ++i)
    EXPECT_EQ(AddressButtonIndex(AddressButtonText(i).toStdString()), i);
  EXPECT_EQ(AddressButtonIndex(" "), -1);
  EXPECT_EQ(AddressButtonIndex("AB"), -1);
  // The spinner runs from 1 to 32 in an order of its own: "!" is button 0 but spinner value 17.
  const std::vector<std::pair<int, std::string>> spinner = {{1, "1"}, {9, "9"}, {16, "@"}, {17, "!"}, {32, "0"}};
  for (const auto& [value, c] : spinner) {
    EXPECT_EQ(SpinnerAddressChar(value), c);
    EXPECT_EQ(SpinnerAddress(c), value);
  }
  // Values outside 1 to 32 go to the nearer end, and an unknown character reads as 1.
  EXPECT_EQ(SpinnerAddressChar(0), "1");
  EXPECT_EQ(SpinnerAddressChar(40), "0");
  EXPECT_EQ(SpinnerAddress("~"), 1);
  for (int v = 1; v <= 32; ++v) EXPECT_EQ(SpinnerAddress(SpinnerAddressChar(v)), v);
}

}  // namespace
}  // namespace zq::test
