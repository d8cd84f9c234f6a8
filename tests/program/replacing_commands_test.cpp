// Every command that replaces or resets the records (a model or sub-model
// picked by the user, an interface switch, a drive's greeting of another
// model, File > Open, an Upload, a factory restore's read-back) asks first
// while anything is unsaved, a change stored and not saved or one an open
// window holds, and Enter, its default, leaves everything as it was: the
// interface, the three model lists, the drive selected, the records and the
// window's change, which its OK then stores. While the question is up the
// screen still shows what was chosen before. Nothing unsaved: no question.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/ModelSelection.h"
#include "common/Prompt.h"
#include "files/FileCommands.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/records_rig.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace replacing_commands {
namespace {

const QString kUploadQuestion = QStringLiteral(
    "You have made changes without Saving or Downloading.  Do you really want to upload and replace your program?");
const QString kEraseQuestion =
    QStringLiteral("Do you want to erase all the information in your drive and restore factory default values?");
const QString kRestoreKept = QStringLiteral(
    "All drive settings have been reset to the factory defaults.  The configuration shown was kept and is not the "
    "drive's.");

// What the main window shows of the choice of drive.
struct Choice {
  bool ethernet = false;
  QString serial, ethernetModel, subModel;
  bool subModelShown = false;
  bool operator==(const Choice& o) const {
    return ethernet == o.ethernet && serial == o.serial && ethernetModel == o.ethernetModel &&
           subModel == o.subModel && subModelShown == o.subModelShown;
  }
  bool operator!=(const Choice& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& os, const Choice& c) {
  return os << (c.ethernet ? "Ethernet " : "serial ") << c.serial.toStdString() << " / "
            << c.ethernetModel.toStdString() << " / " << (c.subModelShown ? c.subModel.toStdString() : "(none)");
}

Choice ChoiceOf(Ui::MainForm& ui, const QWidget* main) {
  return {ui.optEthernet->isChecked() && !ui.optSerial->isChecked(), ui.ModelList->currentText(),
          ui.eModelList->currentText(), ui.SubModelList->currentText(), ui.SubModelList->isVisibleTo(main)};
}

// The scripted answers, and what the main window showed at each question.
class ScreenAtQuestions : public PromptResponder {
 public:
  ScreenAtQuestions(ScriptedPrompt& script, std::function<Choice()> look) : script_(script), look_(std::move(look)) {
    Prompt::SetResponder(this);
  }
  ~ScreenAtQuestions() override { Prompt::SetResponder(&script_); }
  PromptReply Respond(const PromptRequest& request) override {
    seen.push_back(look_());
    return script_.Respond(request);
  }
  std::vector<Choice> seen;

 private:
  ScriptedPrompt& script_;
  std::function<Choice()> look_;
};

enum class Command { ModelPick, SubModelPick, InterfaceSwitch, Greeting, FileOpen, Upload, Restore };
enum class Unsaved { Nothing, Stored, Typed };

struct Row {
  const char* name;
  Drive drive;         // selected first, nothing unsaved
  Unsaved unsaved;     // Velocity mode, the speed stored with OK or only typed
  Command command;
  const char* target;  // the entry picked; the greeting's model and sub-model number
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class ReplacingCommand : public RecordsRig, public ::testing::WithParamInterface<Row> {
 protected:
  Choice Now() { return ChoiceOf(run->ui(), Main()); }
  // The Velocity window of the drive selected.
  std::string velocity;
  QLineEdit* SpeedBox() {
    QWidget* w = Shown(velocity.c_str());
    return w ? qobject_cast<QLineEdit*>(Control(w, "txtSpeed")) : nullptr;
  }

  // The command, as the user gives it (or the drive, for a greeting); the
  // answers are scripted before.
  void Give(const Row& row) {
    Ui::MainForm& ui = run->ui();
    const QString target = QString::fromLatin1(row.target);
    switch (row.command) {
      case Command::ModelPick:
        PickInList(row.drive.ethernet ? ui.eModelList : ui.ModelList, target);
        break;
      case Command::SubModelPick:
        PickInList(ui.SubModelList, target);
        break;
      case Command::InterfaceSwitch:
        ActivateWindowOf(Main());
        Click(row.drive.ethernet ? ui.optSerial : ui.optEthernet);
        break;
      case Command::Greeting: {
        run->state().OfferUploadOnHello = false;  // only the greeting's selection and identification
        const int model = target.section(QLatin1Char(':'), 0, 0).toInt();
        serialDrive.id.model = model;
        serialDrive.id.subModel = target.section(QLatin1Char(':'), 1, 1).toInt();
        serialDrive.ClearLog();
        serialDrive.SendMessage(255, 7, static_cast<uint8_t>(model));
        // The greeting ends with the identification's address query.
        ASSERT_TRUE(WaitUntil([&] { return serialDrive.Commands().contains("y\x92"); }, 5000))
            << prompt.Texts().join(" | ").toStdString();
        DelayMs(50);
        break;
      }
      case Command::FileOpen:
        ClickMenuEntry(ui.MenuFile, ui.MenuOpen);
        break;
      case Command::Upload:
        ActivateWindowOf(Main());
        Click(ui.Upload);
        break;
      case Command::Restore:
        ClickDriveMenu(ui.MenuRestore);
        break;
    }
    QApplication::processEvents();
  }
  // What the command asks, and what it says after Enter on that.
  static QStringList Asked(const Row& row, bool kept) {
    switch (row.command) {
      case Command::ModelPick:
      case Command::SubModelPick:
      case Command::InterfaceSwitch:
      case Command::Greeting:
        return {ModelSelection::ResetQuestion()};
      case Command::FileOpen:
        return {FileCommands::OpenQuestion()};
      case Command::Upload:
        return {kUploadQuestion};
      case Command::Restore:
        return kept ? QStringList{kEraseQuestion, kUploadQuestion, kRestoreKept} : QStringList{kEraseQuestion};
    }
    return {};
  }
};

TEST_P(ReplacingCommand, AsksWhileAnythingIsUnsavedAndEnterLeavesEverything) {
  const Row& row = GetParam();
  AppRun& r = row.drive.ethernet ? StartEthernet() : StartSerial();
  SelectDrive(r, row.drive);
  if (HasFatalFailure()) return;
  AppState& s = r.state();
  serialDrive.id.model = static_cast<uint8_t>(s.sel.ModelNumber);
  serialDrive.id.subModel = s.sel.SubModelID;
  udpDrive.modelNumber = static_cast<uint8_t>(s.sel.ModelNumber);
  udpDrive.eipText = "none";
  // A file of the same drive to open.
  const QString path = dir.filePath(QStringLiteral("saved.zq"));
  if (row.command == Command::FileOpen) SaveAs(r, path);
  s.doc.DataChanged = false;
  prompt.Clear();

  velocity = s.sel.VelocityDialogForModel;
  if (row.unsaved != Unsaved::Nothing) {
    Do(Chain({ModeSteps("VelocityMode"),
              {Type(velocity.c_str(), "txtSpeed", row.unsaved == Unsaved::Stored ? "4.4" : "7.77")}}));
    if (row.unsaved == Unsaved::Stored) Do({Click(velocity.c_str(), "OK")});
    if (HasFatalFailure()) return;
    ASSERT_EQ(s.doc.DataChanged, row.unsaved == Unsaved::Stored);
  }
  const Choice before = Now();
  const DriveSelection sel = s.sel;
  const cfgfile::Records records = s.doc.Configs;
  prompt.Clear();

  ScreenAtQuestions watch(prompt, [this] { return Now(); });
  if (row.command == Command::Restore) prompt.Push(PromptAnswer::Ok);  // the erase, which has its own question
  if (row.command == Command::FileOpen && row.unsaved == Unsaved::Nothing) prompt.PushText(path);
  prompt.PushEnter();
  prompt.fallback.answer = PromptAnswer::Cancel;
  Give(row);
  if (HasFatalFailure()) return;

  if (row.unsaved == Unsaved::Nothing) {
    // Nothing to lose: not asked, and the command went ahead.
    for (const QString& t : prompt.Texts()) {
      EXPECT_NE(t, Asked(row, true).value(row.command == Command::Restore ? 1 : 0)) << t.toStdString();
    }
    if (row.command == Command::ModelPick || row.command == Command::InterfaceSwitch) {
      EXPECT_NE(Now(), before);
    }
    return;
  }
  EXPECT_EQ(prompt.Texts(), Asked(row, true));
  const size_t question = row.command == Command::Restore ? 1 : 0;
  ASSERT_GT(prompt.Requests().size(), question);
  EXPECT_EQ(prompt.Requests()[question].defaultAnswer, PromptAnswer::Cancel);
  // While it was up, the screen showed what was chosen before.
  ASSERT_GT(watch.seen.size(), question);
  EXPECT_EQ(watch.seen[question], before);
  // Kept: the interface, the lists, the drive selected, the records.
  EXPECT_EQ(Now(), before);
  EXPECT_TRUE(s.sel == sel);
  EXPECT_EQ(s.doc.DataChanged, row.unsaved == Unsaved::Stored);
  EXPECT_TRUE(SameRecords(records, s.doc.Configs));
  if (row.unsaved == Unsaved::Stored) {
    EXPECT_DOUBLE_EQ(s.doc.Current().Speed, 4.4);
    return;
  }
  // The window's change is still in it, and its OK stores it.
  ASSERT_NE(SpeedBox(), nullptr);
  EXPECT_EQ(SpeedBox()->text(), QStringLiteral("7.77"));
  prompt.Clear();
  Do({Click(velocity.c_str(), "OK")});
  if (HasFatalFailure()) return;
  EXPECT_EQ(Shown(velocity.c_str()), nullptr);
  EXPECT_DOUBLE_EQ(s.doc.Current().Speed, 7.77);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Program, ReplacingCommand,
    ::testing::Values(
        // A model pick: its question, the list still on the model chosen.
        Row{"EthernetModelPickStored", Ethernet("ZQ7-80-ZIP"), Unsaved::Stored, Command::ModelPick, "KOB2311"},
        Row{"SerialModelPickStored", Serial("ZQ5-48-Z"), Unsaved::Stored, Command::ModelPick, "ZQ2-24-Z"},
        Row{"SerialModelPickTyped", Serial("ZQ5-48-Z"), Unsaved::Typed, Command::ModelPick, "KOB2311"},
        Row{"SerialModelPickNothing", Serial("ZQ5-48-Z"), Unsaved::Nothing, Command::ModelPick, "KOB2311"},
        Row{"SubModelPickStored", Serial("KOB2311", "00"), Unsaved::Stored, Command::SubModelPick, "01"},
        Row{"SubModelPickTyped", Serial("KOB2311", "00"), Unsaved::Typed, Command::SubModelPick, "01"},
        // An interface switch: the option buttons back as they were.
        Row{"ToEthernetTyped", Serial("ZQ5-48-Z"), Unsaved::Typed, Command::InterfaceSwitch, ""},
        Row{"ToEthernetStored", Serial("KOB2311", "01"), Unsaved::Stored, Command::InterfaceSwitch, ""},
        Row{"ToSerialTyped", Ethernet("ZQ7-80-ZIP"), Unsaved::Typed, Command::InterfaceSwitch, ""},
        Row{"ToEthernetNothing", Serial("ZQ5-48-Z"), Unsaved::Nothing, Command::InterfaceSwitch, ""},
        // The drive's greeting of another model (KOB1711, plain ZQ2-24-Z).
        Row{"GreetingOfAnIntegratedDriveTyped", Serial("ZQ5-48-Z"), Unsaved::Typed, Command::Greeting, "55:2"},
        Row{"GreetingOfAnotherDriveStored", Serial("ZQ5-48-Z"), Unsaved::Stored, Command::Greeting, "23:0"},
        Row{"FileOpenTyped", Serial("ZQ5-48-Z"), Unsaved::Typed, Command::FileOpen, ""},
        Row{"FileOpenNothing", Serial("ZQ5-48-Z"), Unsaved::Nothing, Command::FileOpen, ""},
        Row{"UploadTyped", Serial("ZQ5-48-Z"), Unsaved::Typed, Command::Upload, ""},
        Row{"FactoryRestoreTyped", Serial("ZQ5-48-Z"), Unsaved::Typed, Command::Restore, ""}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// OK on the question of the user's pick and of an interface switch goes
// ahead: the other drive chosen, every record reset to its defaults.
struct OkRow {
  const char* name;
  Drive drive;
  bool typed;
  Command command;
  const char* target;  // the entry picked
};

void PrintTo(const OkRow& row, std::ostream* os) { *os << row.name; }

class OkTakes : public RecordsRig, public ::testing::WithParamInterface<OkRow> {};

TEST_P(OkTakes, TheOtherDriveWithItsDefaults) {
  const OkRow& row = GetParam();
  AppRun& r = row.drive.ethernet ? StartEthernet() : StartSerial();
  SelectDrive(r, row.drive);
  if (HasFatalFailure()) return;
  AppState& s = r.state();
  const std::string velocity = s.sel.VelocityDialogForModel;
  PerformAll(Main(), QString(), Chain({ModeSteps("VelocityMode"), {Type(velocity.c_str(), "txtSpeed", "4.4")}}));
  if (!row.typed) PerformAll(Main(), QString(), {Click(velocity.c_str(), "OK")});
  if (HasFatalFailure()) return;
  s.doc.Configs[3].ConfigName = "mine";
  Ui::MainForm& ui = r.ui();
  const Choice before = ChoiceOf(ui, Main());
  prompt.Clear();
  prompt.Push(PromptAnswer::Ok);
  if (row.command == Command::ModelPick) {
    PickInList(row.drive.ethernet ? ui.eModelList : ui.ModelList, QString::fromLatin1(row.target));
  } else {
    ActivateWindowOf(Main());
    Click(row.drive.ethernet ? ui.optSerial : ui.optEthernet);
  }
  QApplication::processEvents();
  if (HasFatalFailure()) return;
  EXPECT_EQ(prompt.Texts(), QStringList{ModelSelection::ResetQuestion()});
  const Choice now = ChoiceOf(ui, Main());
  const bool ethernet = row.command == Command::ModelPick ? row.drive.ethernet : !row.drive.ethernet;
  EXPECT_EQ(now.ethernet, ethernet);
  const QString model = ethernet ? now.ethernetModel : now.serial;
  if (row.command == Command::ModelPick) {
    EXPECT_EQ(model, QString::fromLatin1(row.target));
  } else {
    EXPECT_EQ(model, ethernet ? before.ethernetModel : before.serial);
  }
  EXPECT_EQ(s.sel.ModelNumber, (ethernet ? ui.eModelList : ui.ModelList)->currentData().toInt());
  AppState defaults;
  InitVars(defaults);
  EXPECT_EQ(s.doc.Configs[3].ConfigName, defaults.doc.Configs[3].ConfigName);
  EXPECT_NE(s.doc.Current().Speed, 4.4);
}

INSTANTIATE_TEST_SUITE_P(Program, OkTakes,
                         ::testing::Values(OkRow{"EthernetModelPick", Ethernet("ZQ7-80-ZIP"), false,
                                                 Command::ModelPick, "KOB2311"},
                                           OkRow{"ToEthernet", Serial("ZQ5-48-Z"), true, Command::InterfaceSwitch, ""},
                                           OkRow{"ToSerial", Ethernet("ZQ7-80-ZIP"), false,
                                                 Command::InterfaceSwitch, ""}),
                         [](const ::testing::TestParamInfo<OkRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace replacing_commands
}  // namespace zq::test
