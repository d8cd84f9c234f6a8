// A change the user made in an open record window and no OK stored is an
// unsaved change like any other: a model picked in the list, File > Open and
// an Upload ask first, and Enter keeps the window's change and the drive. A
// command that takes the records takes it too: a Download stores and sends
// what the open windows on its record hold, and sends nothing when a
// window's OK refuses a value; a copy between configurations copies what the
// windows on its source hold.
#include <QApplication>
#include <QComboBox>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/ModelSelection.h"
#include "common/FormRegistry.h"
#include "files/ConfigFile.h"
#include "files/FileCommands.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/records_rig.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

const char* const kVelocity = "VelocityDialog";
const QString kUploadQuestion = QStringLiteral(
    "You have made changes without Saving or Downloading.  Do you really want to upload and replace your program?");

class UnsavedWindows : public RecordsRig {};

// ---- the questions -------------------------------------------------------------------

enum class Replace { ModelPick, FileOpen, Upload };

struct AskRow {
  const char* name;
  Replace how;
  bool typed;  // a speed typed in the open Velocity window, no OK
};

void PrintTo(const AskRow& row, std::ostream* os) { *os << row.name; }

class AskFirst : public UnsavedWindows, public ::testing::WithParamInterface<AskRow> {};

TEST_P(AskFirst, AWindowsChangeIsAskedAboutAndEnterKeepsIt) {
  const AskRow& row = GetParam();
  AppRun& r = StartSerial();
  Ui::MainForm& ui = r.ui();
  // A file of another model, saved; then the user's own model.
  SelectDrive(r, Serial("ZQ2-24-Z"));
  const QString path = dir.filePath(QStringLiteral("other.zq"));
  SaveAs(r, path);
  if (HasFatalFailure()) return;
  PickInList(ui.ModelList, QStringLiteral("ZQ5-48-Z"));
  if (HasFatalFailure()) return;
  NoPrompts("picking the model, nothing changed");
  ASSERT_FALSE(r.state().doc.DataChanged);
  Do(ModeSteps("VelocityMode"));
  if (row.typed) Do({Type(kVelocity, "txtSpeed", "7.77")});
  if (HasFatalFailure()) return;
  const cfgfile::Records records = r.state().doc.Configs;
  const DriveSelection sel = r.state().sel;
  prompt.Clear();
  serialDrive.ClearLog();

  QString question;
  if (row.typed) prompt.PushEnter();
  switch (row.how) {
    case Replace::ModelPick:
      question = ModelSelection::ResetQuestion();
      PickInList(ui.ModelList, QStringLiteral("ZQ2-24-Z"));
      break;
    case Replace::FileOpen:
      question = FileCommands::OpenQuestion();
      if (!row.typed) prompt.PushText(path);
      ClickMenuEntry(ui.MenuFile, ui.MenuOpen);
      break;
    case Replace::Upload:
      question = kUploadQuestion;
      ActivateWindowOf(Main());
      Click(ui.Upload);
      break;
  }
  QApplication::processEvents();
  if (HasFatalFailure()) return;

  if (row.typed) {
    ASSERT_EQ(prompt.Texts(), QStringList{question});
    EXPECT_EQ(prompt.Requests().front().defaultAnswer, PromptAnswer::Cancel);
    // Kept: the window's value, the records, the drive chosen; nothing went to the drive.
    EXPECT_EQ(ui.ModelList->currentText(), QStringLiteral("ZQ5-48-Z"));
    EXPECT_TRUE(r.state().sel == sel);
    EXPECT_TRUE(SameRecords(records, r.state().doc.Configs));
    EXPECT_EQ(BoxText(kVelocity, "txtSpeed"), QStringLiteral("7.77"));
    EXPECT_TRUE(serialDrive.Commands().isEmpty());
    EXPECT_TRUE(CloseAsks());
  } else {
    // Nothing to lose: no question, the other model taken.
    for (const QString& t : prompt.Texts()) EXPECT_NE(t, question);
    EXPECT_EQ(ui.ModelList->currentText(), QStringLiteral("ZQ2-24-Z"));
  }
}

INSTANTIATE_TEST_SUITE_P(Program, AskFirst,
                         ::testing::Values(AskRow{"ModelPickTyped", Replace::ModelPick, true},
                                           AskRow{"ModelPickUntouched", Replace::ModelPick, false},
                                           AskRow{"FileOpenTyped", Replace::FileOpen, true},
                                           AskRow{"FileOpenUntouched", Replace::FileOpen, false},
                                           AskRow{"UploadTyped", Replace::Upload, true}),
                         [](const ::testing::TestParamInfo<AskRow>& info) { return std::string(info.param.name); });

// OK on the model pick's question goes ahead with the pick.
TEST_F(UnsavedWindows, OkOnTheModelPicksQuestionTakesTheModel) {
  AppRun& r = StartSerial();
  SelectDrive(r, Serial("ZQ5-48-Z"));
  Do(Chain({ModeSteps("VelocityMode"), {Type(kVelocity, "txtSpeed", "7.77")}}));
  if (HasFatalFailure()) return;
  prompt.Clear();
  prompt.Push(PromptAnswer::Ok);
  PickInList(r.ui().ModelList, QStringLiteral("ZQ2-24-Z"));
  if (HasFatalFailure()) return;
  EXPECT_EQ(prompt.Texts(), QStringList{ModelSelection::ResetQuestion()});
  EXPECT_EQ(r.ui().ModelList->currentText(), QStringLiteral("ZQ2-24-Z"));
  EXPECT_EQ(r.state().sel.ModelNumber, r.ui().ModelList->currentData().toInt());
}

// A drive's greeting that selects another model asks before its reset, as
// for changed records; Enter keeps the records, the model selected and the
// window's change.
TEST_F(UnsavedWindows, AGreetingOfAnotherModelAsksFirst) {
  AppRun& r = StartSerial();
  SelectDrive(r, Serial("ZQ5-48-Z"));
  r.state().OfferUploadOnHello = false;  // only the greeting's selection and identification
  Do(Chain({ModeSteps("VelocityMode"), {Type(kVelocity, "txtSpeed", "7.77")}}));
  if (HasFatalFailure()) return;
  ASSERT_FALSE(r.state().doc.DataChanged);
  r.state().doc.Configs[3].ConfigName = "mine";  // what a reset would not keep
  const cfgfile::Records records = r.state().doc.Configs;
  serialDrive.id.model = 55;  // KOB1711, sub-model 01
  serialDrive.id.subModel = 2;
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Cancel;
  prompt.PushEnter();
  serialDrive.ClearLog();
  serialDrive.SendMessage(255, 7, 55);
  // The greeting ends with the identification's address query.
  ASSERT_TRUE(WaitUntil([&] { return serialDrive.Commands().contains("y\x92"); }, 3000));
  Settle();
  EXPECT_EQ(r.ui().ModelList->currentText(), QStringLiteral("ZQ5-48-Z"));
  EXPECT_EQ(BoxText(kVelocity, "txtSpeed"), QStringLiteral("7.77"));
  ASSERT_FALSE(prompt.Texts().isEmpty());
  EXPECT_EQ(prompt.Texts().first(), ModelSelection::ResetQuestion());
  EXPECT_EQ(prompt.Texts().count(ModelSelection::ResetQuestion()), 1);
  EXPECT_EQ(prompt.Requests().front().defaultAnswer, PromptAnswer::Cancel);
  EXPECT_EQ(r.state().doc.Configs[3].ConfigName, "mine");
}

// ---- a Download takes every open window on its record ----------------------------------

struct DownloadRow {
  const char* name;
  Drive drive;
  const char* form;
  std::vector<Step> open, change;
  // The record holds the change.
  std::function<bool(const DriveConfig&)> holds;
};

void PrintTo(const DownloadRow& row, std::ostream* os) { *os << row.name; }

std::vector<DownloadRow> DownloadRows() {
  return {
      {"IOWindow", Serial("ZQ5-48-Z"), "IOdialog", {Click("", "IO")},
       {Click("IOdialog", "optServoClosed"), Type("IOdialog", "txtMaxAccel", "777")},
       [](const DriveConfig& c) { return c.EnableInput == 2 && c.QuickDecel == 777; }},
      {"KWLWindow", Serial("ZQ5-48-Z"), "KWLdialog", ModeSteps("Z_KWLmode"), {Click("KWLdialog", "RSchar_20")},
       [](const DriveConfig& c) { return c.RS485Address == "5"; }},
      {"ModbusWindow", Identified(Serial("ZQ2-24-Z"), Fw106D), "ModbusDialog", ModeSteps("ModbusMode"),
       {Type("ModbusDialog", "txtTxDelay", "12")}, [](const DriveConfig& c) { return c.TxDelay == 12; }},
      {"NodeIdWindow", Serial("KOB2431C", "00"), "CANopenNodeIDSelect", {Click("", "Motion")},
       {Pick("CANopenNodeIDSelect", "UpperNodeID", "0x20 - 0x2F")}, [](const DriveConfig& c) { return c.NodeID == 2; }},
  };
}

class DownloadTakes : public UnsavedWindows, public ::testing::WithParamInterface<DownloadRow> {};

TEST_P(DownloadTakes, TheOpenWindowsChange) {
  const DownloadRow& row = GetParam();
  AppRun& r = StartSerial();
  SelectDrive(r, row.drive);
  // One good Download first.
  QStringList said;
  const QByteArray first = Download(r, &said);
  ASSERT_FALSE(first.isEmpty()) << said.join(" | ").toStdString();

  Do(row.open);
  Do(row.change);
  if (HasFatalFailure()) return;
  ASSERT_NE(Shown(row.form), nullptr);
  ASSERT_FALSE(row.holds(r.state().doc.Current()));

  const QByteArray sent = Download(r, &said);
  const DriveConfig& stored = r.state().doc.Current();
  EXPECT_TRUE(row.holds(stored));
  EXPECT_EQ(sent.toHex(' ').toStdString(), RecordImage(r.state(), stored).toHex(' ').toStdString());
  EXPECT_NE(sent, first);
  EXPECT_EQ(Shown(row.form), nullptr) << "its OK closes it";
  EXPECT_FALSE(CloseAsks()) << "nothing left unsaved";
}

INSTANTIATE_TEST_SUITE_P(Program, DownloadTakes, ::testing::ValuesIn(DownloadRows()),
                         [](const ::testing::TestParamInfo<DownloadRow>& info) { return std::string(info.param.name); });

// A window on the record sent whose OK refuses what it holds (a custom
// motor's name the drive cannot keep): its OK says why, and nothing goes to
// the drive; the windows stay as they were.
TEST_F(UnsavedWindows, AnOkThatRefusesAValueSendsNothing) {
  AppRun& r = StartSerial();
  SelectDrive(r, Serial("ZQ5-48-Z"));
  Do({Click("", "Motor"), Click("MotorDialog", "optCustom"), Click("MotorDialog", "DefineNewMotor"),
      Type("EditMotor", "txtMotorName", "Mot\u00f6r")});
  if (HasFatalFailure()) return;
  ASSERT_EQ(prompt.Texts().size(), 1);
  const QString refusal = prompt.Texts().first();
  const cfgfile::Records records = r.state().doc.Configs;

  QStringList said;
  const QByteArray sent = Download(r, &said);
  EXPECT_TRUE(sent.isEmpty()) << sent.toHex(' ').toStdString();
  EXPECT_EQ(said, QStringList{refusal});
  EXPECT_TRUE(serialDrive.Commands().isEmpty());
  EXPECT_NE(Shown("EditMotor"), nullptr);
  EXPECT_NE(Shown("MotorDialog"), nullptr);
  EXPECT_EQ(BoxText("EditMotor", "txtMotorName"), QString::fromUtf8("Mot\u00f6r"));
  EXPECT_TRUE(SameRecords(records, r.state().doc.Configs));
}

// ---- the copy takes its source's windows ----------------------------------------------

struct CopyRow {
  const char* name;
  bool targetConfigured;
  PromptAnswer answer;  // on the copy question
};

void PrintTo(const CopyRow& row, std::ostream* os) { *os << row.name; }

class CopyTakesTheSource : public UnsavedWindows, public ::testing::WithParamInterface<CopyRow> {};

// The copy is the source as its open window shows it: the window's change is
// stored as its OK stores it, and copied. The question's Cancel takes
// nothing: the window keeps its change.
TEST_P(CopyTakesTheSource, TheCopyCarriesTheSourcesWindow) {
  const CopyRow& row = GetParam();
  AppRun& r = StartOn(Serial("ZQ5-48-Z"));
  r.state().doc.Configs[3].Unconfigured = false;
  r.state().doc.Configs[5].Unconfigured = !row.targetConfigured;
  SelectConfig(3);
  if (HasFatalFailure()) return;
  Do(Chain({ModeSteps("VelocityMode"), {Type(kVelocity, "txtSpeed", "3.33")}}));
  if (HasFatalFailure()) return;
  prompt.Clear();
  const cfgfile::Records before = r.state().doc.Configs;
  ASSERT_NE(before[3].Speed, 3.33);

  DragConfigButton(3, 5, row.answer);
  if (HasFatalFailure()) return;
  QApplication::processEvents();
  if (row.targetConfigured) {
    ASSERT_EQ(prompt.Texts(), QStringList{CopyQuestion(3, 5)});
    EXPECT_EQ(prompt.Requests().front().defaultAnswer, PromptAnswer::Cancel);
  } else {
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Configuration 3 copied to configuration 5.")});
  }
  if (row.answer == PromptAnswer::Cancel) {
    EXPECT_TRUE(SameRecords(before, r.state().doc.Configs));
    EXPECT_EQ(BoxText(kVelocity, "txtSpeed"), QStringLiteral("3.33"));
    return;
  }
  EXPECT_EQ(r.state().doc.Configs[3].Speed, 3.33);
  DriveConfig copied = r.state().doc.Configs[3];
  copied.Unconfigured = false;
  EXPECT_EQ(RecordDifferences(copied, r.state().doc.Configs[5], ""), std::vector<std::string>{});
  EXPECT_EQ(Shown(kVelocity), nullptr) << "its OK closes it";
}

INSTANTIATE_TEST_SUITE_P(Program, CopyTakesTheSource,
                         ::testing::Values(CopyRow{"OntoAConfiguredOne", true, PromptAnswer::Ok},
                                           CopyRow{"OntoAnUnconfiguredOne", false, PromptAnswer::Ok},
                                           CopyRow{"CancelledOntoAConfiguredOne", true, PromptAnswer::Cancel}),
                         [](const ::testing::TestParamInfo<CopyRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq::test
