// Each record's motor as the user finds it in the motor windows, and what an
// untouched OK, a Save and a Download make of it.
//
// A set of 16 records the program started carries a whole motor in every
// record: configuration 3 of a file it saved shows, stores, saves and sends
// the motor a fresh pick gives configuration 0. A record that holds no
// catalogue motor (an older file's) is shown with none, and nothing puts
// another motor's name or values into it. Smoothing set in the integrated
// motor's Advance window is stored by that motor window's OK and dropped by
// every way of cancelling it.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/ConfigButton.h"
#include "common/Wait.h"
#include "common/FormRegistry.h"
#include "files/ConfigFile.h"
#include "model/ConfigDefaults.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/user_look.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

const char* const kWholeMotorForm = "MotorDialog";
const char* const kWholeKobForm = "KOBMotorDialog";
const char* const kWholeAdvanceForm = "MotorAdvanceDialogKBO23";
constexpr int kWholeZq5Model = 25;  // ZQ5-48-Z, as the simulated drive names itself

// What the Motor window shows of a record, and what its untouched OK, a Save
// and a Download make of that record.
struct WholeLook {
  std::map<std::string, std::string> window;
  DriveConfig before;  // the record as the window opened on it
  DriveConfig after;   // after OK
  QStringList summary;
  QByteArray sent;
};

class RecordMotor : public ProgramRig {
 protected:
  QWidget* Main() { return &run->form(); }
  Ui::MainForm& ui() { return run->ui(); }
  static QWidget* Form(const char* name) { return FormRegistry::instance().Loaded(QString::fromLatin1(name)); }

  AppRun& StartOnZq5() {
    serialDrive.id.model = kWholeZq5Model;
    AppRun& r = StartSerial();
    r.state().fw.Fw107A = true;  // as the download's identification finds it: the direction box shows
    PerformAll(Main(), QString(), {Choose("", "ModelList", "ZQ5-48-Z")});
    r.state().InertiaSet = true;  // no question about the load inertia before a download
    prompt.Clear();
    return r;
  }

  // Motor, OK untouched, then a Download of the record.
  WholeLook LookThroughMotorWindow() {
    WholeLook look;
    PerformAll(Main(), QString(), {Click("", "Motor")});
    if (HasFatalFailure()) return look;
    QWidget* window = Form(kWholeMotorForm);
    if (!window || !window->isVisible()) {
      ADD_FAILURE() << "the Motor window did not open";
      return look;
    }
    look.window = NamedControlsOf(window);
    look.before = run->state().doc.Current();
    PerformAll(Main(), QString(), {Click(kWholeMotorForm, "OK")});
    look.after = run->state().doc.Current();
    look.summary = SummaryCells(ui().Summary);
    look.sent = Download();
    return look;
  }

  QByteArray Download() {
    prompt.Clear();
    ActivateWindowOf(Main());
    Click(ui().Download);
    QApplication::processEvents();
    const QByteArray sent = serialDrive.LastDownload();
    EXPECT_FALSE(sent.isEmpty()) << prompt.Texts().join(" | ").toStdString();
    prompt.Clear();
    return sent;
  }

  QByteArray SaveAs(const QString& path) {
    prompt.Clear();
    prompt.PushText(path);
    ActivateWindowOf(Main());
    ui().MenuSaveAs->trigger();
    QApplication::processEvents();
    QFile saved(path);
    EXPECT_TRUE(saved.open(QIODevice::ReadOnly)) << prompt.Texts().join(" | ").toStdString();
    prompt.Clear();
    return saved.readAll();
  }

  void Open(const QString& path) {
    prompt.Clear();
    prompt.fallback.answer = PromptAnswer::Ok;  // the question about unsaved records
    prompt.PushText(path);
    ActivateWindowOf(Main());
    ui().MenuOpen->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui().ModelList->currentText(), "ZQ5-48-Z") << prompt.Texts().join(" | ").toStdString();
    prompt.Clear();
  }

  void ChooseConfiguration(int k) {
    ActivateWindowOf(Main());
    QTest::mouseClick(run->form().configButton(k), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(run->state().doc.CurrentConfigIndex, k);
  }
};

TEST_F(RecordMotor, ConfigurationThreeOfASavedSixteenConfigurationFileHasTheMotorOfAFreshPick) {
  StartOnZq5();
  const WholeLook fresh = LookThroughMotorWindow();
  if (HasFatalFailure()) return;
  ASSERT_FALSE(fresh.after.Motor.PartNoX.empty());

  // Saved, its 16-configuration line set, opened again.
  const QString path = dir.filePath(QStringLiteral("sixteen.zq"));
  QByteArray file = SaveAs(path);
  ASSERT_NO_FATAL_FAILURE(WriteAsSixteenConfigurations(path, file));
  Open(path);
  ChooseConfiguration(3);
  if (HasFatalFailure()) return;

  const WholeLook third = LookThroughMotorWindow();
  if (HasFatalFailure()) return;
  EXPECT_EQ(third.window, fresh.window);
  EXPECT_EQ(third.summary, fresh.summary);
  // The untouched OK marks the record configured and changes nothing else.
  DriveConfig kept = third.before;
  kept.Unconfigured = false;
  EXPECT_TRUE(SameRecord(kept, third.after));
  DriveConfig freshMotor = third.after;
  freshMotor.Motor = fresh.after.Motor;
  EXPECT_TRUE(SameRecord(freshMotor, third.after));
  EXPECT_EQ(third.sent.toHex(' ').toStdString(), fresh.sent.toHex(' ').toStdString());

  // Saved again: configuration 3's lines are those of the fresh configuration 0 but its name.
  const QByteArray again = SaveAs(dir.filePath(QStringLiteral("again.zq")));
  const QList<QByteArray> freshLines = SavedRecordLines(file, 0), thirdLines = SavedRecordLines(again, 3);
  ASSERT_GT(freshLines.size(), 20);
  ASSERT_EQ(thirdLines.size(), freshLines.size());
  for (qsizetype line = 0; line < freshLines.size(); ++line)
    EXPECT_EQ(thirdLines[line].toStdString(), freshLines[line].toStdString()) << "line " << line + 1 << " of the record";
}

TEST_F(RecordMotor, ARecordWithoutACatalogueMotorShowsNoneAndItsUntouchedOkKeepsIt) {
  AppRun& r = StartOnZq5();
  // An older file: record 0 holds the motor a pick gives, the others none.
  AppState st = r.state();
  for (int i = 0; i < kConfigCount; ++i) {
    DriveConfig& c = st.doc.Configs[static_cast<size_t>(i)];
    c.Unconfigured = false;
    if (i != 0) c.Motor = MotorParams{};
  }
  st.doc.Configs[3].RunCurrent = 1.37;
  cfgfile::SaveHeader h;
  h.version = r.state().VersionString;
  h.modelIndex = ui().ModelList->currentIndex();
  h.multipleConfigs = true;
  const std::string bytes = cfgfile::WriteConfigFile(h, st.doc.Configs);
  const QString path = dir.filePath(QStringLiteral("older.zq"));
  {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  Open(path);
  // Configuration 0's motor shown first: nothing of it stays for configuration 3.
  PerformAll(Main(), QString(), {Click("", "Motor"), Click(kWholeMotorForm, "Cancel")});
  if (HasFatalFailure()) return;
  ChooseConfiguration(3);
  if (HasFatalFailure()) return;
  const DriveConfig before = r.state().doc.Current();
  ASSERT_TRUE(before.Motor.PartNoX.empty());

  const WholeLook third = LookThroughMotorWindow();
  if (HasFatalFailure()) return;
  EXPECT_EQ(third.window.at("MotorList"), " | (none)");  // no entry chosen, no motor's name
  for (const char* label : {"lblRatedCurrent", "lblRatedTorque", "lblTorqueUnit", "lblRotorInertia", "RotorInertiaUnit",
                            "lblSmoothingGain", "lblSmoothingPhase", "lblDeg", "lblrps", "Connection"})
    EXPECT_EQ(third.window.at(label), "") << label;
  EXPECT_EQ(third.window.at("txtDriveCurrent"), "1.37");
  EXPECT_TRUE(SameRecord(before, third.after));
  EXPECT_EQ(third.sent.toHex(' ').toStdString(), RecordImage(r.state(), before).toHex(' ').toStdString());

  // The drive's record uploaded into configuration 0: no name of the motor it held stays.
  ChooseConfiguration(0);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(r.state().doc.Current().Motor.PartNoX.empty());
  serialDrive.id.image = third.sent;
  prompt.Clear();
  ActivateWindowOf(Main());
  Click(ui().Upload);
  WaitUntil([&] { return r.state().doc.Current().RunCurrent == 1.37; }, 5000);
  ASSERT_DOUBLE_EQ(r.state().doc.Current().RunCurrent, 1.37) << prompt.Texts().join(" | ").toStdString();
  const MotorParams& uploaded = r.state().doc.Current().Motor;
  EXPECT_EQ(uploaded.PartNoX, "");
  EXPECT_EQ(uploaded.partNo, "");
  EXPECT_EQ(uploaded.Connection, "");
  ChooseConfiguration(3);
  if (HasFatalFailure()) return;
  // Saved: configuration 3 keeps its motor's line as the file had it (no name,
  // no values), and the upload left configuration 0 a motor without a name.
  auto motorLine = [](const QByteArray& file, int record) {
    for (const QByteArray& line : SavedRecordLines(file, record))
      if (line.startsWith("\"\",")) return line.toStdString();
    return std::string("(none)");
  };
  const std::string wasInFile = motorLine(QByteArray::fromStdString(bytes), 3);
  ASSERT_NE(wasInFile, "(none)");
  const QByteArray saved = SaveAs(dir.filePath(QStringLiteral("older-again.zq")));
  EXPECT_EQ(motorLine(saved, 3), wasInFile);
  EXPECT_NE(motorLine(saved, 0), "(none)");
}

// Smoothing set in the Advance window and the ways the integrated motor window is left.
struct AdvanceExit {
  const char* name;
  std::function<void(QWidget* motorWindow)> leave;
  bool stored;
};

void PrintTo(const AdvanceExit& e, std::ostream* os) { *os << e.name; }

class AdvanceSmoothing : public RecordMotor, public ::testing::WithParamInterface<AdvanceExit> {};

TEST_P(AdvanceSmoothing, TheMotorWindowsOkStoresItAndEveryCancelDropsIt) {
  const AdvanceExit& exit = GetParam();
  AppRun& r = StartSerial();
  PerformAll(Main(), QString(), {Choose("", "ModelList", "KOB2311"), Choose("", "SubModelList", "00")});
  if (HasFatalFailure()) return;
  serialDrive.id.model = static_cast<uint8_t>(r.state().sel.ModelNumber);
  serialDrive.id.subModel = r.state().sel.SubModelID;
  r.state().InertiaSet = true;
  r.state().doc.DataChanged = false;
  prompt.Clear();
  const DriveConfig before = r.state().doc.Current();
  ASSERT_NE(before.Motor.HarmonicGain, 2500);

  PerformAll(Main(), QString(),
             {Click("", "Motor"), Click(kWholeKobForm, "Advance"), Type(kWholeAdvanceForm, "Gain", "2500"),
              Type(kWholeAdvanceForm, "Phase", "-17"), Click(kWholeAdvanceForm, "OK")});
  if (HasFatalFailure()) return;
  QWidget* window = Form(kWholeKobForm);
  ASSERT_TRUE(window && window->isVisible());
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblSmoothingGain"))->text(), "2500");
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblSmoothingPhase"))->text(), "-17");
  exit.leave(window);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(window->isVisible());

  DriveConfig expected = before;
  if (exit.stored) {
    expected.Motor.HarmonicGain = 2500;
    expected.Motor.Harmonicphase = -17;
  }
  EXPECT_TRUE(SameRecord(expected, r.state().doc.Current()));
  EXPECT_EQ(r.state().doc.DataChanged, exit.stored);
  const QByteArray sent = Download();
  EXPECT_EQ(sent.toHex(' ').toStdString(), RecordImage(r.state(), expected).toHex(' ').toStdString());

  // Opened again: the window and its Advance window show what the record holds.
  PerformAll(Main(), QString(), {Click("", "Motor"), Click(kWholeKobForm, "Advance")});
  if (HasFatalFailure()) return;
  const QString gain = QString::number(expected.Motor.HarmonicGain);
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblSmoothingGain"))->text(), gain);
  EXPECT_EQ(Form(kWholeAdvanceForm)->findChild<QLineEdit*>(QStringLiteral("Gain"))->text(), gain);
}

INSTANTIATE_TEST_SUITE_P(
    MotorWindowExits, AdvanceSmoothing,
    ::testing::Values(
        AdvanceExit{"Ok", [](QWidget*) { PerformAll(nullptr, QString(), {Click(kWholeKobForm, "OK")}); }, true},
        AdvanceExit{"Cancel", [](QWidget*) { PerformAll(nullptr, QString(), {Click(kWholeKobForm, "Cancel")}); },
                    false},
        AdvanceExit{"Esc",
                    [](QWidget* w) {
                      ActivateWindowOf(w);
                      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
                      QApplication::processEvents();
                    },
                    false},
        AdvanceExit{"CloseBox",
                    [](QWidget* w) {
                      w->close();
                      QApplication::processEvents();
                    },
                    false}),
    [](const ::testing::TestParamInfo<AdvanceExit>& info) { return std::string(info.param.name); });

// Configuration 3 of a 16-configuration file the program saved: every record
// window the drive offers, opened and closed with OK untouched, leaves the
// record as the file brought it (but the mark that it was configured, and
// for a control-mode window the mode it stands for), and the file saved
// again carries the same record. The file's configuration 3 starts as
// configuration 0 (but its name).
struct SixteenRow {
  const char* name;
  Drive drive;
  std::vector<std::pair<std::vector<Step>, const char*>> forms;  // how each opens, its name
};

void PrintTo(const SixteenRow& row, std::ostream* os) { *os << row.name; }

class SixteenUntouched : public RecordMotor, public ::testing::WithParamInterface<SixteenRow> {};

TEST_P(SixteenUntouched, EveryWindowsOkKeepsConfigurationThree) {
  const SixteenRow& row = GetParam();
  AppRun& r = StartSerial(false);
  SelectDrive(r, row.drive);
  ASSERT_FALSE(HasFatalFailure());
  const QString model = ui().ModelList->currentText();
  const QString path = dir.filePath(QStringLiteral("sixteen.zq"));
  ASSERT_NO_FATAL_FAILURE(WriteAsSixteenConfigurations(path, SaveAs(path)));
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;
  prompt.PushText(path);
  ActivateWindowOf(Main());
  ui().MenuOpen->trigger();
  QApplication::processEvents();
  ASSERT_EQ(ui().ModelList->currentText(), model) << prompt.Texts().join(" | ").toStdString();
  prompt.Clear();
  ChooseConfiguration(3);
  ASSERT_FALSE(HasFatalFailure());
  const auto opened = r.state().doc.Configs;
  {
    DriveConfig first = opened[0];
    first.ConfigName = opened[3].ConfigName;
    EXPECT_TRUE(SameRecord(first, opened[3])) << "configuration 3 starts as configuration 0";
  }
  const QByteArray before = SaveAs(dir.filePath(QStringLiteral("before.zq")));

  for (const auto& [open, name] : row.forms) {
    SCOPED_TRACE(name);
    PerformAll(Main(), QString(), open);
    ASSERT_FALSE(HasFatalFailure());
    QWidget* form = Form(name);
    ASSERT_TRUE(form && form->isVisible());
    PerformAll(Main(), QString(), {Click(name, "OK")});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(form->isVisible());
    NoPrompts("untouched OK");
    auto expected = opened;
    expected[3].Unconfigured = false;
    if (open.size() > 1 && open[0].control == "Motion") {
      const DriveConfig& now = r.state().doc.Configs[3];
      expected[3].OpMode = now.OpMode;
      expected[3].ControlClass = now.ControlClass;
      expected[3].CommandMode = now.CommandMode;
      // A velocity window without a range list stores its fixed range.
      if (now.AnalogRange == AnalogRangeCode::Unipolar5V) expected[3].AnalogRange = now.AnalogRange;
    }
    EXPECT_TRUE(SameRecords(expected, r.state().doc.Configs));
  }
  // The mode as the record had it, then saved: the file's record is as it was.
  {
    DriveConfig& third = r.state().doc.Configs[3];
    third.OpMode = opened[3].OpMode;
    third.ControlClass = opened[3].ControlClass;
    third.CommandMode = opened[3].CommandMode;
    third.AnalogRange = opened[3].AnalogRange;
  }
  const QByteArray after = SaveAs(dir.filePath(QStringLiteral("after.zq")));
  const QList<QByteArray> was = SavedRecordLines(before, 3), is = SavedRecordLines(after, 3);
  ASSERT_EQ(was.size(), is.size());
  for (qsizetype line = 0; line < was.size(); ++line)
    if (was[line] != is[line]) ADD_FAILURE() << "line " << line + 1 << ": " << was[line].toStdString() << " -> " << is[line].toStdString();
}

std::vector<Step> ModeButton(const char* button) { return {Click("", "Motion"), Click("MotionMenu", button)}; }

INSTANTIATE_TEST_SUITE_P(
    Program, SixteenUntouched,
    ::testing::Values(
        SixteenRow{"Zq5",
                   Serial("ZQ5-48-Z"),
                   {{{Click("", "Motor")}, "MotorDialog"},
                    {{Click("", "Encoder")}, "EncoderDialog"},
                    {{Click("", "IO")}, "IOdialog"},
                    {ModeButton("VelocityMode"), "VelocityDialog"},
                    {ModeButton("PulseDirMode"), "PulseDirDialog"},
                    {ModeButton("Z_KWLmode"), "KWLdialog"}}},
        SixteenRow{"Kob2311",
                   Serial("KOB2311", "00"),
                   {{{Click("", "Motor")}, "KOBMotorDialog"},
                    {{Click("", "Motor"), Click("KOBMotorDialog", "Advance")}, "MotorAdvanceDialogKBO23"},
                    {ModeButton("VelocityMode"), "VelocityDialogKOB"},
                    {ModeButton("PulseDirMode"), "PulseDirDialogDD"},
                    {ModeButton("KWLmode"), "KWLdialogKOB"}}}),
    [](const ::testing::TestParamInfo<SixteenRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq::test
