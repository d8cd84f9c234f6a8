// Every command that takes the records (Download, File > Save and Save As,
// Print, the source of a copy between configurations) takes what the open
// record windows hold as their OK would store it, and nothing from a window
// opened only to look: such a window adds nothing, not even its mode, and
// stays open. Where an OK refuses a value the command does nothing, and the
// window says why.
#include <QApplication>
#include <QFile>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/ConfigFile.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/records_rig.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

const char* const kSpeedWindow = "VelocityDialog";

QString SavedNote(const QString& path) { return QStringLiteral("Data saved to file: ") + path; }

class TakenWindowChanges : public RecordsRig {
 protected:
  // 9.75 typed in configuration 0's Velocity window, no OK, then
  // configuration 5 selected: the window stays on 0, holding the speed.
  void SpeedTypedOnZeroThenFiveSelected() {
    Do(Chain({ModeSteps("VelocityMode"), {Type(kSpeedWindow, "txtSpeed", "9.75")}}));
    if (HasFatalFailure()) return;
    SelectConfig(5);
    if (HasFatalFailure()) return;
    QApplication::processEvents();
    ASSERT_EQ(BoxText(kSpeedWindow, "txtSpeed"), QStringLiteral("9.75"));
    ASSERT_NE(run->state().doc.Configs[0].Speed, 9.75);
  }
  // The records a file holds, read over `under` (what the file leaves out stays as there).
  static cfgfile::Records FileRecords(const QString& path, const cfgfile::Records& under) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    try {
      return cfgfile::ReadConfigFile(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), under)
          .configs;
    } catch (const cfgfile::FileFailure& f) {
      ADD_FAILURE() << f.Description();
      return under;
    }
  }
  // File > Exit, Cancel on a question: whether it asked.
  bool ExitAsks() {
    prompt.Clear();
    prompt.Push(PromptAnswer::Cancel);
    ClickMenuEntry(run->ui().MenuFile, run->ui().MenuExit);
    QApplication::processEvents();
    const bool asked = prompt.Texts() == QStringList{kQuitQuestion};
    EXPECT_TRUE(asked || prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
    prompt.Clear();
    return asked;
  }
};

// ---- a changed window: every command takes it ----------------------------------------

struct ChangedWindow {
  const char* name;
  const char* form;
  std::vector<Step> change;  // opens the window and changes a setting, no OK
  std::function<bool(const DriveConfig&)> holds;
  const char* printed;  // in the report once taken
};

enum class Command { Save, SaveAs, Print, Download };

struct TakeRow {
  ChangedWindow window;
  Command command;
};

std::string TakingCommandName(Command c) {
  static const char* const kCommands[] = {"Save", "SaveAs", "Print", "Download"};
  return kCommands[static_cast<int>(c)];
}

void PrintTo(Command c, std::ostream* os) { *os << TakingCommandName(c); }

std::string TakeRowName(const TakeRow& row) { return std::string(row.window.name) + TakingCommandName(row.command); }

void PrintTo(const TakeRow& row, std::ostream* os) { *os << TakeRowName(row); }

std::vector<TakeRow> TakeRows() {
  const std::vector<ChangedWindow> windows = {
      {"Velocity", kSpeedWindow, Chain({ModeSteps("VelocityMode"), {Type(kSpeedWindow, "txtSpeed", "7.25")}}),
       [](const DriveConfig& c) { return c.Speed == 7.25; }, "Speed = 7.25"},
      {"IO", "IOdialog", {Click("", "IO"), Type("IOdialog", "txtMaxAccel", "777")},
       [](const DriveConfig& c) { return c.QuickDecel == 777; }, "Max accel rate: 777"},
      {"KWL", "KWLdialog", Chain({ModeSteps("Z_KWLmode"), {Click("KWLdialog", "RSchar_20")}}),
       [](const DriveConfig& c) { return c.RS485Address == "5" && c.OpMode == OpModeCode::KwlMode; },
       "RS-485 address = 5"},
  };
  std::vector<TakeRow> rows;
  for (const ChangedWindow& w : windows)
    for (Command c : {Command::Save, Command::SaveAs, Command::Print, Command::Download}) rows.push_back({w, c});
  return rows;
}

class TakesTheChange : public TakenWindowChanges, public ::testing::WithParamInterface<TakeRow> {};

TEST_P(TakesTheChange, TheResultCarriesIt) {
  const ChangedWindow& window = GetParam().window;
  const Command command = GetParam().command;
  AppRun& r = StartSerial();
  SelectDrive(r, Serial("ZQ5-48-Z"));
  const QString path = dir.filePath(QStringLiteral("job.zq"));
  if (command == Command::Save) {
    // A file name known: Save writes onto it.
    SaveAs(r, path);
    if (HasFatalFailure()) return;
  }
  r.state().doc.DataChanged = false;
  Do(window.change);
  if (HasFatalFailure()) return;
  ASSERT_NE(Shown(window.form), nullptr);
  const cfgfile::Records before = r.state().doc.Configs;
  ASSERT_FALSE(window.holds(before[0]));
  prompt.Clear();

  switch (command) {
    case Command::Save:
    case Command::SaveAs: {
      const QStringList said = command == Command::Save ? Save(r) : SaveAsOnto(r, path);
      EXPECT_EQ(said, command == Command::Save ? QStringList{SavedNote(path)} : QStringList());
      EXPECT_TRUE(window.holds(FileRecords(path, before)[0])) << "the file holds what the window showed";
      break;
    }
    case Command::Print: {
      const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
      EXPECT_EQ(PrintReport(r, pdf), QStringList());
      const QStringList lines = PdfLines(pdf);
      EXPECT_FALSE(lines.filter(QString::fromLatin1(window.printed)).isEmpty()) << lines.join("\n").toStdString();
      break;
    }
    case Command::Download: {
      QStringList said;
      const QByteArray sent = Download(r, &said);
      EXPECT_EQ(said, QStringList{QString::fromLatin1(kSerialDownloadNote)});
      EXPECT_EQ(sent.toHex(' ').toStdString(), RecordImage(r.state(), r.state().doc.Configs[0]).toHex(' ').toStdString());
      break;
    }
  }
  EXPECT_TRUE(window.holds(r.state().doc.Configs[0])) << "stored as its OK stores it";
  EXPECT_EQ(Shown(window.form), nullptr) << "its OK closes it";
  // Saved or downloaded: nothing left to ask about. Printed: the change is stored, not saved.
  EXPECT_EQ(ExitAsks(), command == Command::Print);
}

INSTANTIATE_TEST_SUITE_P(Program, TakesTheChange, ::testing::ValuesIn(TakeRows()),
                         [](const ::testing::TestParamInfo<TakeRow>& info) { return TakeRowName(info.param); });

// A window kept on another configuration than the one selected: Save As
// writes all 16 records, that window's change with them.
TEST_F(TakenWindowChanges, SaveAsTakesAWindowKeptOnAnotherConfiguration) {
  AppRun& r = StartOn(Serial("ZQ5-48-Z"));
  SpeedTypedOnZeroThenFiveSelected();
  if (HasFatalFailure()) return;
  const cfgfile::Records before = r.state().doc.Configs;

  const QString path = dir.filePath(QStringLiteral("sixteen.zq"));
  EXPECT_EQ(SaveAsOnto(r, path), QStringList());
  const cfgfile::Records saved = FileRecords(path, before);
  EXPECT_EQ(saved[0].Speed, 9.75);
  EXPECT_EQ(saved[5].Speed, before[5].Speed);
  EXPECT_EQ(r.state().doc.Configs[0].Speed, 9.75);
  EXPECT_EQ(r.state().doc.CurrentConfigIndex, 5);
  EXPECT_EQ(Shown(kSpeedWindow), nullptr);
  EXPECT_FALSE(ExitAsks());
}

// ---- a window opened only to look adds nothing -----------------------------------------

struct LookRow {
  const char* name;
  const char* modeButton;  // on the Motion menu
  const char* form;
  bool typedSpeed;  // 7.25 typed in the Velocity window left open beside it
  bool save;        // File > Save As, else Download
};

void PrintTo(const LookRow& row, std::ostream* os) { *os << row.name; }

class LookOnly : public TakenWindowChanges, public ::testing::WithParamInterface<LookRow> {};

TEST_P(LookOnly, TheRecordsModeStaysAndTheWindowStaysOpen) {
  const LookRow& row = GetParam();
  AppRun& r = StartSerial();
  SelectDrive(r, Serial("ZQ5-48-Z"));
  // Velocity mode stored and downloaded.
  Do(Chain({ModeSteps("VelocityMode"), {Click(kSpeedWindow, "OK")}}));
  if (HasFatalFailure()) return;
  QStringList said;
  ASSERT_FALSE(Download(r, &said).isEmpty()) << said.join(" | ").toStdString();
  if (row.typedSpeed) Do(Chain({ModeSteps("VelocityMode"), {Type(kSpeedWindow, "txtSpeed", "7.25")}}));
  Do(ModeSteps(row.modeButton));
  if (HasFatalFailure()) return;
  ASSERT_NE(Shown(row.form), nullptr);
  const DriveConfig before = r.state().doc.Configs[0];
  ASSERT_NE(before.Speed, 7.25);

  DriveConfig stored;
  if (row.save) {
    const QString path = dir.filePath(QStringLiteral("looked.zq"));
    EXPECT_EQ(SaveAsOnto(r, path), QStringList());
    stored = FileRecords(path, r.state().doc.Configs)[0];
  } else {
    const QByteArray sent = Download(r, &said);
    EXPECT_EQ(said, QStringList{QString::fromLatin1(kSerialDownloadNote)});
    stored = r.state().doc.Configs[0];
    EXPECT_EQ(sent.toHex(' ').toStdString(), RecordImage(r.state(), stored).toHex(' ').toStdString());
  }
  EXPECT_EQ(r.state().doc.Configs[0].CommandMode, before.CommandMode);
  EXPECT_EQ(stored.OpMode, before.OpMode);
  EXPECT_EQ(stored.CommandMode, before.CommandMode);
  EXPECT_EQ(stored.ControlClass, before.ControlClass);
  EXPECT_EQ(stored.Speed, row.typedSpeed ? 7.25 : before.Speed);
  EXPECT_NE(Shown(row.form), nullptr) << "the window looked at stays open";
  EXPECT_EQ(Shown(kSpeedWindow), nullptr);
  EXPECT_FALSE(ExitAsks());
}

INSTANTIATE_TEST_SUITE_P(Program, LookOnly,
                         ::testing::Values(LookRow{"KWLDownload", "Z_KWLmode", "KWLdialog", false, false},
                                           LookRow{"KWLSave", "Z_KWLmode", "KWLdialog", false, true},
                                           LookRow{"KWLBesideATypedSpeedDownload", "Z_KWLmode", "KWLdialog", true, false},
                                           LookRow{"KWLBesideATypedSpeedSave", "Z_KWLmode", "KWLdialog", true, true},
                                           LookRow{"PulseDirDownload", "PulseDirMode", "PulseDirDialog", false, false},
                                           LookRow{"PulseDirSave", "PulseDirMode", "PulseDirDialog", false, true},
                                           LookRow{"PulseDirBesideATypedSpeedDownload", "PulseDirMode",
                                                   "PulseDirDialog", true, false}),
                         [](const ::testing::TestParamInfo<LookRow>& info) { return std::string(info.param.name); });

// ---- an OK that refuses a value: the command does nothing ------------------------------

class RefusedOk : public TakenWindowChanges, public ::testing::WithParamInterface<Command> {};

TEST_P(RefusedOk, NothingIsWrittenAndTheWindowSaysWhy) {
  const Command command = GetParam();
  AppRun& r = StartSerial();
  SelectDrive(r, Serial("ZQ5-48-Z"));
  const QString path = dir.filePath(QStringLiteral("job.zq"));
  QByteArray file;
  if (command == Command::Save) {
    file = SaveAs(r, path);
    if (HasFatalFailure()) return;
  }
  // A custom motor whose name neither the file nor the drive can carry.
  Do({Click("", "Motor"), Click("MotorDialog", "optCustom"), Click("MotorDialog", "DefineNewMotor"),
      Type("EditMotor", "txtMotorName", "Mot\u00f6r")});
  if (HasFatalFailure()) return;
  ASSERT_EQ(prompt.Texts().size(), 1);
  const QString refusal = prompt.Texts().first();
  prompt.Clear();
  const cfgfile::Records records = r.state().doc.Configs;
  const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
  const QString other = dir.filePath(QStringLiteral("other.zq"));

  QStringList said;
  switch (command) {
    case Command::Save:
      said = Save(r);
      break;
    case Command::SaveAs:
      said = SaveAsOnto(r, other);
      break;
    case Command::Print:
      said = PrintReport(r, pdf);
      break;
    case Command::Download:
      break;
  }
  EXPECT_EQ(said, QStringList{refusal});
  EXPECT_FALSE(QFile::exists(other));
  EXPECT_FALSE(QFile::exists(pdf));
  if (command == Command::Save) {
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), file);
  }
  EXPECT_NE(Shown("EditMotor"), nullptr);
  EXPECT_NE(Shown("MotorDialog"), nullptr);
  EXPECT_EQ(BoxText("EditMotor", "txtMotorName"), QString::fromUtf8("Mot\u00f6r"));
  EXPECT_TRUE(SameRecords(records, r.state().doc.Configs));
}

INSTANTIATE_TEST_SUITE_P(Program, RefusedOk, ::testing::Values(Command::Save, Command::SaveAs, Command::Print),
                         [](const ::testing::TestParamInfo<Command>& info) { return TakingCommandName(info.param); });

// ---- the Download takes only the configuration it sends --------------------------------

// Configuration 0's Velocity window holds a typed speed and is kept open
// while configuration 5 is selected and downloaded: the speed is neither
// stored nor sent, and its window still holds it.
TEST_F(TakenWindowChanges, ADownloadLeavesAWindowOnAnotherConfiguration) {
  AppRun& r = StartOn(Serial("ZQ5-48-Z"), true);
  SpeedTypedOnZeroThenFiveSelected();
  if (HasFatalFailure()) return;
  const cfgfile::Records before = r.state().doc.Configs;

  QStringList said;
  const QByteArray sent = Download(r, &said);
  EXPECT_EQ(said, QStringList{QString::fromLatin1(kSerialDownloadNote)});
  EXPECT_EQ(sent.toHex(' ').toStdString(), RecordImage(r.state(), before[5]).toHex(' ').toStdString());
  EXPECT_TRUE(SameRecords(before, r.state().doc.Configs));
  EXPECT_NE(r.state().doc.Configs[0].Speed, 9.75);
  EXPECT_NE(Shown(kSpeedWindow), nullptr);
  EXPECT_EQ(BoxText(kSpeedWindow, "txtSpeed"), QStringLiteral("9.75"));
  EXPECT_TRUE(ExitAsks()) << "the window still holds its change";
}

}  // namespace
}  // namespace zq::test
