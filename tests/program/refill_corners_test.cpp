// The corners of what an open record window keeps through a change behind it:
// a window opened from another one is filled from what that one holds; a
// custom motor handed back to the Motor window stays through a refill; a
// window whose only change sits in a window opened from it keeps its
// configuration when another one is selected, and says so each time it
// leaves it; the windows opened from one close with it; and a value typed
// that the box's rule shows as the value already there is no change.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/FormRegistry.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/records_rig.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
// Named: the test programs compile several sources as one.
namespace refill_corners {
namespace {

const char* const kKeeps = "window keeps your changes to configuration 0: its OK stores them there, its Cancel drops them.";

class RefillCorners : public RecordsRig {
 protected:
  // What a box or label of an open window shows.
  static QString TextOf(const char* form, const char* control) {
    QWidget* w = Shown(form);
    if (!w) return QStringLiteral("(%1 closed)").arg(QString::fromLatin1(form));
    QWidget* c = Control(w, control);
    if (auto* box = qobject_cast<QLineEdit*>(c)) return box->text();
    if (auto* label = qobject_cast<QLabel*>(c)) return label->text();
    return QStringLiteral("(no %1)").arg(QString::fromLatin1(control));
  }
  // Record 0 as `setup` leaves it, copied to 5 and changed there by `other`.
  void Records(const std::function<void(AppState&)>& setup, const std::function<void(DriveConfig&)>& other) {
    AppState& s = run->state();
    if (setup) setup(s);
    DriveConfig five = s.doc.Configs[0];
    five.ConfigName = "Copied";
    if (other) other(five);
    s.doc.Configs[5] = five;
    s.doc.DataChanged = false;
  }
};

const Drive kZq548I = Serial("ZQ5-48-I");
const Drive kZq548Z = Serial("ZQ5-48-Z");
const Drive kKob = Identified(Serial("KOB2311", "01"), Fw107A);

void AnalogVelocity(AppState& s) { s.doc.Configs[0].AnalogVelocity = true; }

// ---- a window opened from another one, refilled ----------------------------------------

// The inner window opened again after its OK handed a value back to the outer
// window, which holds it unstored; then a copy onto the record that changes
// another setting. The inner window is filled from what the outer one holds.
struct InnerRow {
  const char* name;
  Drive drive;
  std::function<void(AppState&)> setup;
  std::vector<Step> handBack;  // the outer window opened, a value handed back, the inner window opened again
  const char* outer;
  const char* inner;
  const char* heldBox;  // the inner window's box of the value handed back
  const char* held;
  const char* typedBox;  // typed in the inner window, not handed back
  const char* typed;
  std::function<void(DriveConfig&)> other;  // the copied record's other setting
  const char* otherBox;  // where the outer window shows it
  const char* otherShown;
  std::function<void(const DriveConfig&, bool typed)> stored;  // by the inner window's OK, then the outer's
};

void PrintTo(const InnerRow& row, std::ostream* os) { *os << row.name; }

std::vector<InnerRow> InnerRows() {
  return {
      {"AdvancedSettings", kZq548I, AnalogVelocity,
       Chain({ModeSteps("VelocityMode"),
              {Click("VelocityDialog", "Advanced"), Type("AdvancedSettings", "txtAnalogDeadband", "7"),
               Click("AdvancedSettings", "OK"), Click("VelocityDialog", "Advanced")}}),
       "VelocityDialog", "AdvancedSettings", "txtAnalogDeadband", "7", "txtAnalogFilter", "777",
       [](DriveConfig& r) { r.Accel = 33; }, "txtAccel", "33",
       [](const DriveConfig& r, bool typed) {
         EXPECT_EQ(r.AnalogDeadband, 7);
         if (typed) {
           EXPECT_EQ(r.AnalogFilter, 777);
         }
         EXPECT_EQ(r.Accel, 33);
       }},
      {"Advance", kKob, {},
       {Click("", "Motor"), Click("KOBMotorDialog", "Advance"), Type("MotorAdvanceDialogKBO23", "Gain", "2500"),
        Click("MotorAdvanceDialogKBO23", "OK"), Click("KOBMotorDialog", "Advance")},
       "KOBMotorDialog", "MotorAdvanceDialogKBO23", "Gain", "2500", "Phase", "-17",
       [](DriveConfig& r) { r.RunCurrent = 1.5; }, "txtDriveCurrent", "1.50",
       [](const DriveConfig& r, bool typed) {
         EXPECT_EQ(r.Motor.HarmonicGain, 2500);
         if (typed) {
           EXPECT_EQ(r.Motor.Harmonicphase, -17);
         }
         EXPECT_EQ(r.RunCurrent, 1.5);
       }},
  };
}

class InnerWindowRefilled : public RefillCorners, public ::testing::WithParamInterface<std::tuple<InnerRow, bool>> {};

TEST_P(InnerWindowRefilled, FromWhatItsOuterWindowHolds) {
  const auto& [row, typed] = GetParam();
  StartOn(row.drive);
  Records(row.setup, row.other);
  Do(row.handBack);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(Shown(row.inner), nullptr);
  ASSERT_EQ(TextOf(row.inner, row.heldBox), row.held) << "opened again, it shows what it handed back";
  ASSERT_NE(TextOf(row.outer, row.otherBox), row.otherShown);
  if (typed) {
    Do({Type(row.inner, row.typedBox, row.typed)});
    ASSERT_FALSE(HasFatalFailure());
  }

  QStringList said;
  CopyConfig(5, 0, true, &said);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(said, QStringList()) << "nobody changed a setting twice";
  ASSERT_NE(Shown(row.outer), nullptr);
  ASSERT_NE(Shown(row.inner), nullptr);
  EXPECT_EQ(TextOf(row.outer, row.otherBox), row.otherShown) << "the outer window shows the copy";
  EXPECT_EQ(TextOf(row.inner, row.heldBox), row.held) << "the value handed back, not the record's";
  if (typed) {
    EXPECT_EQ(TextOf(row.inner, row.typedBox), row.typed);
  }

  Do({Click(row.inner, "OK"), Click(row.outer, "OK")});
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("the OKs");
  row.stored(run->state().doc.Configs[0], typed);
}

INSTANTIATE_TEST_SUITE_P(Pairs, InnerWindowRefilled, ::testing::Combine(::testing::ValuesIn(InnerRows()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<InnerRow, bool>>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_TypedInIt" : "_Untouched");
                         });

// ---- a custom motor handed back, then a copy ----------------------------------------------

// The editor's motor handed back to the Motor window, not stored; record 3
// (another idle current, another custom motor voltage) copied onto 0. The
// Motor window keeps the motor handed back, with the copy's other values,
// and its OK stores it.
TEST_F(RefillCorners, TheCustomMotorHandedBackOutlivesACopy) {
  AppRun& r = StartOn(kZq548Z);
  auto& configs = r.state().doc.Configs;
  CustomMotorParams& custom = configs[0].Custom;
  custom.partNo = "EditX";
  custom.Current = 1.2;
  custom.Torque = 50;
  custom.Volts = 48;
  custom.R = 2;
  custom.L = 3;
  DriveConfig three = configs[0];
  three.ConfigName = "Press";
  three.IdleCurrentPct = 35;
  three.Custom.Volts = 60;
  configs[3] = three;
  Do({Click("", "Motor"), Click("MotorDialog", "optCustom"), Click("MotorDialog", "DefineNewMotor"),
      Type("EditMotor", "txtRatedTorque", "77.5"), Click("EditMotor", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(Shown("EditMotor"), nullptr);
  ASSERT_EQ(TextOf("MotorDialog", "OtherTorque"), "77.5");

  QStringList said;
  CopyConfig(3, 0, true, &said);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(said, QStringList());
  ASSERT_NE(Shown("MotorDialog"), nullptr);
  EXPECT_EQ(TextOf("MotorDialog", "txtIdlePercent"), "35");
  EXPECT_EQ(TextOf("MotorDialog", "OtherTorque"), "77.5");
  // The editor opened again starts from the motor the window holds.
  Do({Click("MotorDialog", "DefineNewMotor")});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(TextOf("EditMotor", "txtRatedTorque"), "77.5");
  EXPECT_EQ(TextOf("EditMotor", "txtMaxVolts"), "60");
  Do({Click("EditMotor", "Cancel"), Click("MotorDialog", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("the OKs");
  EXPECT_TRUE(configs[0].UseCustomMotor);
  EXPECT_EQ(configs[0].Custom.Torque, 77.5);
  EXPECT_EQ(configs[0].Custom.Volts, 60);
  EXPECT_EQ(configs[0].Custom.partNo, "EditX");
  EXPECT_EQ(configs[0].IdleCurrentPct, 35);
}

// ---- leaving its configuration and coming back, twice -------------------------------------

// A change held by the window, or only by a window opened from it; then
// configuration 3 selected, 0, 3, 0 and 3 again. Each time it leaves its
// configuration the window says that it keeps it; coming back says nothing;
// the change stays all along, and the OKs, given while 3 is selected, store
// into 0.
struct AwayRow {
  const char* name;
  Drive drive;
  std::function<void(AppState&)> setup;
  std::vector<Step> change;
  const char* window;  // the one that keeps its configuration
  const char* form;    // where the change shows
  const char* box;
  const char* typed;
  std::vector<Step> oks;
  std::function<void(const DriveConfig&)> stored;
};

void PrintTo(const AwayRow& row, std::ostream* os) { *os << row.name; }

std::vector<AwayRow> AwayRows() {
  return {
      {"TypedInTheWindow", kZq548I, {}, Chain({ModeSteps("VelocityMode"), {Type("VelocityDialog", "txtSpeed", "7.25")}}),
       "VelocityDialog", "VelocityDialog", "txtSpeed", "7.25", {Click("VelocityDialog", "OK")},
       [](const DriveConfig& r) { EXPECT_EQ(r.Speed, 7.25); }},
      {"TypedInTheCustomMotorEditor", kZq548Z, [](AppState& s) { s.doc.Configs[0].UseCustomMotor = true; },
       {Click("", "Motor"), Click("MotorDialog", "DefineNewMotor"), Type("EditMotor", "txtMotorName", "Zed")},
       "MotorDialog", "EditMotor", "txtMotorName", "Zed", {Click("EditMotor", "OK"), Click("MotorDialog", "OK")},
       [](const DriveConfig& r) {
         EXPECT_TRUE(r.UseCustomMotor);
         EXPECT_EQ(r.Custom.partNo, "Zed");
       }},
      {"TypedInTheAdvanceWindow", kKob, {},
       {Click("", "Motor"), Click("KOBMotorDialog", "Advance"), Type("MotorAdvanceDialogKBO23", "Gain", "2500")},
       "KOBMotorDialog", "MotorAdvanceDialogKBO23", "Gain", "2500",
       {Click("MotorAdvanceDialogKBO23", "OK"), Click("KOBMotorDialog", "OK")},
       [](const DriveConfig& r) { EXPECT_EQ(r.Motor.HarmonicGain, 2500); }},
      {"TypedInTheAdvancedSettings", kZq548I, AnalogVelocity,
       Chain({ModeSteps("VelocityMode"),
              {Click("VelocityDialog", "Advanced"), Type("AdvancedSettings", "txtAnalogDeadband", "7")}}),
       "VelocityDialog", "AdvancedSettings", "txtAnalogDeadband", "7",
       {Click("AdvancedSettings", "OK"), Click("VelocityDialog", "OK")},
       [](const DriveConfig& r) { EXPECT_EQ(r.AnalogDeadband, 7); }},
  };
}

class LeftAndBack : public RefillCorners, public ::testing::WithParamInterface<AwayRow> {};

TEST_P(LeftAndBack, TwiceKeepsItsConfigurationAndSaysSoEachTime) {
  const AwayRow& row = GetParam();
  AppRun& r = StartOn(row.drive);
  auto& configs = r.state().doc.Configs;
  if (row.setup) row.setup(r.state());
  DriveConfig& three = configs[3];
  three.ConfigName = "Press";
  three.Unconfigured = false;
  three.Speed = 2.5;
  three.IdleCurrentPct = 35;
  three.RunCurrent = 1.5;
  three.Motor.HarmonicGain = 1800;
  three.AnalogDeadband = 3;
  three.Custom.partNo = "Other";
  const auto before = configs;
  r.state().doc.DataChanged = false;
  Do(row.change);
  ASSERT_FALSE(HasFatalFailure());
  QWidget* window = Shown(row.window);
  QWidget* form = Shown(row.form);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(form, nullptr);
  const QString title = window->windowTitle();

  for (int k : {3, 0, 3, 0, 3}) {
    const std::string step = "configuration " + std::to_string(k) + " selected";
    prompt.Clear();
    SelectConfig(k);
    ASSERT_FALSE(HasFatalFailure()) << step;
    QApplication::processEvents();
    if (k == 3) {
      ASSERT_EQ(prompt.Texts().size(), 1) << step << ": " << prompt.Texts().join(" | ").toStdString();
      EXPECT_TRUE(prompt.Texts()[0].startsWith(QStringLiteral("The ") + title)) << prompt.Texts()[0].toStdString();
      EXPECT_TRUE(prompt.Texts()[0].endsWith(QString::fromLatin1(kKeeps))) << prompt.Texts()[0].toStdString();
      prompt.Clear();
    } else {
      NoPrompts(step.c_str());
    }
    ASSERT_EQ(Shown(row.window), window) << step;
    ASSERT_EQ(Shown(row.form), form) << step;
    EXPECT_EQ(TextOf(row.form, row.box), row.typed) << step;
  }

  Do(row.oks);
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("the OKs");
  EXPECT_EQ(Shown(row.window), nullptr);
  row.stored(configs[0]);
  EXPECT_TRUE(SameRecord(configs[3], before[3])) << "stored into the configuration selected";
}

INSTANTIATE_TEST_SUITE_P(Changes, LeftAndBack, ::testing::ValuesIn(AwayRows()),
                         [](const ::testing::TestParamInfo<AwayRow>& info) { return std::string(info.param.name); });

// ---- the windows opened from one close with it ------------------------------------------------

enum class Leave { Cancel, Ok, CloseBox };

struct OpenedRow {
  const char* name;
  Drive drive;
  std::function<void(AppState&)> setup;
  std::vector<Step> open;  // the outer window, the inner one opened from it and a value typed there
  const char* outer;
  const char* inner;
  std::function<bool(const DriveConfig&)> typedStored;  // the inner window's typed value reached the record
};

struct OpenedCase {
  OpenedRow row;
  Leave leave;
};

void PrintTo(const OpenedCase& c, std::ostream* os) { *os << c.row.name; }

std::vector<OpenedCase> OpenedCases() {
  const std::vector<OpenedRow> rows = {
      {"EditMotor", kZq548I, {},
       {Click("", "Motor"), Click("MotorDialog", "optCustom"), Click("MotorDialog", "DefineNewMotor"),
        Type("EditMotor", "txtRatedTorque", "85.25")},
       "MotorDialog", "EditMotor", [](const DriveConfig& r) { return r.Custom.Torque == 85.25; }},
      {"Advance", kKob, {},
       {Click("", "Motor"), Click("KOBMotorDialog", "Advance"), Type("MotorAdvanceDialogKBO23", "Gain", "2500")},
       "KOBMotorDialog", "MotorAdvanceDialogKBO23", [](const DriveConfig& r) { return r.Motor.HarmonicGain == 2500; }},
      {"AdvancedSettings", kZq548I, AnalogVelocity,
       Chain({ModeSteps("VelocityMode"),
              {Click("VelocityDialog", "Advanced"), Type("AdvancedSettings", "txtAnalogDeadband", "7")}}),
       "VelocityDialog", "AdvancedSettings", [](const DriveConfig& r) { return r.AnalogDeadband == 7; }},
  };
  std::vector<OpenedCase> cases;
  for (const OpenedRow& row : rows)
    for (Leave leave : {Leave::Cancel, Leave::Ok, Leave::CloseBox}) cases.push_back({row, leave});
  return cases;
}

class OpenedWindowsClose : public RefillCorners, public ::testing::WithParamInterface<OpenedCase> {};

TEST_P(OpenedWindowsClose, WithTheirOuterWindow) {
  const auto& [row, leave] = GetParam();
  AppRun& r = StartOn(row.drive);
  if (row.setup) row.setup(r.state());
  ASSERT_FALSE(row.typedStored(r.state().doc.Configs[0]));
  Do(row.open);
  ASSERT_FALSE(HasFatalFailure());
  QWidget* outer = Shown(row.outer);
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(Shown(row.inner), nullptr);

  switch (leave) {
    case Leave::Cancel:
      Do({Click(row.outer, "Cancel")});
      break;
    case Leave::Ok:
      Do({Click(row.outer, "OK")});
      break;
    case Leave::CloseBox:
      ActivateWindowOf(outer);
      outer->close();
      break;
  }
  ASSERT_FALSE(HasFatalFailure());
  QApplication::processEvents();
  NoPrompts("leaving the outer window");
  ASSERT_EQ(Shown(row.outer), nullptr);
  EXPECT_EQ(Shown(row.inner), nullptr) << "left open without the window it hands its values to";
  EXPECT_FALSE(row.typedStored(r.state().doc.Configs[0])) << "never handed back";
}

std::string OpenedCaseName(const ::testing::TestParamInfo<OpenedCase>& info) {
  static const char* const how[] = {"Cancel", "OK", "CloseBox"};
  return std::string(info.param.row.name) + "_" + how[static_cast<int>(info.param.leave)];
}

INSTANTIATE_TEST_SUITE_P(Pairs, OpenedWindowsClose, ::testing::ValuesIn(OpenedCases()), OpenedCaseName);

// ---- a value typed as the box already shows it -----------------------------------------------

// Typed in another form, or as a value that the box's rule shows as the one
// it showed: no change. Closing asks nothing; a copy onto the record fills
// the box with the copy's value and says nothing, also where the window
// keeps a real change beside it; the OK stores the copy's value.
struct SameRow {
  const char* name;
  Drive drive;
  std::function<void(AppState&)> setup;  // record 0
  std::vector<Step> open;
  const char* form;
  const char* box;
  const char* shown;  // what the box shows, before and after the typing
  const char* typed;
  std::function<void(DriveConfig&)> other;  // the copy's value
  const char* copyShown;
  std::function<void(const DriveConfig&)> stored;
  std::vector<Step> change;  // a real change in another control
  std::function<void(const DriveConfig& stored, const DriveConfig& before)> changeStored;
};

void PrintTo(const SameRow& row, std::ostream* os) { *os << row.name; }

std::vector<SameRow> SameRows() {
  const std::vector<Step> accel = {Type("VelocityDialog", "txtAccel", "55.5")};
  const auto accelStored = [](const DriveConfig& r, const DriveConfig&) { EXPECT_EQ(r.Accel, 55.5); };
  return {
      {"SpeedWithADecimal", kZq548I, [](AppState& s) { s.doc.Configs[0].Speed = 10; }, ModeSteps("VelocityMode"),
       "VelocityDialog", "txtSpeed", "10", "10.0", [](DriveConfig& r) { r.Speed = 4.5; }, "4.5",
       [](const DriveConfig& r) { EXPECT_EQ(r.Speed, 4.5); }, accel, accelStored},
      {"SecondSpeedWithoutDecimals", kZq548I,
       [](AppState& s) {
         s.doc.Configs[0].UseSpeed2 = true;
         s.doc.Configs[0].Speed2 = 20;
       },
       ModeSteps("VelocityMode"), "VelocityDialog", "txtSpeed2", "20.0000", "20", [](DriveConfig& r) { r.Speed2 = 7; },
       "7.0000", [](const DriveConfig& r) { EXPECT_EQ(r.Speed2, 7); }, accel, accelStored},
      {"RunningCurrentThatRoundsToTheShownOne", kZq548I, [](AppState& s) { s.doc.Configs[0].RunCurrent = 1.237; },
       {Click("", "Motor")}, "MotorDialog", "txtDriveCurrent", "1.24", "1.2449",
       [](DriveConfig& r) { r.RunCurrent = 1.5; }, "1.50", [](const DriveConfig& r) { EXPECT_EQ(r.RunCurrent, 1.5); },
       {Type("MotorDialog", "txtIdlePercent", "55")},
       [](const DriveConfig& r, const DriveConfig&) { EXPECT_EQ(r.IdleCurrentPct, 55); }},
      {"WholeNumberWithAFraction", Serial("ZQ2-24-Z"), [](AppState& s) { s.doc.Configs[0].QuickDecel = 1000; },
       {Click("", "IO")}, "IOdialog", "txtMaxAccel", "1000", "1000.4", [](DriveConfig& r) { r.QuickDecel = 2345; },
       "2345", [](const DriveConfig& r) { EXPECT_EQ(r.QuickDecel, 2345); },
       {Pick("IOdialog", "ListLimits", "open")},
       [](const DriveConfig& r, const DriveConfig& before) { EXPECT_NE(r.LimitInputs, before.LimitInputs); }},
  };
}

enum class Then { Close, Copy, CopyBesideAChange };

class TypedAsShown : public RefillCorners, public ::testing::WithParamInterface<std::tuple<SameRow, Then>> {};

TEST_P(TypedAsShown, IsNoChange) {
  const auto& [row, then] = GetParam();
  AppRun& r = StartOn(row.drive);
  Records(row.setup, row.other);
  const DriveConfig before = r.state().doc.Configs[0];
  Do(row.open);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(TextOf(row.form, row.box), row.shown);
  Do({Type(row.form, row.box, row.typed)});
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("the typing");
  ASSERT_EQ(TextOf(row.form, row.box).toDouble(), QString::fromLatin1(row.shown).toDouble());

  if (then == Then::Close) {
    ASSERT_FALSE(r.state().doc.DataChanged);
    EXPECT_FALSE(CloseAsks());
    EXPECT_EQ(r.endCodes, std::vector<int>{0});
    return;
  }
  if (then == Then::CopyBesideAChange) {
    Do(row.change);
    ASSERT_FALSE(HasFatalFailure());
  }
  QStringList said;
  CopyConfig(5, 0, true, &said);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(said, QStringList());
  EXPECT_EQ(TextOf(row.form, row.box), row.copyShown);
  Do({Click(row.form, "OK")});
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("the OK");
  row.stored(r.state().doc.Configs[0]);
  if (then == Then::CopyBesideAChange) row.changeStored(r.state().doc.Configs[0], before);
}

std::string SameCaseName(const ::testing::TestParamInfo<std::tuple<SameRow, Then>>& info) {
  static const char* const then[] = {"_Closing", "_Copied", "_CopiedBesideAChange"};
  return std::string(std::get<0>(info.param).name) + then[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Boxes, TypedAsShown,
                         ::testing::Combine(::testing::ValuesIn(SameRows()),
                                            ::testing::Values(Then::Close, Then::Copy, Then::CopyBesideAChange)),
                         SameCaseName);

}  // namespace
}  // namespace refill_corners
}  // namespace zq::test
