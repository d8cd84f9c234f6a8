// What the user changed in an open record window stays there, whatever
// changes behind it: a copy onto its record, a Drive menu command, another
// window's OK, another configuration selected. The window shows every other
// value as the records now hold them, says which setting both changed, and
// its OK stores the user's values with the rest. A window opened from it goes
// along with it. Closing the program asks exactly while a window holds a
// change, however it got in.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/FormRegistry.h"
#include "model/ControlModeCodec.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/records_rig.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

void Fw107AOn(AppState& s) { s.fw.Fw107A = true; }
void Fw106DOn(AppState& s) { s.fw.Fw106D = true; }

Step T(const char* box, const char* text) { return Type(nullptr, box, text); }
Step P(const char* list, const char* entry) { return Pick(nullptr, list, entry); }

// The notes of `said` that name `window`.
QStringList NotesOf(const QStringList& said, const QString& window) {
  return said.filter(QStringLiteral("the ") + window + QStringLiteral(" window"));
}

class KeptChanges : public RecordsRig {
 protected:
  QLineEdit* Box(const char* form, const char* name) {
    QWidget* w = Shown(form);
    return w ? qobject_cast<QLineEdit*>(Control(w, name)) : nullptr;
  }
  void Do(const std::vector<Step>& steps, const char* form = nullptr) {
    PerformAll(Main(), form ? QString::fromLatin1(form) : QString(), steps);
  }
};

// ---- a copy onto the window's record, then a menu command ---------------------------

struct KeepRow {
  const char* name;
  Drive drive;
  const char* form;
  std::vector<Step> open;
  // Record 5, copied onto record 0 behind the window: other values than record 0's.
  std::function<void(DriveConfig&)> other;
  std::vector<Step> typed;  // what the user changes; the last step types into `box`
  const char* box;
  const char* setting;  // the setting of `box`, as the window names it
  // The fields the typed values change against the window's untouched OK.
  std::vector<std::string> kept;
  bool menuToo = false;  // Set Quick Decel Rate changes `setting` as well
};

void PrintTo(const KeepRow& row, std::ostream* os) { *os << row.name; }

std::vector<KeepRow> KeepRows() {
  return {
      {"VelocityDialog", Serial("ZQ5-48-I"), "VelocityDialog", ModeSteps("VelocityMode"),
       [](DriveConfig& r) {
         r.Speed = 4.5;
         r.Accel = 33;
         r.Decel = 44;
       },
       {T("txtSpeed", "7.25")}, "txtSpeed", "speed", {"Speed: 4.5 -> 7.25"}},
      {"VelocityDialogKOB", Serial("KOB2311", "01"), "VelocityDialogKOB", ModeSteps("VelocityMode"),
       [](DriveConfig& r) {
         r.Accel = 20;
         r.Speed = 3;
       },
       {T("txtAccel", "55.5")}, "txtAccel", "accel", {"Accel: 20 -> 55.5"}},
      {"VelocityDialogFlexIO", Serial("KOB2321", "01"), "VelocityDialogFlexIO", ModeSteps("VelocityMode"),
       [](DriveConfig& r) {
         r.Speed = 2;
         r.Decel = 12;
       },
       {T("txtSpeed", "3.14159")}, "txtSpeed", "speed", {"Speed: 2 -> 3.1415899999999999"}},
      {"PulseDirDialog", Serial("ZQ5-48-I"), "PulseDirDialog", ModeSteps("PulseDirMode"),
       [](DriveConfig& r) {
         r.StepsPerRev = 4000;
         r.StepFilterFreq = 1000;
       },
       {T("SPR", "12346")}, "SPR", "steps per rev", {"StepsPerRev: 4000 -> 12346"}},
      {"PulseDirDialogFlexIO", Serial("KOB2321", "01"), "PulseDirDialogFlexIO", ModeSteps("PulseDirMode"),
       [](DriveConfig& r) {
         r.StepsPerRev = 4000;
         r.StepFilterFreq = 1000;
       },
       {T("SPR", "12346")}, "SPR", "steps per rev", {"StepsPerRev: 4000 -> 12346"}},
      {"KWLdialog", Serial("ZQ2-24-Z"), "KWLdialog", ModeSteps("Z_KWLmode"),
       [](DriveConfig& r) {
         r.TxDelay = 7;
         r.BitRate = 3;
       },
       {T("txtTxDelay", "12")}, "txtTxDelay", "tx delay", {"TxDelay: 7 -> 12"}},
      {"KWLdialogFlexIO", Serial("KOB2321", "01"), "KWLdialogFlexIO", ModeSteps("KWLmode"),
       [](DriveConfig& r) {
         r.TxDelay = 7;
         r.BitRate = 3;
       },
       {T("txtTxDelay", "12")}, "txtTxDelay", "tx delay", {"TxDelay: 7 -> 12"}},
      {"ModbusDialog", Identified(Serial("ZQ2-24-Z"), Fw106DOn), "ModbusDialog", ModeSteps("ModbusMode"),
       [](DriveConfig& r) {
         r.TxDelay = 8;
         r.BitRate = 2;
       },
       {T("txtTxDelay", "12")}, "txtTxDelay", "tx delay", {"TxDelay: 8 -> 12"}},
      {"IOdialog", Serial("ZQ2-24-Z"), "IOdialog", {Click("", "IO")},
       [](DriveConfig& r) {
         r.QuickDecel = 2345;
         r.LimitInputs = FixedIOCode::Sense2;
       },
       {T("txtMaxAccel", "777")}, "txtMaxAccel", "quick decel", {"QuickDecel: 1234 -> 777"}, true},
      {"IODialogKOBC", Serial("KOB2431C", "00"), "IODialogKOBC", {Click("", "IO")},
       [](DriveConfig& r) {
         r.BrakeDelay = 99;
         r.LimitInputs = FixedIOCode::Sense2;
       },
       {P("ListY1", "Open to release brake"), T("txtBrakeDelay", "150")}, "txtBrakeDelay", "brake delay",
       {"BrakeDelay: 99 -> 150", "BrakeOutput: 3 -> 2"}},
      {"EncoderDialog", Serial("ZQ5-48-I"), "EncoderDialog", {Click("", "Encoder")},
       [](DriveConfig& r) {
         r.EncoderResolution = 2000;
         r.StallTorquePct = 77;
       },
       {T("txtEncCounts", "4321")}, "txtEncCounts", "encoder resolution", {"EncoderResolution: 2000 -> 4321"}},
      {"MotorDialog", Serial("ZQ5-48-I"), "MotorDialog", {Click("", "Motor")},
       [](DriveConfig& r) {
         r.IdleCurrentPct = 40;
         r.RunCurrent = 1.1;
       },
       {T("txtIdlePercent", "55")}, "txtIdlePercent", "idle current pct", {"IdleCurrentPct: 40 -> 55"}},
      {"KOBMotorDialog", Identified(Serial("KOB2311", "01"), Fw107AOn), "KOBMotorDialog", {Click("", "Motor")},
       [](DriveConfig& r) {
         r.IdleCurrentPct = 45;
         r.RunCurrent = 1.5;
       },
       {T("txtIdlePercent", "33")}, "txtIdlePercent", "idle current pct", {"IdleCurrentPct: 45 -> 33"}},
      {"CANopenNodeIDSelectDAV", Serial("DAV2431C", "00"), "CANopenNodeIDSelectDAV", {Click("", "Motion")},
       [](DriveConfig& r) {
         r.NodeID = 7;
         r.CanBitRate = 2;
       },
       {T("txtNodeID", "55")}, "txtNodeID", "node ID", {"NodeID: 7 -> 55"}},
  };
}

class CopyAndMenuBehind : public KeptChanges, public ::testing::WithParamInterface<KeepRow> {
 protected:
  // Record 0's window opened; the user's values typed when `typed`; record 5
  // copied onto record 0 and the quick decel rate set from the Drive menu;
  // then the window's OK. Returns record 0 as stored.
  DriveConfig Run(const KeepRow& row, bool typed) {
    const char* form = row.form;
    Do(row.open, form);
    if (HasFatalFailure()) return {};
    EXPECT_NE(Shown(form), nullptr);
    QString shown;
    if (typed) {
      Do(row.typed, form);
      if (HasFatalFailure()) return {};
      shown = Box(form, row.box)->text();
    }
    QStringList said;
    CopyConfig(5, 0, true, &said);
    if (HasFatalFailure()) return {};
    QStringList menuSaid;
    SetQuickDecel("1234", &menuSaid);
    if (HasFatalFailure()) return {};
    if (!Shown(form)) {
      ADD_FAILURE() << form << " closed";
      return {};
    }
    const QString name = Shown(form)->windowTitle();
    if (typed) {
      // Shown as typed; the setting both changed is named once, by each change.
      EXPECT_EQ(Box(form, row.box)->text(), shown);
      const QStringList notes = NotesOf(said, name);
      EXPECT_EQ(notes.size(), 1) << said.join(" | ").toStdString();
      EXPECT_EQ(said.size(), notes.size()) << said.join(" | ").toStdString();
      for (const QString& note : notes)
        EXPECT_TRUE(NamedSettings(note).contains(QString::fromLatin1(row.setting))) << note.toStdString();
      EXPECT_EQ(NotesOf(menuSaid, name).size(), row.menuToo ? 1 : 0) << menuSaid.join(" | ").toStdString();
      EXPECT_EQ(menuSaid.size(), row.menuToo ? 1 : 0) << menuSaid.join(" | ").toStdString();
    } else {
      EXPECT_EQ(said, QStringList());
      EXPECT_EQ(menuSaid, QStringList());
    }
    Do({Click(form, "OK")});
    if (HasFatalFailure()) return {};
    EXPECT_EQ(Shown(form), nullptr) << "its OK closes it";
    NoPrompts("OK");
    return run->state().doc.Configs[0];
  }
};

// The window's OK after the copy and the menu command stores what its
// untouched OK stores, but the values the user typed before them.
TEST_P(CopyAndMenuBehind, TheTypedValueStaysAndEveryOtherIsTheCopys) {
  const KeepRow& row = GetParam();
  AppRun& r = StartOn(row.drive);
  auto& configs = r.state().doc.Configs;
  DriveConfig five = configs[0];
  five.ConfigName = "Copied";
  row.other(five);
  configs[5] = five;
  const auto start = configs;

  const DriveConfig untouched = Run(row, false);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(untouched.QuickDecel, 1234);

  configs = start;
  r.state().doc.DataChanged = false;
  const DriveConfig kept = Run(row, true);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(RecordDifferences(untouched, kept), row.kept);
}

INSTANTIATE_TEST_SUITE_P(RecordWindows, CopyAndMenuBehind, ::testing::ValuesIn(KeepRows()),
                         [](const ::testing::TestParamInfo<KeepRow>& info) { return std::string(info.param.name); });

// ---- the tester's sequences --------------------------------------------------------------

// Motion > Velocity Mode, 7.25 typed as the speed, no OK; Drive > Set Quick
// Decel Rate, 1234: the box keeps 7.25, nothing is said (the window has no
// rate), and the window's OK stores 7.25 beside the new rate.
TEST_F(KeptChanges, ATypedSpeedOutlivesTheMenusRate) {
  AppRun& r = StartOn(Serial("ZQ5-48-I"));
  Do(Chain({ModeSteps("VelocityMode"), {Type("VelocityDialog", "txtSpeed", "7.25")}}));
  ASSERT_FALSE(HasFatalFailure());
  SetQuickDecel("1234");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Box("VelocityDialog", "txtSpeed")->text(), "7.25");
  Do({Click("VelocityDialog", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("OK");
  EXPECT_EQ(r.state().doc.Configs[0].Speed, 7.25);
  EXPECT_EQ(r.state().doc.Configs[0].QuickDecel, 1234);
}

// Two windows that store the same settings: the OK of one stores them, and
// the untouched OK of the other afterwards keeps them; a value the user typed
// in the other stays there, named, and its OK stores it.
struct SharedRow {
  const char* name;
  Drive drive;
  const char* first;
  std::vector<Step> openFirst;
  std::vector<Step> changeFirst;  // stored by its OK
  const char* second;
  std::vector<Step> openSecond;
  std::function<void(const DriveConfig&)> stored;  // what the first OK stored and the second keeps
  std::vector<Step> typedSecond;  // typed in the second window (the last step types into `box`)
  const char* box;
  const char* setting;
  std::function<void(const DriveConfig&)> typedStored;  // what the second's OK stores then
};

void PrintTo(const SharedRow& row, std::ostream* os) { *os << row.name; }

class SharedSettings : public KeptChanges, public ::testing::WithParamInterface<std::tuple<SharedRow, bool>> {};

TEST_P(SharedSettings, TheOtherWindowsOkKeepsWhatTheFirstStored) {
  const SharedRow& row = std::get<0>(GetParam());
  const bool typed = std::get<1>(GetParam());
  AppRun& r = StartOn(row.drive);
  Do(row.openSecond, row.second);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(Shown(row.second), nullptr);
  QString shown;
  if (typed) {
    Do(row.typedSecond, row.second);
    ASSERT_FALSE(HasFatalFailure());
    shown = Box(row.second, row.box)->text();
  }
  Do(row.openFirst, row.first);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(Shown(row.first), nullptr);
  ASSERT_NE(Shown(row.second), nullptr) << "opening the first closed the second";
  prompt.Clear();
  Do(row.changeFirst, row.first);
  ASSERT_FALSE(HasFatalFailure());
  Do({Click(row.first, "OK")});
  ASSERT_FALSE(HasFatalFailure());
  QApplication::processEvents();
  const DriveConfig first = r.state().doc.Configs[0];
  row.stored(first);
  const QString name = Shown(row.second)->windowTitle();
  if (typed) {
    EXPECT_EQ(Box(row.second, row.box)->text(), shown);
    const QStringList notes = NotesOf(prompt.Texts(), name);
    ASSERT_EQ(notes.size(), 1) << prompt.Texts().join(" | ").toStdString();
    EXPECT_TRUE(notes[0].contains(QString::fromLatin1(row.setting))) << notes[0].toStdString();
  } else {
    NoPrompts("the first window's OK");
  }
  prompt.Clear();

  Do({Click(row.second, "OK")});
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("the second window's OK");
  const DriveConfig second = r.state().doc.Configs[0];
  if (typed) row.typedStored(second);
  else row.stored(second);
}

std::vector<SharedRow> SharedRows() {
  const auto steps = [](int32_t spr, int32_t filter) {
    return [spr, filter](const DriveConfig& r) {
      EXPECT_EQ(r.StepsPerRev, spr);
      EXPECT_EQ(r.StepFilterFreq, filter);
    };
  };
  const std::vector<Step> stepInput = {P("ListPulseType", "A/B Quadrature"), T("SPR", "12346"),
                                       T("txtStepFilterFreq", "1234")};
  return {
      {"TextCommandThenPulseDirection", Serial("KEVA6-Q-220"), "KWLdialog", ModeSteps("KWLmode"),
       Chain({{P("ListCM", "7: Step & Direction")}, stepInput}), "PulseDirDialog", ModeSteps("PulseDirMode"),
       steps(12346, 1234), {T("SPR", "800")}, "SPR", "steps per rev", steps(800, 1234)},
      {"ModbusThenPulseDirection", Identified(Serial("ZQ2-24-Z"), Fw106DOn), "ModbusDialog", ModeSteps("ModbusMode"),
       Chain({{P("ListCM", "7: Step & Direction")}, stepInput}), "PulseDirDialog", ModeSteps("PulseDirMode"),
       steps(12346, 1234), {T("txtStepFilterFreq", "99")}, "txtStepFilterFreq", "step filter freq",
       steps(12346, 99)},
      {"VelocityThenPulseDirection", Serial("KOB2311", "01"), "VelocityDialogKOB", ModeSteps("VelocityMode"),
       {P("ListY1", "Open to release brake"), T("txtBrakeDelay", "150")}, "PulseDirDialogDD",
       ModeSteps("PulseDirMode"),
       [](const DriveConfig& r) {
         EXPECT_EQ(r.BrakeDelay, 150);
         EXPECT_EQ(r.BrakeOutput, 2);
       },
       {P("ListY1", "Open to release brake"), T("txtBrakeDelay", "99")}, "txtBrakeDelay", "brake delay",
       [](const DriveConfig& r) {
         EXPECT_EQ(r.BrakeDelay, 99);
         EXPECT_EQ(r.BrakeOutput, 2);
       }},
  };
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SharedSettings, ::testing::Combine(::testing::ValuesIn(SharedRows()), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<SharedRow, bool>>& info) {
      return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Typed" : "_Untouched");
    });

// Configuration 0 on a custom motor, the editor open with a name typed; 3
// (another motor and current) dragged onto 0 behind both: the Motor window
// keeps the custom motor the user chose and shows 3's custom motor, the
// editor shows it too with the typed name. The editor's OK and the Motor
// window's then store 3's custom motor under that name, with the current the
// Motor window shows for it.
TEST_F(KeptChanges, TheCustomMotorEditorGoesAlongWithItsMotorWindow) {
  AppRun& r = StartOn(Serial("ZQ5-48-Z"));
  auto& configs = r.state().doc.Configs;
  DriveConfig three = configs[0];
  three.ConfigName = "Press";
  three.RunCurrent = 1.2;
  three.IdleCurrentPct = 35;
  three.Custom.Current = 1.3;
  three.Custom.Torque = 77.5;
  three.Custom.Volts = 60;
  three.Custom.R = 2.5;
  configs[3] = three;
  Do({Click("", "Motor"), Click("MotorDialog", "optCustom"), Click("MotorDialog", "DefineNewMotor"),
      Type("EditMotor", "txtMotorName", "belt drive")});
  ASSERT_FALSE(HasFatalFailure());
  QWidget* motor = Shown("MotorDialog");
  QWidget* editor = Shown("EditMotor");
  ASSERT_NE(motor, nullptr);
  ASSERT_NE(editor, nullptr);

  CopyConfig(3, 0);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(Shown("EditMotor"), editor);
  ASSERT_EQ(Shown("MotorDialog"), motor);
  EXPECT_TRUE(motor->findChild<QRadioButton*>(QStringLiteral("optCustom"))->isChecked());
  EXPECT_EQ(motor->findChild<QLabel*>(QStringLiteral("OtherTorque"))->text(), "77.5");
  EXPECT_EQ(motor->findChild<QLineEdit*>(QStringLiteral("txtIdlePercent"))->text(), "35");
  EXPECT_EQ(Box("EditMotor", "txtRatedTorque")->text(), "77.5");
  EXPECT_EQ(Box("EditMotor", "txtRatedCurrent")->text(), "1.3");
  EXPECT_EQ(Box("EditMotor", "txtMaxVolts")->text(), "60");
  EXPECT_EQ(Box("EditMotor", "txtMotorName")->text(), "belt drive");

  Do({Click("EditMotor", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  const QString current = motor->findChild<QLineEdit*>(QStringLiteral("txtDriveCurrent"))->text();
  EXPECT_EQ(current, "1.30");
  Do({Click("MotorDialog", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("the OKs");
  const DriveConfig& zero = configs[0];
  EXPECT_TRUE(zero.UseCustomMotor);
  CustomMotorParams expected = three.Custom;
  expected.partNo = "belt drive";
  EXPECT_TRUE(SameCustomMotor(zero.Custom, expected));
  EXPECT_EQ(zero.RunCurrent, current.toDouble());
  EXPECT_EQ(zero.IdleCurrentPct, 35);
}

// A window closes with the window it was opened from: the editor's values
// go nowhere the Motor window no longer shows.
TEST_F(KeptChanges, TheEditorClosesWithItsMotorWindow) {
  AppRun& r = StartOn(Serial("ZQ5-48-Z"));
  Do({Click("", "Motor"), Click("MotorDialog", "optCustom"), Click("MotorDialog", "DefineNewMotor"),
      Type("EditMotor", "txtMotorName", "belt drive")});
  ASSERT_FALSE(HasFatalFailure());
  const auto records = r.state().doc.Configs;
  Do({Click("MotorDialog", "Cancel")});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Shown("EditMotor"), nullptr);
  EXPECT_TRUE(SameRecords(records, r.state().doc.Configs));
}

// Filled again by a change behind it, the Motor window comes to the front;
// the editor opened from it comes along in front of it, where the user was
// typing, not hidden behind the window it belongs to. Nor does the Motor
// window take the keyboard on the way (a window manager raises the window
// activated, over the editor).
TEST_F(KeptChanges, TheEditorStaysInFrontOfItsMotorWindow) {
  AppRun& r = StartOn(Serial("ZQ5-48-Z"));
  auto& configs = r.state().doc.Configs;
  configs[3].IdleCurrentPct = 35;
  Do({Click("", "Motor"), Click("MotorDialog", "optCustom"), Click("MotorDialog", "DefineNewMotor"),
      Type("EditMotor", "txtMotorName", "belt drive")});
  ASSERT_FALSE(HasFatalFailure());
  QWidget* motor = Shown("MotorDialog");
  QWidget* editor = Shown("EditMotor");
  ASSERT_NE(motor, nullptr);
  ASSERT_NE(editor, nullptr);

  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"a copy onto its record", [this] { CopyConfig(3, 0, true); }},
      {"another configuration selected", [this] { SelectConfig(5); }},
  };
  for (const auto& [change, make] : changes) {
    RaiseOrder order({motor, editor});
    make();
    ASSERT_FALSE(HasFatalFailure()) << change;
    QApplication::processEvents();
    prompt.Clear();
    ASSERT_EQ(Shown("MotorDialog"), motor) << change;
    ASSERT_EQ(Shown("EditMotor"), editor) << change;
    ASSERT_FALSE(order.raised.empty()) << change << ": the Motor window was not filled again";
    EXPECT_EQ(order.raised.back(), editor) << change;
    EXPECT_EQ(std::count(order.activated.begin(), order.activated.end(), motor), 0) << change;
  }
}

// Another configuration selected: the window holding a typed speed keeps its
// configuration and says so, once; the one holding nothing follows the
// selection. Each OK stores into the configuration its window shows.
TEST_F(KeptChanges, AnotherConfigurationSelected) {
  AppRun& r = StartOn(Serial("ZQ5-48-I"));
  auto& configs = r.state().doc.Configs;
  configs[3].ConfigName = "Press";
  configs[3].Unconfigured = false;
  configs[3].QuickDecel = 3333;
  configs[3].Speed = 2.5;
  const DriveConfig three = configs[3];
  Do(Chain({ModeSteps("VelocityMode"), {Type("VelocityDialog", "txtSpeed", "7.25"), Click("", "IO")}}));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(Shown("IOdialog"), nullptr);
  const QString velocity = Shown("VelocityDialog")->windowTitle();

  SelectConfig(3);
  ASSERT_FALSE(HasFatalFailure());
  QApplication::processEvents();
  EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("The %1 window keeps your changes to configuration 0: its OK "
                                                       "stores them there, its Cancel drops them.")
                                            .arg(velocity)});
  prompt.Clear();
  EXPECT_EQ(Box("VelocityDialog", "txtSpeed")->text(), "7.25");
  EXPECT_EQ(Box("IOdialog", "txtMaxAccel")->text(), "3333");
  // Said once.
  SelectConfig(5);
  ASSERT_FALSE(HasFatalFailure());
  QApplication::processEvents();
  NoPrompts("another selection");
  SelectConfig(3);
  ASSERT_FALSE(HasFatalFailure());

  Do({Type("IOdialog", "txtMaxAccel", "4444"), Click("IOdialog", "OK"), Click("VelocityDialog", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("the OKs");
  EXPECT_EQ(configs[0].Speed, 7.25);
  EXPECT_EQ(configs[0].QuickDecel, 1000);
  DriveConfig expected = three;
  expected.QuickDecel = 4444;
  EXPECT_TRUE(SameRecord(configs[3], expected));
}

// ---- the close question --------------------------------------------------------------------

struct CloseRow {
  const char* name;
  Drive drive;
  std::function<void(DriveConfig&)> record;  // record 0 before the window opens
  std::vector<Step> open;
  std::function<void(KeptChanges&)> change;
  bool asks;
};

void PrintTo(const CloseRow& row, std::ostream* os) { *os << row.name; }

class ClosingAsks : public KeptChanges, public ::testing::WithParamInterface<CloseRow> {
 public:
  void Steps(const std::vector<Step>& steps) { Do(steps); }
};

std::function<void(KeptChanges&)> StepsOf(std::vector<Step> steps) {
  return [steps](KeptChanges& t) { static_cast<ClosingAsks&>(t).Steps(steps); };
}

// The checked one of a window's options, clicked again.
std::function<void(KeptChanges&)> ClickChosen(const char* form, std::vector<const char*> options) {
  return [form, options](KeptChanges&) {
    QWidget* w = FormRegistry::instance().Loaded(QString::fromLatin1(form));
    ASSERT_NE(w, nullptr);
    for (const char* name : options) {
      auto* option = w->findChild<QRadioButton*>(QString::fromLatin1(name));
      ASSERT_NE(option, nullptr) << name;
      if (!option->isChecked()) continue;
      Click(option);
      EXPECT_TRUE(option->isChecked());
      return;
    }
    FAIL() << "no option chosen";
  };
}

// A slider moved a step with the keys.
std::function<void(KeptChanges&)> Slide(const char* form, const char* name) {
  return [form, name](KeptChanges&) {
    QWidget* w = FormRegistry::instance().Loaded(QString::fromLatin1(form));
    ASSERT_NE(w, nullptr);
    auto* slider = w->findChild<QSlider*>(QString::fromLatin1(name));
    ASSERT_NE(slider, nullptr);
    const int before = slider->value();
    Click(slider);
    if (::testing::Test::HasFatalFailure()) return;
    const int clicked = slider->value();
    QTest::keyClick(slider, clicked > slider->minimum() ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_NE(slider->value(), before);
  };
}

// The text a box shows, typed over it again.
std::function<void(KeptChanges&)> TypeShown(const char* form, const char* box) {
  return [form, box](KeptChanges&) {
    QWidget* w = FormRegistry::instance().Loaded(QString::fromLatin1(form));
    ASSERT_NE(w, nullptr);
    auto* line = w->findChild<QLineEdit*>(QString::fromLatin1(box));
    ASSERT_NE(line, nullptr);
    const QString text = line->text();
    TypeInto(line, text);
    ASSERT_EQ(line->text(), text);
  };
}

TEST_P(ClosingAsks, ExactlyWhileAWindowHoldsAChange) {
  const CloseRow& row = GetParam();
  AppRun& r = StartOn(row.drive);
  if (row.record) row.record(r.state().doc.Configs[0]);
  Do(row.open);
  ASSERT_FALSE(HasFatalFailure());
  row.change(*this);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(r.state().doc.DataChanged);
  EXPECT_EQ(CloseAsks(), row.asks);
  EXPECT_EQ(r.endCodes.empty(), row.asks);
}

std::vector<CloseRow> CloseRows() {
  const auto textCommand13 = [](DriveConfig& r) {
    r.OpMode = OpModeCode::KwlMode;
    r.CommandMode = 13;
    DecodeControlMode(r);
  };
  return {
      {"Typed", Serial("ZQ5-48-I"), {}, ModeSteps("VelocityMode"),
       StepsOf({Type("VelocityDialog", "txtSpeed", "7.25")}), true},
      {"TypedAsShown", Serial("ZQ5-48-I"), {}, ModeSteps("VelocityMode"), TypeShown("VelocityDialog", "txtSpeed"),
       false},
      {"Picked", Serial("ZQ2-24-Z"), {}, {Click("", "IO")}, StepsOf({Pick("IOdialog", "ListLimits", "open")}), true},
      {"PickedAsShown", Serial("ZQ2-24-Z"), {}, {Click("", "IO")},
       [](KeptChanges& t) {
         QWidget* io = FormRegistry::instance().Loaded(QStringLiteral("IOdialog"));
         ASSERT_NE(io, nullptr);
         auto* list = io->findChild<QComboBox*>(QStringLiteral("ListLimits"));
         static_cast<ClosingAsks&>(t).Steps({Choose("IOdialog", "ListLimits", list->currentText().toStdString())});
       },
       false},
      {"Ticked", Serial("ZQ5-48-I"), {}, {Click("", "Encoder")},
       StepsOf({Tick("EncoderDialog", "chkStallDetect")}), true},
      {"Slid", Serial("ZQ5-48-I"), {}, {Click("", "Motor")}, Slide("MotorDialog", "SliderIdleCurrent"), true},
      {"AddressButton", Serial("ZQ2-24-Z"), {}, ModeSteps("Z_KWLmode"), StepsOf({Click("KWLdialog", "RSchar_20")}),
       true},
      {"HandedBackByTheAdvancedSettings", Serial("KOB2321", "01"), textCommand13, ModeSteps("KWLmode"),
       StepsOf({Click("KWLdialogFlexIO", "Advanced"), Type("AdvancedSettings", "txtAnalogDeadband", "7"),
                Click("AdvancedSettings", "OK")}),
       true},
      {"TheChosenOptionClickedAgain", Serial("ZQ2-24-Z"), {}, {Click("", "IO")},
       ClickChosen("IOdialog", {"optServoClosed", "optServoOpen", "optEnableAuto"}), false},
      {"TheChosenMotorOptionClickedAgain", Serial("ZQ5-48-I"), {}, {Click("", "Motor")},
       ClickChosen("MotorDialog", {"optStandard", "optCustom"}), false},
  };
}

INSTANTIATE_TEST_SUITE_P(WaysIn, ClosingAsks, ::testing::ValuesIn(CloseRows()),
                         [](const ::testing::TestParamInfo<CloseRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq::test
