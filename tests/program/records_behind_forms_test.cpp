// A change made to the records outside an open record window (a copy between
// configurations, a menu command) reaches that window before its OK stores:
// the window shows the records again but what the user changed in it, and
// its untouched OK keeps the change.
// The main window shows the copied record at once. Closing the program while
// a window holds a typed value no OK stored asks first.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QEventLoop>
#include <QWindow>
#include <QDrag>
#include <QMimeData>
#include <functional>

#include <gtest/gtest.h>

#include "app/ConfigButton.h"
#include "common/FormRegistry.h"
#include "files/SummaryGrid.h"
#include "files/SummaryWiring.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/records_rig.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

const QString& kQuit = kQuitQuestion;

using RecordsBehindForms = RecordsRig;

// ---- a copy onto the record an open window edits ---------------------------------

struct WindowRow {
  const char* name;
  const char* form;
  Drive drive;
  std::vector<Step> open;
  std::vector<Step> script;  // values the window stores into the record copied
  std::vector<Step> ok;      // empty: the window's OK
};

void PrintTo(const WindowRow& row, std::ostream* os) { *os << row.name; }

std::vector<WindowRow> WindowRows() {
  auto T = [](const char* box, const char* text) { return Type(nullptr, box, text); };
  auto C = [](const char* control) { return Click(nullptr, control); };
  auto P = [](const char* list, const char* entry) { return Pick(nullptr, list, entry); };
  auto On = [](const char* box) { return Tick(nullptr, box, true); };
  return {
      {"IOdialog", "IOdialog", Serial("ZQ2-24-Z"), {Click("", "IO")},
       {C("optServoClosed"), On("chkAlarmInput"), P("cmbAlarmResetInput", "by opening"), C("optOpenAlarm"),
        On("chkBrake"), C("optBrakeOpen"), T("txtBrakeDelay", "150.5"), C("optMotionTach"),
        P("TachPPR", "800 pulses/rev"), P("ListLimits", "open"), T("txtMaxAccel", "1234")},
       {}},
      {"MotorDialog", "MotorDialog", Serial("ZQ5-48-I"), {Click("", "Motor")},
       {T("txtDriveCurrent", "1.37"), T("txtIdlePercent", "55"), T("IdleDelayTime", "0.75"), C("optValue"),
        T("txtLoadInertia", "1.23456")},
       {}},
      {"KOBMotorDialog", "KOBMotorDialog", Identified(Serial("KOB2311", "01"), Fw107A), {Click("", "Motor")},
       {T("txtDriveCurrent", "2.37"), T("txtIdlePercent", "33"), On("chk_ReverseMotor")},
       {}},
      {"VelocityDialog", "VelocityDialog", Serial("ZQ5-48-I"), ModeSteps("VelocityMode"),
       {T("txtSpeed", "3.14159"), On("chkRunStop"), T("txtAccel", "55.55"), T("txtDecel", "66.66"),
        C("optMotionTach")},
       {}},
      {"KWLdialog", "KWLdialog", Serial("ZQ2-24-Z"), ModeSteps("Z_KWLmode"),
       {P("LstBitRate", "57600"), On("chkAckNak"), T("txtTxDelay", "12.5"), C("RSchar_20")},
       {}},
      {"EncoderDialog", "EncoderDialog", Serial("ZQ5-48-I"), {Click("", "Encoder")},
       {C("optCW"), On("ChkSingleEnded"), T("txtEncCounts", "4321"), On("chkCorrect"), T("txtMaxTorque", "55")},
       {}},
  };
}

class CopyBehindWindow : public RecordsBehindForms, public ::testing::WithParamInterface<WindowRow> {
 protected:
  void Ok(const WindowRow& row) {
    PerformAll(Main(), QString::fromLatin1(row.form), row.ok.empty() ? std::vector<Step>{Click(nullptr, "OK")} : row.ok);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Shown(QString::fromLatin1(row.form)), nullptr) << "its OK closes it";
  }
  // Record 5 as the window stores it from the row's values, named.
  DriveConfig StoreIntoFive(const WindowRow& row) {
    SelectConfig(5);
    if (HasFatalFailure()) return {};
    run->state().doc.Configs[5].ConfigName = "Copied";
    PerformAll(Main(), QString::fromLatin1(row.form), row.open);
    if (HasFatalFailure()) return {};
    PerformAll(Main(), QString::fromLatin1(row.form), row.script);
    if (HasFatalFailure()) return {};
    Ok(row);
    NoPrompts("storing into configuration 5");
    return run->state().doc.Configs[5];
  }
};

// The window opened on configuration 0, 5 copied onto 0 behind it: OK untouched
// stores the copy, and the window showed it before.
TEST_P(CopyBehindWindow, ItsUntouchedOkKeepsTheCopy) {
  const WindowRow& row = GetParam();
  AppRun& r = StartOn(row.drive);
  const DriveConfig five = StoreIntoFive(row);
  ASSERT_FALSE(HasFatalFailure());
  SelectConfig(0);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(SameRecord(r.state().doc.Configs[0], five)) << "the values stored nothing";
  PerformAll(Main(), QString::fromLatin1(row.form), row.open);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(Shown(QString::fromLatin1(row.form)), nullptr);

  CopyConfig(5, 0);
  ASSERT_FALSE(HasFatalFailure());
  DriveConfig expected = five;
  expected.Unconfigured = false;
  ASSERT_TRUE(SameRecord(r.state().doc.Configs[0], expected));
  ASSERT_NE(Shown(QString::fromLatin1(row.form)), nullptr) << "the copy closed the window";

  Ok(row);
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("untouched OK");
  EXPECT_TRUE(SameRecord(r.state().doc.Configs[0], expected));
  EXPECT_TRUE(SameRecord(r.state().doc.Configs[5], five));
}

INSTANTIATE_TEST_SUITE_P(OpenWindows, CopyBehindWindow, ::testing::ValuesIn(WindowRows()),
                         [](const ::testing::TestParamInfo<WindowRow>& info) { return std::string(info.param.name); });

// ---- the I/O window with other changes behind it --------------------------------

class IoWindowBehind : public RecordsBehindForms {
 protected:
  QWidget* OpenIo() {
    PerformAll(Main(), QString(), {Click("", "IO")});
    if (HasFatalFailure()) return nullptr;
    return Shown(QStringLiteral("IOdialog"));
  }
  void OkIo() {
    PerformAll(Main(), QString(), {Click("IOdialog", "OK")});
    if (HasFatalFailure()) return;
    ASSERT_EQ(Shown(QStringLiteral("IOdialog")), nullptr);
  }
  // Record 5 with other output, brake, limit and enable settings than a new record.
  static void OtherIo(DriveConfig& r) {
    r.ConfigName = "Copied";
    r.Unconfigured = false;
    r.FaultOutput = FixedIOCode::Sense2;
    r.BrakeOutput = FixedIOCode::NotUsed;
    r.MotionOutput = FixedIOCode::TachBase + TachPPR::Ppr400;
    r.LimitInputs = FixedIOCode::Sense2;
    r.EnableInput = FixedIOCode::Sense1;
    r.QuickDecel = 2345;
  }
};

// Filled on configuration 0, then configuration 3 selected, then 5 copied onto
// 0: the OK keeps the copy in 0 and changes nothing in 3.
TEST_F(IoWindowBehind, AnotherConfigurationSelectedThenCopiedOntoTheFilledOne) {
  AppRun& r = StartOn(Serial("ZQ2-24-Z"));
  auto& configs = r.state().doc.Configs;
  OtherIo(configs[5]);
  configs[3].ConfigName = "Third";
  configs[3].Unconfigured = false;
  ASSERT_NE(OpenIo(), nullptr);
  SelectConfig(3);
  ASSERT_FALSE(HasFatalFailure());
  const DriveConfig third = configs[3];
  const DriveConfig five = configs[5];
  CopyConfig(5, 0);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(SameRecord(configs[0], five));

  OkIo();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(SameRecord(configs[0], five));
  EXPECT_TRUE(SameRecord(configs[3], third));
}

// Drive > Set Quick Decel Rate while the window is open: it shows the new
// rate at once, and its OK keeps it, and the brake delay typed before. A copy
// onto another record, or a new name for this one, before it leaves what was
// typed in the window alone.
TEST_F(IoWindowBehind, TheMenuSetRateShowsAndStays) {
  AppRun& r = StartOn(Serial("ZQ2-24-Z"));
  OtherIo(r.state().doc.Configs[5]);
  r.state().doc.Configs[9].Unconfigured = false;
  QWidget* io = OpenIo();
  ASSERT_NE(io, nullptr);
  auto* rate = io->findChild<QLineEdit*>(QStringLiteral("txtMaxAccel"));
  auto* brakeDelay = io->findChild<QLineEdit*>(QStringLiteral("txtBrakeDelay"));
  ASSERT_NE(rate, nullptr);
  ASSERT_NE(brakeDelay, nullptr);
  ASSERT_EQ(rate->text(), "1000");
  PerformAll(Main(), QString(), {Tick("IOdialog", "chkBrake"), Type("IOdialog", "txtBrakeDelay", "150")});
  ASSERT_FALSE(HasFatalFailure());
  CopyConfig(5, 9);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(brakeDelay->text(), "150");
  // A new name for the record the window edits: no window shows it.
  prompt.PushText(QStringLiteral("Outfeed"));
  Click(r.ui().lblConfigName);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(r.state().doc.Configs[0].ConfigName, "Outfeed");
  EXPECT_EQ(r.ui().lblConfigName->text(), "Outfeed");
  EXPECT_EQ(brakeDelay->text(), "150");
  prompt.Clear();
  const DriveConfig before = r.state().doc.Configs[0];

  SetQuickDecel("1234");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(r.state().doc.Configs[0].QuickDecel, 1234);
  EXPECT_EQ(rate->text(), "1234");
  EXPECT_EQ(brakeDelay->text(), "150");

  OkIo();
  ASSERT_FALSE(HasFatalFailure());
  DriveConfig expected = before;
  expected.QuickDecel = 1234;
  expected.BrakeDelay = 150;
  expected.BrakeOutput = r.state().doc.Configs[0].BrakeOutput;
  EXPECT_NE(expected.BrakeOutput, FixedIOCode::NotUsed);
  EXPECT_TRUE(SameRecord(r.state().doc.Configs[0], expected));
}

// ---- two windows open ----------------------------------------------------------------

// Another window's own OK changes the record, and the configuration already
// selected is clicked again: the speed typed in the velocity window stays. A
// copy onto the record behind both, of another speed, then reaches the
// velocity window: it shows the copy but the speed typed, and says so; its OK
// stores the copy with the typed speed.
TEST_F(RecordsBehindForms, AnotherWindowsOkAndACopyKeepWhatWasTyped) {
  AppRun& r = StartOn(Serial("ZQ5-48-I"));
  DriveConfig& five = r.state().doc.Configs[5];
  five.ConfigName = "Copied";
  five.Unconfigured = false;
  five.Speed = 4.5;
  PerformAll(Main(), QString(), Chain({ModeSteps("VelocityMode"), {Type("VelocityDialog", "txtSpeed", "7.25")}}));
  ASSERT_FALSE(HasFatalFailure());
  QWidget* velocity = Shown(QStringLiteral("VelocityDialog"));
  ASSERT_NE(velocity, nullptr);
  auto* speed = velocity->findChild<QLineEdit*>(QStringLiteral("txtSpeed"));

  PerformAll(Main(), QString(),
             {Click("", "Encoder"), Tick("EncoderDialog", "chkStallDetect"), Click("EncoderDialog", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(r.state().doc.Configs[0].StallDetect);
  ASSERT_EQ(Shown(QStringLiteral("VelocityDialog")), velocity);
  EXPECT_EQ(speed->text(), "7.25");
  // The configuration already selected, clicked again: nothing changes.
  SelectConfig(0);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(speed->text(), "7.25");

  QStringList said;
  CopyConfig(5, 0, true, &said);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(speed->text(), "7.25");
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].contains(QStringLiteral("Velocity Control Mode window"))) << said[0].toStdString();
  EXPECT_TRUE(NamedSettings(said[0]).contains(QStringLiteral("speed"))) << said[0].toStdString();
  const DriveConfig copied = r.state().doc.Configs[0];
  EXPECT_EQ(copied.Speed, 4.5);
  PerformAll(Main(), QString(), {Click("VelocityDialog", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(r.state().doc.Configs[0].Speed, 7.25);
  EXPECT_FALSE(r.state().doc.Configs[0].StallDetect);
  EXPECT_EQ(r.state().doc.Configs[0].ConfigName, copied.ConfigName);
}

// ---- Restore Factory Defaults behind two open windows ---------------------------------

// An unsaved change, the I/O and Motor windows open, Drive > Restore Factory
// Defaults answered OK (also to replacing the changed records): both windows
// and the summary show what the upload brought at once, and the windows'
// untouched OKs keep it.
TEST_F(RecordsBehindForms, FactoryRestoreReachesTheOpenWindowsAndTheSummary) {
  AppRun& r = StartOn(Serial("ZQ5-48-Z"), true);
  serialDrive.id.model = 25;
  serialDrive.id.subModel = 3;
  r.state().InertiaSet = true;
  auto& configs = r.state().doc.Configs;
  DriveConfig drives = configs[0];
  drives.QuickDecel = 2345;
  drives.RunCurrent = 1.5;
  ASSERT_NE(configs[0].QuickDecel, 2345);
  ASSERT_NE(configs[0].RunCurrent, 1.5);
  serialDrive.id.image = RecordImage(r.state(), drives);
  PerformAll(Main(), QString(), {Click("", "IO"), Click("", "Motor")});
  ASSERT_FALSE(HasFatalFailure());
  QWidget* io = Shown(QStringLiteral("IOdialog"));
  QWidget* motor = Shown(QStringLiteral("MotorDialog"));
  ASSERT_NE(io, nullptr);
  ASSERT_NE(motor, nullptr);
  r.state().doc.DataChanged = true;
  SummaryGrid* grid = SummaryOf(r.form());
  ASSERT_NE(grid, nullptr);
  auto cells = [grid] {
    QStringList all;
    for (int row = 0; row < SummaryGrid::kRows; ++row)
      for (int column = 0; column < SummaryGrid::kColumns; ++column) all << grid->CellText(row, column);
    return all;
  };

  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;
  ClickDriveMenu(r.ui().MenuRestore);
  QApplication::processEvents();
  ASSERT_TRUE(prompt.Texts().contains(QStringLiteral(
      "You have made changes without Saving or Downloading.  The drive's configuration will replace configuration 0 "
      "of your 16 configurations.  Do you really want to upload and replace configuration 0?")))
      << prompt.Texts().join(" | ").toStdString();
  prompt.Clear();
  ASSERT_EQ(configs[0].QuickDecel, 2345);
  ASSERT_DOUBLE_EQ(configs[0].RunCurrent, 1.5);
  const QStringList shown = cells();
  EXPECT_EQ(io->findChild<QLineEdit*>(QStringLiteral("txtMaxAccel"))->text(), "2345");
  EXPECT_EQ(motor->findChild<QLineEdit*>(QStringLiteral("txtDriveCurrent"))->text(), "1.50");
  grid->SummarizeAll();
  EXPECT_EQ(shown, cells()) << "rows left from before the upload";

  const DriveConfig uploaded = configs[0];
  PerformAll(Main(), QString(), {Click("IOdialog", "OK"), Click("MotorDialog", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("untouched OKs");
  DriveConfig expected = uploaded;
  expected.Unconfigured = false;
  // The ratio as its slider shows it (tenths), as after any upload.
  EXPECT_NEAR(configs[0].InertiaRatio, uploaded.InertiaRatio, 0.05);
  expected.InertiaRatio = configs[0].InertiaRatio;
  EXPECT_TRUE(SameRecord(configs[0], expected));
}

// ---- a status monitor opened beside the I/O window -----------------------------------

// The monitor's exchanges end while the I/O window is open: nothing refills
// or activates anything that starts the monitor's session again, and the
// window's untouched OK afterwards changes nothing.
TEST_F(RecordsBehindForms, AMonitorBesideTheIoWindowStartsOnceAndChangesNothing) {
  AppRun& r = StartOn(Serial("ZQ2-24-Z"), true);
  const int model = r.state().sel.ModelNumber;
  serialDrive.id.model = static_cast<uint8_t>(model);
  serialDrive.id.subModel = r.state().sel.SubModelID;
  serialDrive.persona.enabled = true;
  serialDrive.persona.modelByte = static_cast<uint8_t>('0' + model);
  PerformAll(Main(), QString(), {Click("", "IO")});
  ASSERT_FALSE(HasFatalFailure());
  QWidget* io = Shown(QStringLiteral("IOdialog"));
  ASSERT_NE(io, nullptr);
  const auto records = r.state().doc.Configs;
  serialDrive.ClearLog();
  prompt.Clear();

  auto commands = [this] {
    const QList<QByteArray> all = serialDrive.Commands();
    const qsizetype first = all.indexOf("HR");
    return first < 0 ? QList<QByteArray>{} : all.mid(first);
  };
  QPointer<QWidget> monitor;
  DoWhen close(
      [&] {
        monitor = QApplication::activeModalWidget();
        return monitor && monitor->objectName() == "ExecStatus" && commands().count("IT") >= 2;
      },
      [&] { ClickAt(monitor->findChild<QPushButton*>(QStringLiteral("OK"))); });
  ClickDriveMenu(r.ui().MenuIOStatus);
  ASSERT_TRUE(WaitUntil([&] { return close.done && (!monitor || !monitor->isVisible()); }, 20000));
  QApplication::processEvents();
  const QList<QByteArray> log = commands();
  QByteArrayList shown;
  for (const QByteArray& c : log) shown << c.toPercentEncoding();
  for (const char* once : {"IFD", "MN", "MO"}) EXPECT_EQ(log.count(once), 1) << once << ": " << shown.join(' ').toStdString();
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_TRUE(SameRecords(records, r.state().doc.Configs));

  ASSERT_EQ(Shown(QStringLiteral("IOdialog")), io);
  PerformAll(Main(), QString(), {Click("IOdialog", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("the I/O window's OK");
  auto expected = records;
  expected[0].Unconfigured = false;
  EXPECT_TRUE(SameRecords(expected, r.state().doc.Configs));
}

// ---- smoothing reported by the Advance window, then a change behind ----------------

enum class Behind { Copy, Upload };

class ReportedSmoothing : public RecordsBehindForms, public ::testing::WithParamInterface<Behind> {};

// The Advance window's gain reported into the integrated motor window, not
// stored; then the record changes behind it (a copy of a record tuned to
// another gain, an upload). The window shows the record's running current but
// keeps the smoothing reported, and says so; its OK stores both.
TEST_P(ReportedSmoothing, TheChangeBehindKeepsIt) {
  const Behind behind = GetParam();
  AppRun& r = StartOn(Identified(Serial("KOB2311", "00"), Fw107A), true);
  serialDrive.id.model = static_cast<uint8_t>(r.state().sel.ModelNumber);
  serialDrive.id.subModel = r.state().sel.SubModelID;
  r.state().InertiaSet = true;
  auto& configs = r.state().doc.Configs;
  DriveConfig other = configs[0];
  other.ConfigName = "Copied";
  other.Unconfigured = false;
  other.RunCurrent = 1.5;
  other.Motor.HarmonicGain = 1800;
  other.Motor.Harmonicphase = 12;
  ASSERT_NE(configs[0].RunCurrent, 1.5);
  if (behind == Behind::Copy) configs[5] = other;
  else serialDrive.id.image = RecordImage(r.state(), other);

  const int gainBefore = configs[0].Motor.HarmonicGain;
  PerformAll(Main(), QString(),
             {Click("", "Motor"), Click("KOBMotorDialog", "Advance"), Type("MotorAdvanceDialogKBO23", "Gain", "2500"),
              Type("MotorAdvanceDialogKBO23", "Phase", "-17"), Click("MotorAdvanceDialogKBO23", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  QWidget* motor = Shown(QStringLiteral("KOBMotorDialog"));
  ASSERT_NE(motor, nullptr);
  auto* gain = motor->findChild<QLabel*>(QStringLiteral("lblSmoothingGain"));
  auto* phase = motor->findChild<QLabel*>(QStringLiteral("lblSmoothingPhase"));
  ASSERT_EQ(gain->text(), "2500");

  QStringList said;
  if (behind == Behind::Copy) {
    CopyConfig(5, 0, true, &said);
  } else {
    ActivateWindowOf(Main());
    Click(r.ui().Upload);
    WaitUntil([&] { return configs[0].RunCurrent == 1.5; }, 20000);
    QApplication::processEvents();
    said = prompt.Texts().filter(QStringLiteral("Integrated Motor window"));
  }
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(configs[0].RunCurrent, 1.5) << prompt.Texts().join(" | ").toStdString();
  prompt.Clear();
  const MotorParams held = configs[0].Motor;
  ASSERT_NE(held.HarmonicGain, 2500);
  ASSERT_EQ(Shown(QStringLiteral("KOBMotorDialog")), motor);
  // Said where the change behind reached what the window's OK stores
  // differently (another smoothing, an inertia ratio it shows rounded), with
  // the smoothing it keeps.
  ASSERT_LE(said.size(), 1);
  if (held.HarmonicGain != gainBefore) {
    ASSERT_EQ(said.size(), 1);
  }
  for (const QString& note : said) {
    const QStringList named = NamedSettings(note);
    EXPECT_TRUE(named.contains(QStringLiteral("motor smoothing gain"))) << note.toStdString();
    EXPECT_TRUE(named.contains(QStringLiteral("motor smoothing phase"))) << note.toStdString();
  }
  EXPECT_EQ(gain->text(), "2500");
  EXPECT_EQ(phase->text(), "-17");
  EXPECT_EQ(motor->findChild<QLineEdit*>(QStringLiteral("txtDriveCurrent"))->text(), "1.50");
  // Its Advance window opened again starts from what the window shows.
  PerformAll(Main(), QString(), {Click("KOBMotorDialog", "Advance")});
  ASSERT_FALSE(HasFatalFailure());
  QWidget* advance = Shown(QStringLiteral("MotorAdvanceDialogKBO23"));
  ASSERT_NE(advance, nullptr);
  EXPECT_EQ(advance->findChild<QLineEdit*>(QStringLiteral("Gain"))->text(), "2500");
  PerformAll(Main(), QString(), {Click("MotorAdvanceDialogKBO23", "Cancel"), Click("KOBMotorDialog", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(configs[0].Motor.HarmonicGain, 2500);
  EXPECT_EQ(configs[0].Motor.Harmonicphase, -17);
  EXPECT_EQ(configs[0].RunCurrent, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Program, ReportedSmoothing, ::testing::Values(Behind::Copy, Behind::Upload),
                         [](const ::testing::TestParamInfo<Behind>& info) {
                           return std::string(info.param == Behind::Copy ? "Copy" : "Upload");
                         });

// ---- the main window ---------------------------------------------------------------

// The copy onto the selected configuration: the summary, the mode caption and
// the name show the copy at once, whether the test serves the events or the
// program's own event loop waits for the user's next action.
class CopyOntoSelected : public RecordsBehindForms, public ::testing::WithParamInterface<bool> {};

TEST_P(CopyOntoSelected, ShowsTheCopyAtOnce) {
  const bool ownLoop = GetParam();
  AppRun& r = StartOn(Serial("ZQ5-48-Z"));
  auto& configs = r.state().doc.Configs;
  configs[3].ConfigName = "Press";
  configs[3].Unconfigured = false;
  configs[3].OpMode = OpModeCode::ProgramMode;
  DriveConfig& five = configs[5];
  five.ConfigName = "Conveyor";
  five.Unconfigured = false;
  five.OpMode = OpModeCode::HardwareMode;
  five.ControlClass = ControlMode::AnalogVel;
  five.Speed = 12.5;
  five.RunCurrent = 1.5;
  SelectConfig(3);
  ASSERT_FALSE(HasFatalFailure());
  auto* caption = Main()->findChild<QLabel*>(QStringLiteral("MotionDesc"));
  auto* name = Main()->findChild<QLabel*>(QStringLiteral("lblConfigName"));
  SummaryGrid* grid = SummaryOf(r.form());
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(caption->text(), "Pel Program");
  ASSERT_EQ(name->text(), "Press");
  auto cells = [grid] {
    QStringList all;
    for (int row = 0; row < SummaryGrid::kRows; ++row)
      for (int column = 0; column < SummaryGrid::kColumns; ++column) all << grid->CellText(row, column);
    return all;
  };
  const QStringList before = cells();

  QString captionShown, nameShown;
  QStringList cellsShown;
  auto look = [&] {
    captionShown = caption->text();
    nameShown = name->text();
    cellsShown = cells();
  };
  if (ownLoop) {
    // The drop comes from the loop, which then waits for the next action.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
      CopyConfig(5, 3, false);
      QTimer::singleShot(300, &loop, [&] {
        look();
        loop.quit();
      });
    });
    loop.exec();
  } else {
    CopyConfig(5, 3);
    look();
  }
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(captionShown, "Velocity Mode");
  EXPECT_EQ(nameShown, "Conveyor");
  EXPECT_NE(cellsShown, before);
  grid->SummarizeAll();
  EXPECT_EQ(cellsShown, cells()) << "rows left from configuration 3";
}

INSTANTIATE_TEST_SUITE_P(Program, CopyOntoSelected, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "ItsOwnEventLoop" : "EventsServed");
                         });

// ---- closing with a typed value -------------------------------------------------------

enum class Close { Box, FileExit };

struct CloseRow {
  const char* name;
  Close how;
  std::optional<PromptAnswer> answer;  // none: Enter
  bool ends;
};

void PrintTo(const CloseRow& row, std::ostream* os) { *os << row.name; }

class CloseWithOpenWindow : public RecordsBehindForms, public ::testing::WithParamInterface<CloseRow> {
 protected:
  void RequestClose(Close how) {
    if (how == Close::Box) {
      run->form().close();
      return;
    }
    QMenuBar* bar = run->form().menuBar();
    QMenu* menu = run->ui().MenuFile;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }, 2000));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(run->ui().MenuExit).center());
    if (menu->isVisible()) menu->close();
  }
};

// A speed typed in the velocity window, no OK: closing asks as for unsaved
// changes, and its default keeps the program and the typed speed.
TEST_P(CloseWithOpenWindow, AsksWhileATypedValueIsNotStored) {
  const CloseRow& row = GetParam();
  AppRun& r = StartOn(Serial("ZQ5-48-I"));
  PerformAll(Main(), QString(), ModeSteps("VelocityMode"));
  ASSERT_FALSE(HasFatalFailure());
  QWidget* velocity = Shown(QStringLiteral("VelocityDialog"));
  ASSERT_NE(velocity, nullptr);
  PerformAll(Main(), QString(), {Type("VelocityDialog", "txtSpeed", "7.25")});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(r.state().doc.DataChanged);
  const auto records = r.state().doc.Configs;

  prompt.Clear();
  if (row.answer) prompt.Push(*row.answer);
  else prompt.PushEnter();
  ActivateWindowOf(Main());
  RequestClose(row.how);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(prompt.Texts(), QStringList{kQuit});
  EXPECT_EQ(prompt.Titles(), QStringList{"Quit"});
  EXPECT_EQ(prompt.Requests()[0].defaultAnswer, PromptAnswer::Cancel);
  EXPECT_EQ(r.endCodes, row.ends ? std::vector<int>{0} : std::vector<int>{});
  EXPECT_TRUE(SameRecords(records, r.state().doc.Configs));
  if (!row.ends) {
    EXPECT_TRUE(r.form().isVisible());
    ASSERT_EQ(Shown(QStringLiteral("VelocityDialog")), velocity);
    EXPECT_EQ(velocity->findChild<QLineEdit*>(QStringLiteral("txtSpeed"))->text(), "7.25");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Program, CloseWithOpenWindow,
    ::testing::Values(CloseRow{"CloseBoxCancel", Close::Box, PromptAnswer::Cancel, false},
                      CloseRow{"CloseBoxEnter", Close::Box, std::nullopt, false},
                      CloseRow{"FileExitEnter", Close::FileExit, std::nullopt, false},
                      CloseRow{"FileExitOk", Close::FileExit, PromptAnswer::Ok, true}),
    [](const ::testing::TestParamInfo<CloseRow>& info) { return std::string(info.param.name); });

// ---- values changed other than by typing ------------------------------------------------

// Closing with Cancel on the question: whether it was asked.
class ChangedNotTyped : public RecordsBehindForms {
 protected:
  static QSpinBox* Spin(const char* form, const char* name) {
    QWidget* w = Shown(QString::fromLatin1(form));
    return w ? w->findChild<QSpinBox*>(QString::fromLatin1(name)) : nullptr;
  }
};

enum class Way { SpinArrow, SpinKeyDown, SpinWheel, AnalogAdvanced, MotorAdvance, CustomMotorEditor };

struct WayRow {
  const char* name;
  Way way;
};

void PrintTo(const WayRow& row, std::ostream* os) { *os << row.name; }

class ChangedByOtherWays : public ChangedNotTyped, public ::testing::WithParamInterface<WayRow> {};

// A value changed with a spin box's arrows, keys or wheel, or handed back to
// its window by the window opened from it: closing asks, and Cancel keeps it.
TEST_P(ChangedByOtherWays, ClosingAsks) {
  const WayRow& row = GetParam();
  std::function<bool()> stillShown;
  switch (row.way) {
    case Way::SpinArrow:
    case Way::SpinKeyDown:
    case Way::SpinWheel: {
      StartOn(Identified(Serial("ZQ2-24-Z"), Fw106D));
      PerformAll(Main(), QString(), ModeSteps("ModbusMode"));
      ASSERT_FALSE(HasFatalFailure());
      QSpinBox* spin = Spin("ModbusDialog", "UpDownAddr");
      ASSERT_NE(spin, nullptr);
      const int before = spin->value();
      ASSERT_GT(before, spin->minimum());
      if (row.way == Way::SpinArrow) {
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        option.subControls = QStyle::SC_SpinBoxDown;
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        const QRect down = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, spin);
        ASSERT_TRUE(down.isValid());
        ActivateWindowOf(spin);
        QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, down.center());
      } else if (row.way == Way::SpinKeyDown) {
        Click(spin);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(spin->value(), before);
        QTest::keyClick(spin, Qt::Key_Down);
      } else {
        ActivateWindowOf(spin);
        const QPoint at = spin->rect().center();
        QWheelEvent wheel(QPointF(at), QPointF(spin->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(spin, &wheel);
      }
      ASSERT_EQ(spin->value(), before - 1);
      stillShown = [spin, before] { return spin->isVisible() && spin->value() == before - 1; };
      break;
    }
    case Way::AnalogAdvanced: {
      AppRun& r = StartOn(Serial("ZQ5-48-I"));
      r.state().doc.Configs[0].AnalogVelocity = true;
      PerformAll(Main(), QString(),
                 Chain({ModeSteps("VelocityMode"), {Click("VelocityDialog", "Advanced")},
                        {Type("AdvancedSettings", "txtAnalogDeadband", "7"), Click("AdvancedSettings", "OK")}}));
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_EQ(Shown(QStringLiteral("AdvancedSettings")), nullptr);
      QWidget* velocity = Shown(QStringLiteral("VelocityDialog"));
      ASSERT_NE(velocity, nullptr);
      // The window opened again from it shows what it handed back.
      PerformAll(Main(), QString(), {Click("VelocityDialog", "Advanced")});
      ASSERT_FALSE(HasFatalFailure());
      QWidget* advanced = Shown(QStringLiteral("AdvancedSettings"));
      ASSERT_NE(advanced, nullptr);
      ASSERT_EQ(advanced->findChild<QLineEdit*>(QStringLiteral("txtAnalogDeadband"))->text(), "7");
      PerformAll(Main(), QString(), {Click("AdvancedSettings", "Cancel")});
      ASSERT_FALSE(HasFatalFailure());
      stillShown = [velocity] { return velocity->isVisible(); };
      break;
    }
    case Way::MotorAdvance: {
      StartOn(Identified(Serial("KOB2311", "01"), Fw107A));
      PerformAll(Main(), QString(),
                 {Click("", "Motor"), Click("KOBMotorDialog", "Advance"),
                  Type("MotorAdvanceDialogKBO23", "Gain", "2500"), Click("MotorAdvanceDialogKBO23", "OK")});
      ASSERT_FALSE(HasFatalFailure());
      QWidget* motor = Shown(QStringLiteral("KOBMotorDialog"));
      ASSERT_NE(motor, nullptr);
      auto* gain = motor->findChild<QLabel*>(QStringLiteral("lblSmoothingGain"));
      ASSERT_EQ(gain->text(), "2500");
      stillShown = [motor, gain] { return motor->isVisible() && gain->text() == "2500"; };
      break;
    }
    case Way::CustomMotorEditor: {
      StartOn(Serial("ZQ5-48-I"));
      PerformAll(Main(), QString(),
                 {Click("", "Motor"), Click("MotorDialog", "optCustom"), Click("MotorDialog", "DefineNewMotor"),
                  Type("EditMotor", "txtRatedTorque", "85.25"), Click("EditMotor", "OK")});
      ASSERT_FALSE(HasFatalFailure());
      QWidget* motor = Shown(QStringLiteral("MotorDialog"));
      ASSERT_NE(motor, nullptr);
      auto* torque = motor->findChild<QLabel*>(QStringLiteral("OtherTorque"));
      ASSERT_EQ(torque->text(), "85.25");
      stillShown = [motor, torque] { return motor->isVisible() && torque->text() == "85.25"; };
      break;
    }
  }
  ASSERT_FALSE(run->state().doc.DataChanged);
  EXPECT_TRUE(CloseAsks());
  EXPECT_TRUE(run->endCodes.empty());
  EXPECT_TRUE(stillShown());
}

INSTANTIATE_TEST_SUITE_P(Program, ChangedByOtherWays,
                         ::testing::Values(WayRow{"SpinArrow", Way::SpinArrow}, WayRow{"SpinKeyDown", Way::SpinKeyDown},
                                           WayRow{"SpinWheel", Way::SpinWheel},
                                           WayRow{"AnalogAdvanced", Way::AnalogAdvanced},
                                           WayRow{"MotorAdvance", Way::MotorAdvance},
                                           WayRow{"CustomMotorEditor", Way::CustomMotorEditor}),
                         [](const ::testing::TestParamInfo<WayRow>& info) { return std::string(info.param.name); });

// Opening a window again that holds a typed value: closing asks exactly when
// the window still shows the typed value.
struct ReopenRow {
  const char* name;
  Drive drive;
  std::vector<Step> open;
  const char* form;
  const char* box;
  const char* typed;
};

void PrintTo(const ReopenRow& row, std::ostream* os) { *os << row.name; }

class OpenedAgain : public ChangedNotTyped, public ::testing::WithParamInterface<ReopenRow> {};

TEST_P(OpenedAgain, AsksWhileTheTypedValueShows) {
  const ReopenRow& row = GetParam();
  StartOn(row.drive);
  PerformAll(Main(), QString(), row.open);
  ASSERT_FALSE(HasFatalFailure());
  QWidget* form = Shown(QString::fromLatin1(row.form));
  ASSERT_NE(form, nullptr);
  auto* box = form->findChild<QLineEdit*>(QString::fromLatin1(row.box));
  ASSERT_NE(box, nullptr);
  const QString filled = box->text();
  ASSERT_NE(filled, QString::fromLatin1(row.typed));
  PerformAll(Main(), QString(), {Type(row.form, row.box, row.typed)});
  ASSERT_FALSE(HasFatalFailure());

  PerformAll(Main(), QString(), row.open);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(Shown(QString::fromLatin1(row.form)), form);
  const bool typedShows = box->text() == QString::fromLatin1(row.typed);
  if (!typedShows) {
    EXPECT_EQ(box->text(), filled);
  }
  ASSERT_FALSE(run->state().doc.DataChanged);
  EXPECT_EQ(CloseAsks(), typedShows) << "the box shows " << box->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Program, OpenedAgain,
    ::testing::Values(
        ReopenRow{"MotorDialog", Serial("ZQ5-48-I"), {Click("", "Motor")}, "MotorDialog", "txtDriveCurrent", "1.37"},
        ReopenRow{"KOBMotorDialog", Identified(Serial("KOB2311", "01"), Fw107A), {Click("", "Motor")},
                  "KOBMotorDialog", "txtDriveCurrent", "2.37"},
        ReopenRow{"IOdialog", Serial("ZQ2-24-Z"), {Click("", "IO")}, "IOdialog", "txtMaxAccel", "777"},
        ReopenRow{"EncoderDialog", Serial("ZQ5-48-I"), {Click("", "Encoder")}, "EncoderDialog", "txtEncCounts", "4321"},
        ReopenRow{"VelocityDialog", Serial("ZQ5-48-I"), ModeSteps("VelocityMode"), "VelocityDialog", "txtSpeed",
                  "7.25"}),
    [](const ::testing::TestParamInfo<ReopenRow>& info) { return std::string(info.param.name); });

// ---- a window of another kind of drive ------------------------------------------------

// A record window open while a model of another kind is picked, for which
// the same button opens another window: the open one closes (its OK would
// store its own kind's settings into the new model's records), and the
// button then opens the new model's window.
struct OtherKindRow {
  const char* name;
  Drive first;
  std::vector<Step> open;
  const char* form;
  Drive second;
};

void PrintTo(const OtherKindRow& row, std::ostream* os) { *os << row.name; }

class WindowOfAnotherKind : public RecordsBehindForms, public ::testing::WithParamInterface<OtherKindRow> {};

TEST_P(WindowOfAnotherKind, ClosesOnThePick) {
  const OtherKindRow& row = GetParam();
  AppRun& r = StartOn(row.first);
  PerformAll(Main(), QString(), row.open);
  ASSERT_FALSE(HasFatalFailure());
  QPointer<QWidget> window = Shown(QString::fromLatin1(row.form));
  ASSERT_NE(window, nullptr);
  SelectDrive(r, row.second);
  QApplication::processEvents();
  ASSERT_FALSE(HasFatalFailure());
  prompt.Clear();
  EXPECT_TRUE(!window || !window->isVisible());

  const auto records = r.state().doc.Configs;
  PerformAll(Main(), QString(), row.open);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Shown(QString::fromLatin1(row.form)), nullptr);
  QWidget* active = QApplication::activeWindow();
  ASSERT_NE(active, nullptr);
  EXPECT_NE(active, Main()) << "the button opened no window";
  EXPECT_TRUE(SameRecords(records, r.state().doc.Configs));
}

INSTANTIATE_TEST_SUITE_P(
    Program, WindowOfAnotherKind,
    ::testing::Values(
        OtherKindRow{"IOdialog", Serial("ZQ2-24-Z"), {Click("", "IO")}, "IOdialog", Serial("KOB2431C", "00")},
        OtherKindRow{"EncoderDialog", Serial("ZQ5-48-I"), {Click("", "Encoder")}, "EncoderDialog",
                     Serial("KOB2321", "Q1")},
        OtherKindRow{"VelocityDialog", Serial("ZQ5-48-I"), ModeSteps("VelocityMode"), "VelocityDialog",
                     Serial("KOB2321", "Q1")},
        OtherKindRow{"KWLdialog", Serial("ZQ2-24-Z"), ModeSteps("Z_KWLmode"), "KWLdialog", Serial("KOB2321", "Q1")},
        OtherKindRow{"ModbusDialog", Identified(Serial("ZQ2-24-Z"), Fw106D), ModeSteps("ModbusMode"), "ModbusDialog",
                     Serial("KOB2321", "Q1")}),
    [](const ::testing::TestParamInfo<OtherKindRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq::test
