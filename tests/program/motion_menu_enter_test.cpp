// Enter, and Enter again, from the main window's Motion button on a record an
// upload left, in the whole program with the catalogue's drives: the first
// Enter presses the button of the record's mode where that button only opens
// the mode's form, else Cancel; the second is the form's OK (or falls on the
// main window). All 16 records stay as they were, field by field, and
// DataChanged is set only by a form's OK.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/form_steps.h"
#include "program/program_rig.h"
#include "support/qt_print.h"
#include "support/record_fields.h"
#include "model/ControlModeCodec.h"

namespace zq::test {
namespace {
// The program's test files are compiled together: names of their own here.
namespace menu_enter {

struct Row {
  const char* name;
  Drive drive;
  int opMode;
  int commandMode;
  const char* button;  // the menu's default button, which has the focus
  const char* opened;  // the form the first Enter shows, "" for none
  void (*preset)(DriveConfig&) = nullptr;  // more of what the upload left
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Values of a drive set up by hand, as an upload leaves them; each one shows
// in the forms as it is. Velocity records hold the 20000 steps per revolution
// every velocity form stores; the analog range is the one range of the
// integrated drives.
void Uploaded(DriveConfig& r, const Row& row) {
  r.Unconfigured = false;
  r.OpMode = row.opMode;
  r.CommandMode = row.commandMode;
  DecodeControlMode(r);
  r.StepsPerRev = IsVelocityRecord(r) ? 20000 : 12800;
  r.PulseType = PulseTypeCode::CwCcwPulse;
  r.DirectionSense = true;
  r.StepFilterFreq = 1234;
  r.NoiseFilter = 2000;
  r.TxDelay = 7;
  r.RS485Address = "5";
  r.ProtocolFlags = ProtocolFlag::ProtocolBase + ProtocolFlag::AckNak;
  r.BitRate = BitRateCode::Baud38400;
  r.RunCurrent = 1.37;
  r.IdleCurrentPct = 55;
  r.Speed = 3.5;
  r.Accel = r.Decel = 55.5;
  r.Speed2 = 12.34567;
  r.CmdScale = -12.5;
  r.AnalogRange = AnalogRangeCode::Unipolar5V;
  if (row.preset) row.preset(r);
}

// The configurable points of a drive set to a fixed speed without a run input
// by the velocity form: the image carries each point's state and priority.
void FixedSpeedPoints(DriveConfig& r) {
  r.FlexIO[1].Priority = 1;
  r.FlexIO[3].Priority = 1;
  r.FlexIO[4].State = 3;
  r.FlexIO[4].Priority = 1;
}

// What a form's OK writes in its own form for the same mode: the velocity
// forms store class 11 for every velocity mode, where an upload leaves the
// mode's own number.
DriveConfig AsTheFormStoresIt(DriveConfig r) {
  if (IsVelocityRecord(r)) r.ControlClass = ControlMode::AnalogVel;
  return r;
}

class MotionMenuEnter : public ProgramRig, public ::testing::WithParamInterface<Row> {
 protected:
  // Enter on whatever has the focus in the active window, as the keyboard gives it.
  static void Enter(QWidget* window) {
    ActivateWindowOf(window);
    if (HasFatalFailure()) return;
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == window ? focus : window, Qt::Key_Return);
    QApplication::processEvents();
  }
};

TEST_P(MotionMenuEnter, EnterAndEnterAgainKeepTheRecords) {
  const Row& row = GetParam();
  ASSERT_TRUE(kProgramInstalled);
  AppRun& r = row.drive.ethernet ? StartEthernet() : StartSerial(false);
  SelectDrive(r, row.drive);
  ASSERT_FALSE(HasFatalFailure());
  Uploaded(r.state().doc.Current(), row);
  r.state().doc.DataChanged = false;
  const auto before = r.state().doc.Configs;

  PerformAll(&r.form(), QString(), {Click("", "Motion")});
  ASSERT_FALSE(HasFatalFailure());
  QWidget* menu = Window(&r.form(), QStringLiteral("MotionMenu"));
  ASSERT_TRUE(menu && menu->isVisible());
  QStringList defaults;
  for (QPushButton* b : menu->findChildren<QPushButton*>())
    if (b->isDefault()) defaults << b->objectName();
  EXPECT_EQ(defaults, QStringList{QString::fromLatin1(row.button)});

  Enter(menu);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(menu->isVisible());
  QWidget* shown = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w != &r.form() && w != menu) {
      EXPECT_EQ(shown, nullptr) << "also shown: " << w->objectName().toStdString();
      shown = w;
    }
  const bool formShown = shown != nullptr;
  EXPECT_EQ(formShown ? shown->objectName() : QString(), QString::fromLatin1(row.opened));
  EXPECT_TRUE(SameRecords(before, r.state().doc.Configs)) << "after Enter";
  EXPECT_FALSE(r.state().doc.DataChanged) << "after Enter";

  Enter(formShown ? shown : &r.form());
  ASSERT_FALSE(HasFatalFailure());
  if (formShown) {
    EXPECT_FALSE(shown->isVisible()) << "Enter left " << shown->objectName().toStdString() << " open";
  }
  EXPECT_FALSE(menu->isVisible());
  auto after = before;
  if (formShown) {
    DriveConfig& current = after.at(static_cast<size_t>(r.state().doc.CurrentConfigIndex));
    current = AsTheFormStoresIt(current);
  }
  EXPECT_TRUE(SameRecords(after, r.state().doc.Configs)) << "after Enter, Enter";
  // Unsaved only where the OK stored something the records did not hold.
  EXPECT_EQ(r.state().doc.DataChanged, !SameRecordContent(before, r.state().doc.Configs)) << "after Enter, Enter";
  NoPrompts("Enter, Enter");
}

constexpr int kProgram = OpModeCode::ProgramMode, kKwl = OpModeCode::KwlMode, kZ = OpModeCode::ZProgramMode,
              kModbus = OpModeCode::ModbusMode, kHub = OpModeCode::HubMode, kHw = OpModeCode::HardwareMode;
constexpr int kStep = ControlMode::StepDirection, kVel = ControlMode::AnalogVel, kFixed = ControlMode::FixedVel,
              kPoint = ControlMode::PointToPoint;

INSTANTIATE_TEST_SUITE_P(
    Modes, MotionMenuEnter,
    ::testing::Values(
        Row{"program", Serial("ZQ5-48-I"), kProgram, kPoint, "Cancel", ""},
        Row{"hub", Serial("ZQ5-48-I"), kHub, kStep, "Cancel", ""},
        Row{"KWL", Serial("ZQ5-48-I"), kKwl, kStep, "Z_KWLmode", "KWLdialog"},
        Row{"KWL_Z", Serial("ZQ5-48-I"), kZ, kStep, "Z_KWLmode", "KWLdialog"},
        Row{"KWL_plain", Serial("KEVA6-Q-220"), kKwl, kStep, "KWLmode", "KWLdialog"},
        Row{"KWL_KOB", Serial("KOB2311", "01"), kKwl, kStep, "KWLmode", "KWLdialogKOB"},
        Row{"Modbus", Identified(Serial("ZQ2-24-Z", ""), Fw106D), kModbus, kStep, "ModbusMode",
            "ModbusDialog"},
        Row{"pulse", Serial("ZQ5-48-I"), kHw, kStep, "PulseDirMode", "PulseDirDialog"},
        Row{"pulse_GIR", Serial("ZQ3-48S"), kHw, kStep, "PulseDirMode", "PulseDirDialogDD"},
        Row{"pulse_KOB11", Serial("KOB1101", "00"), kHw, kStep, "PulseDirMode", "PulseDirDialogForNewKOB11"},
        Row{"velocity", Serial("ZQ5-48-I"), kHw, kFixed, "VelocityMode", "VelocityDialog"},
        Row{"velocity_analog", Serial("ZQ5-48-I"), kHw, kVel, "VelocityMode", "VelocityDialog"},
        Row{"velocity_run_speed2", Serial("ZQ5-48-I"), kHw, ControlMode::FixedVelRunSpeed2, "VelocityMode",
            "VelocityDialog"},
        Row{"velocity_KOB", Serial("KOB2311", "01"), kHw, kFixed, "VelocityMode", "VelocityDialogKOB"},
        Row{"velocity_GIR", Serial("ZQ3-48S"), kHw, kFixed, "VelocityMode", "VelocityDialogDD"},
        Row{"velocity_KOB11", Serial("KOB1101", "00"), kHw, kFixed, "VelocityMode",
            "VelocityDialogForNewKOB11"},
        Row{"velocity_flexIO", Serial("KOB2321", "01"), kHw, kFixed, "VelocityMode", "VelocityDialogFlexIO",
            FixedSpeedPoints}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace menu_enter
}  // namespace
}  // namespace zq::test
