// A record window that opened another one: what the inner window's OK handed
// back is the outer window's to store. The outer window's Cancel, Esc or close
// box leaves every record, and the unsaved-changes mark, as they were. A mode
// form the mode menu opened and left with Cancel leaves the record's mode.
#include <QApplication>
#include <QTest>
#include <functional>

#include <gtest/gtest.h>

#include "common/FormRegistry.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

enum class Leave { Cancel, Esc, CloseBox };

struct PairRow {
  const char* name;
  Drive drive;
  const char* outer;          // the window the main window opens
  std::vector<Step> toInner;  // from the main window to the inner window's OK, all with the user's hands
  // What the outer window's OK would have stored (the steps reached the record's values).
  std::function<bool(const DriveConfig&)> stored;
};


std::vector<Step> MenuButton(const char* button) { return {Click("", "Motion"), Click("MotionMenu", button)}; }

std::vector<Step> Then(std::vector<Step> a, std::vector<Step> b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<PairRow> PairRows() {
  return {
      // The custom motor's editor, opened from the Motor window.
      {"MotorDialog_EditMotor", Serial("ZQ5-48-I"), "MotorDialog",
       {Click("", "Motor"), Click("MotorDialog", "optCustom"), Click("MotorDialog", "DefineNewMotor"),
        Type("EditMotor", "txtMotorName", "belt drive"), Type("EditMotor", "txtRatedCurrent", "1.37"),
        Type("EditMotor", "txtRatedTorque", "85.25"), Type("EditMotor", "Gain", "1234"), Click("EditMotor", "OK")},
       [](const DriveConfig& r) { return r.UseCustomMotor && r.Custom.partNo == "belt drive"; }},
      // The integrated motor's Advance window.
      {"KOBMotorDialog_Advance", Serial("KOB2311", "00"), "KOBMotorDialog",
       {Click("", "Motor"), Click("KOBMotorDialog", "Advance"), Type("MotorAdvanceDialogKBO23", "Gain", "2500"),
        Type("MotorAdvanceDialogKBO23", "Phase", "-17"), Click("MotorAdvanceDialogKBO23", "OK")},
       [](const DriveConfig& r) { return r.Motor.HarmonicGain == 2500 && r.Motor.Harmonicphase == -17; }},
      // The advanced analog settings, from each kind of window that opens them.
      {"VelocityDialog_AdvancedSettings", Serial("ZQ5-48-I"), "VelocityDialog",
       Then(MenuButton("VelocityMode"),
            {Tick("VelocityDialog", "chkAnalog"), Click("VelocityDialog", "Advanced"),
             Type("AdvancedSettings", "txtAnalogDeadband", "7"), Type("AdvancedSettings", "txtCmdOffset", "-321"),
             Click("AdvancedSettings", "OK")}),
       [](const DriveConfig& r) { return r.AnalogDeadband == 7 && r.CmdOffset == -321; }},
      {"VelocityDialogFlexIO_AdvancedSettings", Serial("KOB2321", "01"), "VelocityDialogFlexIO",
       Then(MenuButton("VelocityMode"),
            {Tick("VelocityDialogFlexIO", "chkAnalog"), Click("VelocityDialogFlexIO", "Advanced"),
             Type("AdvancedSettings", "txtAnalogDeadband", "7"), Click("AdvancedSettings", "OK")}),
       [](const DriveConfig& r) { return r.AnalogDeadband == 7; }},
      {"KWLdialogFlexIO_AdvancedSettings", Serial("KOB2321", "01"), "KWLdialogFlexIO",
       Then(MenuButton("KWLmode"),
            {Pick("KWLdialogFlexIO", "ListCM", "13: Analog Vel, I/O3=change speed"),
             Click("KWLdialogFlexIO", "Advanced"), Type("AdvancedSettings", "txtAnalogDeadband", "7"),
             Type("AdvancedSettings", "txtAnalogFilter", "777"), Click("AdvancedSettings", "OK")}),
       [](const DriveConfig& r) { return r.AnalogDeadband == 7 && r.AnalogFilter == 777; }},
  };
}

struct PairCase {
  PairRow row;
  Leave leave;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.row.name; }

class OuterWindowLeft : public ProgramRig, public ::testing::WithParamInterface<PairCase> {
 protected:
  QWidget* Main() { return &run->form(); }
  static QWidget* Shown(const char* name) {
    QWidget* w = FormRegistry::instance().Loaded(QString::fromLatin1(name));
    return w && w->isVisible() ? w : nullptr;
  }
  void LeaveOuter(const char* outer, Leave how) {
    QWidget* w = Shown(outer);
    ASSERT_NE(w, nullptr) << outer << " is not open";
    switch (how) {
      case Leave::Cancel:
        PerformAll(Main(), QString(), {Click(outer, "Cancel")});
        break;
      case Leave::Esc:
        ActivateWindowOf(w);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
        break;
      case Leave::CloseBox:
        ActivateWindowOf(w);
        w->close();
        break;
    }
    QApplication::processEvents();
    ASSERT_EQ(Shown(outer), nullptr) << outer << " stayed open";
  }
};

TEST_P(OuterWindowLeft, LeavesTheRecordsAsTheyWere) {
  const auto& [row, leave] = GetParam();
  AppRun& r = StartSerial(false);
  SelectDrive(r, row.drive);
  ASSERT_FALSE(HasFatalFailure());
  r.state().doc.DataChanged = false;
  const auto before = r.state().doc.Configs;
  ASSERT_FALSE(row.stored(r.state().doc.Current())) << "the steps would change nothing";

  PerformAll(Main(), QString(), row.toInner);
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("the inner window's OK");
  ASSERT_NE(Shown(row.outer), nullptr) << "the inner window's OK closed " << row.outer;
  LeaveOuter(row.outer, leave);
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("leaving the outer window");

  EXPECT_TRUE(SameRecords(before, r.state().doc.Configs));
  EXPECT_FALSE(r.state().doc.DataChanged);

  // The same steps, then the outer window's OK: it stores what was handed back.
  PerformAll(Main(), QString(), row.toInner);
  ASSERT_FALSE(HasFatalFailure());
  PerformAll(Main(), QString(), {Click(row.outer, "OK")});
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("the outer window's OK");
  EXPECT_TRUE(row.stored(r.state().doc.Current()));
  EXPECT_TRUE(r.state().doc.DataChanged);
}

std::vector<PairCase> PairCases() {
  std::vector<PairCase> cases;
  for (const PairRow& row : PairRows())
    for (Leave leave : {Leave::Cancel, Leave::Esc, Leave::CloseBox}) cases.push_back({row, leave});
  return cases;
}

std::string PairCaseName(const ::testing::TestParamInfo<PairCase>& info) {
  static const char* const how[] = {"Cancel", "Esc", "CloseBox"};
  return std::string(info.param.row.name) + "_" + how[static_cast<int>(info.param.leave)];
}

INSTANTIATE_TEST_SUITE_P(Pairs, OuterWindowLeft, ::testing::ValuesIn(PairCases()), PairCaseName);

// A mode form opened from the mode menu and left with Cancel: the record keeps
// the mode it had (the menu's button only opens the form).
struct ModeRow {
  const char* name;
  Drive drive;
  const char* button;
  const char* form;
};

void PrintTo(const ModeRow& row, std::ostream* os) { *os << row.name; }

class ModeFormLeft : public ProgramRig, public ::testing::WithParamInterface<ModeRow> {};

TEST_P(ModeFormLeft, CancelKeepsTheRecordsMode) {
  const ModeRow& row = GetParam();
  AppRun& r = StartSerial(false);
  SelectDrive(r, row.drive);
  ASSERT_FALSE(HasFatalFailure());
  r.state().doc.DataChanged = false;
  const auto before = r.state().doc.Configs;
  PerformAll(&r.form(), QString(), {Click("", "Motion"), Click("MotionMenu", row.button)});
  ASSERT_FALSE(HasFatalFailure());
  QWidget* form = Window(&r.form(), QString::fromLatin1(row.form));
  ASSERT_TRUE(form && form->isVisible()) << row.form;
  PerformAll(&r.form(), QString(), {Click(row.form, "Cancel")});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(SameRecords(before, r.state().doc.Configs));
  EXPECT_FALSE(r.state().doc.DataChanged);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeFormLeft,
    ::testing::Values(ModeRow{"Velocity", Serial("ZQ5-48-I"), "VelocityMode", "VelocityDialog"},
                      ModeRow{"PulseDir", Serial("ZQ5-48-I"), "PulseDirMode", "PulseDirDialog"},
                      ModeRow{"Kwl", Serial("KEVA6-Q-220"), "KWLmode", "KWLdialog"},
                      ModeRow{"VelocityKob", Serial("KOB2311", "01"), "VelocityMode", "VelocityDialogKOB"},
                      ModeRow{"KwlFlexIO", Serial("KOB2321", "01"), "KWLmode", "KWLdialogFlexIO"}),
    [](const ::testing::TestParamInfo<ModeRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq::test
