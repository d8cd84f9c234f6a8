/*
 * Checks the defaults InitVars writes into the records of a document, and what a later call leaves
 * alone. The family is read from the selection, while model, sub-model and interface come from the
 * list view, so a test sets these before the call. A repeated call acts as a reset: it restores
 * most fields but keeps the motor, direction and CAN settings, with the node ID kept only if the
 * chosen model can hold it. The last test shows that a copied record shares nothing with its
 * source.
 */
#include <gtest/gtest.h>

#include "fake_lists.h"
#include "model/ConfigDefaults.h"
#include "model/DriveFamilies.h"

namespace zq {
namespace {

using F = DriveFamilyCode;

TEST(InitVars, NamesAndFixedDefaultsOfEveryRecord) {
  AppState app;
  InitVars(app);
  // Switch positions are numbered in hexadecimal, so record 10 is A and record 15 is F.
  EXPECT_EQ(app.doc.Configs[0].ConfigName, "Switch Position 0 Configuration");
  EXPECT_EQ(app.doc.Configs[9].ConfigName, "Switch Position 9 Configuration");
  EXPECT_EQ(app.doc.Configs[10].ConfigName, "Switch Position A Configuration");
  EXPECT_EQ(app.doc.Configs[15].ConfigName, "Switch Position F Configuration");
  for (const DriveConfig& c : app.doc.Configs) {
    EXPECT_TRUE(c.Unconfigured);
    EXPECT_EQ(c.OpMode, 3);
    EXPECT_EQ(c.ImageParam56, 8000);
    EXPECT_EQ(c.StepsPerRev, 20000);
    // 0.3125 is 5/16, which a double holds exactly, so plain equality is enough here.
    EXPECT_EQ(c.RegenPeakTime, 0.3125);
    EXPECT_EQ(c.ReportedSpeed, 25.0f);
    EXPECT_EQ(c.ReportedAccel, 120.0f);
    EXPECT_EQ(c.InertiaUnitIndex, 1);
    EXPECT_TRUE(c.UseInertiaRatio);
    EXPECT_TRUE(c.RunStopInput);
    EXPECT_FALSE(c.AnalogVelocity);
    EXPECT_TRUE(c.VelocityConfigured);
    EXPECT_EQ(c.AnalogRange, 1);
    EXPECT_EQ(c.RS485Address, "0");
    EXPECT_EQ(c.MotionOutput, 3);
    EXPECT_EQ(c.BitRate, 1);
    EXPECT_EQ(c.ImageParam78, 625);
    EXPECT_EQ(c.ImageParam86, 250);
    EXPECT_EQ(c.Custom.partNo, "custom motor");
    // About 94.12 V; the quotient has no exact binary form, so it is written as a division and
    // compared within rounding.
    EXPECT_DOUBLE_EQ(c.Custom.Volts, 16000.0 / 170.0);
    EXPECT_EQ(c.Custom.LeadangleDeg, 120);
    // Points 1..4: State, InputOrOutput, Priority, IOFunction
    const int points[5][4] = {{0, 0, 0, 0}, {3, 0, 0, 0}, {3, 0, 0, 0}, {3, 0, 2, 0}, {1, 1, 2, 0}};
    // Points count from 1, so row 0 of the table is only filler and slot 0 of FlexIO goes
    // unchecked. The table needs a row for each point up to kFlexIOPoints; raising that constant
    // without adding rows would read past its end.
    for (int n = 1; n <= kFlexIOPoints; ++n) {
      const FlexIOPoint& p = c.FlexIO[static_cast<size_t>(n)];
      EXPECT_EQ(p.State, points[n][0]) << n;
      EXPECT_EQ(p.InputOrOutput, points[n][1]) << n;
      EXPECT_EQ(p.Priority, points[n][2]) << n;
      EXPECT_EQ(p.IOFunction, points[n][3]) << n;
    }
  }
}

// Defaults that follow the family, the model and the interface.
TEST(InitVars, ModelAndInterfaceDependentDefaults) {
  // Each row shows what decides a default. Ethernet changes the regen resistor from 40 ohms and 50
  // W to 10 ohms and 100 W. The family alone does not settle the rest: ZVx model 20 starts in
  // command mode 11 but model 34 in 21, and KEVA5CN gets 21 when its sub-model text is "1E-C" or
  // "C", but 11 for "1E-R".
  struct Case {
    const char* name;
    F family;
    int model;
    const char* subModel;
    bool ethernet;
    int32_t commandMode;
    int32_t noiseFilter, stepFilter;
    double runCurrent, accelCurrent;
    int32_t protocol;
    double regenOhms, regenWatts;
  } cases[] = {
      {"GIR serial", F::GIR, 10, "", false, 11, 2143, 2500, 1.2, 5.0, 1, 40, 50},
      {"GIR ethernet", F::GIR, 10, "", true, 11, 2143, 2500, 1.2, 5.0, 1, 10, 100},
      {"ZVx", F::ZVx, 20, "", false, 11, 2143, 2500, 1.2, 5.0, 1, 40, 50},
      {"ZVx CANopen", F::ZVxCANopen, 21, "", false, 21, 2143, 2500, 1.2, 5.0, 1, 40, 50},
      {"PEX", F::ZVx, 34, "", false, 21, 2143, 2500, 1.2, 5.0, 1, 40, 50},
      {"KOB17", F::KOB, 55, "", false, 11, 1800, 2000, 1.4, 2.0, 1, 40, 50},
      {"KOB17 ethernet", F::KOB, 57, "", true, 11, 1800, 2000, 1.4, 2.0, 1, 10, 100},
      {"KOB11", F::KOB, 170, "", false, 11, 2143, 2000, 1.2, 1.2, 5, 40, 50},
      {"KOB23", F::KOB, 49, "", false, 11, 2143, 2500, 3.0, 5.0, 1, 40, 50},
      {"KOB24", F::KOB, 51, "", false, 11, 2143, 2500, 5.0, 6.0, 1, 40, 50},
      {"KOB CANopen", F::KOBCANopen, 60, "", false, 21, 2143, 2500, 3.0, 5.0, 1, 40, 50},
      {"DAV24", F::DAV, 144, "", true, 11, 2143, 2500, 5.0, 6.0, 1, 10, 100},
      {"DAV", F::DAV, 140, "", false, 11, 2143, 2500, 3.0, 5.0, 1, 40, 50},
      {"DAV CANopen", F::DAVCANopen, 141, "", false, 21, 2143, 2500, 3.0, 5.0, 1, 40, 50},
      {"KEVA5", F::KEVA5, 80, "", false, 11, 2143, 2500, 1.2, 5.0, 1, 40, 50},
      {"KEVA6 CANopen", F::KEVA6CANopen, 75, "", true, 21, 2143, 2500, 1.2, 5.0, 1, 10, 100},
      {"KEVA5CN C", F::KEVA5CN, 90, "1E-C", false, 21, 2143, 2500, 1.2, 5.0, 1, 40, 50},
      {"KEVA5CN plain", F::KEVA5CN, 90, "1E-R", false, 11, 2143, 2500, 1.2, 5.0, 1, 40, 50},
      {"KEVA5CN C ethernet", F::KEVA5CN, 90, "C", true, 21, 2143, 2500, 1.2, 5.0, 1, 10, 100},
  };
  for (const auto& c : cases) {
    // The state keeps only a pointer to the lists, so they are declared first and outlive it.
    test::FakeLists lists;
    // Only the list of the interface in use gets the model, and sel.ModelNumber stays unset, so
    // the model-dependent values have to come from that list.
    lists.ethernet = c.ethernet;
    (c.ethernet ? lists.ethernetModel : lists.serialModel) = c.model;
    lists.subModelText = c.subModel;
    AppState app;
    app.lists = &lists;
    app.sel.DriveFamily = c.family;
    InitVars(app);
    // First, middle and last record stand in for the whole set.
    for (int i : {0, 7, 15}) {
      const DriveConfig& r = app.doc.Configs[static_cast<size_t>(i)];
      SCOPED_TRACE(std::string(c.name) + " record " + std::to_string(i));
      EXPECT_EQ(r.CommandMode, c.commandMode);
      EXPECT_EQ(r.ControlClass, c.commandMode);
      EXPECT_EQ(r.NoiseFilter, c.noiseFilter);
      EXPECT_EQ(r.StepFilterFreq, c.stepFilter);
      EXPECT_DOUBLE_EQ(r.RunCurrent, c.runCurrent);
      EXPECT_DOUBLE_EQ(r.AccelDecelCurrent, c.accelCurrent);
      EXPECT_EQ(r.ProtocolFlags, c.protocol);
      EXPECT_DOUBLE_EQ(r.RegenOhms, c.regenOhms);
      EXPECT_DOUBLE_EQ(r.RegenWatts, c.regenWatts);
    }
  }
}

TEST(InitVars, ResetKeepsMotorNodeAndDirectionFields) {
  test::FakeLists lists;
  AppState app;
  app.lists = &lists;
  InitVars(app);
  app.doc.CurrentConfigIndex = 6;
  app.doc.DataChanged = true;
  // This refers to the record inside the document, so the checks after the second InitVars read
  // what the reset left there.
  DriveConfig& r = app.doc.Configs[3];
  r.Motor.partNo = "M-1";
  r.Motor.PartNoX = "CV-1";
  r.Motor.Current = 4.5;
  r.Motor.HarmonicGain = 7;
  r.DirectionSense = true;
  r.ReverseMotor = true;
  // A node ID survives only if the new model can hold it; 5 is low enough for the KOB chosen
  // below.
  r.NodeID = 5;
  r.CanBitRate = 4;
  r.StepSmoothingFilterNotUsed = true;
  // and fields that a reset puts back
  r.ConfigName = "mine";
  r.Unconfigured = false;
  r.Speed = 3;
  r.FlexIO[2].IOFunction = 7;
  r.Custom.partNo = "other";

  lists.serialModel = 170;  // a new model choice resets with the KOB11 defaults
  app.sel.DriveFamily = F::KOB;
  InitVars(app);

  EXPECT_EQ(r.Motor.partNo, "M-1");
  EXPECT_EQ(r.Motor.PartNoX, "CV-1");
  EXPECT_EQ(r.Motor.Current, 4.5);
  EXPECT_EQ(r.Motor.HarmonicGain, 7);
  EXPECT_TRUE(r.DirectionSense);
  EXPECT_TRUE(r.ReverseMotor);
  EXPECT_EQ(r.NodeID, 5);
  EXPECT_EQ(r.CanBitRate, 4);
  EXPECT_TRUE(r.StepSmoothingFilterNotUsed);

  EXPECT_EQ(r.ConfigName, "Switch Position 3 Configuration");
  EXPECT_TRUE(r.Unconfigured);
  EXPECT_EQ(r.Speed, 10);
  EXPECT_EQ(r.FlexIO[2].IOFunction, 0);
  EXPECT_EQ(r.Custom.partNo, "custom motor");
  // 5 is the KOB11 value for model 170, which shows that the reset worked from the new choice.
  EXPECT_EQ(r.ProtocolFlags, 5);
  // The reset works on the records only: the current position stays selected, and a document
  // already marked as changed stays marked.
  EXPECT_EQ(app.doc.CurrentConfigIndex, 6);
  EXPECT_TRUE(app.doc.DataChanged);
}

// A reset keeps a node ID the new model's drive can keep and gives 0 (as at
// start-up) to one it cannot: a DAV's whole node ID on a drive of ranges.
TEST(InitVars, ResetKeepsOnlyANodeIdTheModelCanKeep) {
  // An ID that does not fit becomes 0 and is not clamped to the nearest limit. The DAV models here
  // keep 127 but turn 128 into 0; KOBCANopen model 53 keeps 7, while 8, 127 and -1 all become 0.
  struct Case {
    F family;
    int model;
    int16_t before;
    int16_t after;
  };
  for (const Case& c : {Case{F::DAVCANopen, 146, 127, 127}, Case{F::DAVCANopen, 146, 128, 0},
                        Case{F::DAV, 144, 100, 100}, Case{F::KOBCANopen, 53, 127, 0}, Case{F::KOBCANopen, 53, 7, 7},
                        Case{F::KOBCANopen, 53, 8, 0}, Case{F::KOBCANopen, 53, -1, 0}, Case{F::ZVx, 25, 99, 0},
                        Case{F::KEVA6CANopen, 76, 16, 0}}) {
    test::FakeLists lists;
    lists.serialModel = c.model;
    AppState app;
    app.lists = &lists;
    app.sel.DriveFamily = c.family;
    app.sel.ModelNumber = c.model;
    // The IDs are set before the first InitVars, so even that call must respect what a record
    // already holds.
    for (DriveConfig& r : app.doc.Configs) r.NodeID = c.before;
    InitVars(app);
    for (const DriveConfig& r : app.doc.Configs)
      EXPECT_EQ(r.NodeID, c.after) << "model " << c.model << ", node ID " << c.before;
  }
}

// The copy is changed in a string, in the nested motor and in an array element; had any of these
// been shared, the source would show the new value.
TEST(DriveConfigRecord, CopyIsDeep) {
  DriveConfig a;
  a.ConfigName = "source";
  a.Motor.partNo = "P";
  a.FlexIO[4].State = 2;
  DriveConfig b = a;
  b.ConfigName = "copy";
  b.Motor.partNo = "Q";
  b.FlexIO[4].State = 1;
  EXPECT_EQ(a.ConfigName, "source");
  EXPECT_EQ(a.Motor.partNo, "P");
  EXPECT_EQ(a.FlexIO[4].State, 2);
}

}  // namespace
}  // namespace zq
