// A click on the interface option, the model or the sub-model already chosen
// is no command, nor is the mouse wheel turned over a model list, focused or
// not: nothing is asked or said, and the records, the count of
// configurations, the one selected, the caption and every window stay as
// they were, whatever is unsaved. A pick of another entry still selects it:
// at once with nothing unsaved, after the reset question otherwise; the
// records it resets no longer belong to the job's file. The caption names
// the file File > Save writes to.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/ModelSelection.h"
#include "common/RecordWatch.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/records_rig.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace chosen_entry {
namespace {

enum class Way {
  Option,        // a click on an interface option
  List,          // an entry picked in the open model list of the interface
  SubModel,      // an entry picked in the open sub-model list
  Wheel,         // one notch of the wheel over the closed model or sub-model list
  FocusedWheel,  // the same over the list the user focused
};
enum class Unsaved { Nothing, Stored, Typed };

struct Job {
  const char* name;
  Drive drive;
  bool sixteen;  // the 16 configurations shown, configuration 5 selected
};

const Job kSerial{"SerialZQ5_48_Z", Serial("ZQ5-48-Z"), false};
const Job kSixteen{"EthernetKEVA5_48E16", Ethernet("KEVA5-48E"), true};
const Job kIntegrated{"SerialKOB2311_01", Serial("KOB2311", "01"), false};

struct Row {
  Job job;
  Way way;
  bool another;  // another entry than the one chosen
  Unsaved unsaved;
  bool subModelList = false;  // the wheel over the sub-model list
  std::string name;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

std::vector<Row> Rows() {
  auto way = [](Way w) {
    switch (w) {
      case Way::Option: return "Option";
      case Way::List: return "List";
      case Way::SubModel: return "SubModelList";
      case Way::Wheel: return "WheelOverClosedList";
      case Way::FocusedWheel: return "WheelOverFocusedList";
    }
    return "";
  };
  auto unsaved = [](Unsaved u) {
    switch (u) {
      case Unsaved::Nothing: return "NothingUnsaved";
      case Unsaved::Stored: return "ChangeStored";
      case Unsaved::Typed: return "ChangeInWindow";
    }
    return "";
  };
  std::vector<Row> rows;
  auto add = [&](const Job& job, Way w, bool another, std::vector<Unsaved> ways, bool sub = false) {
    for (Unsaved u : ways) {
      Row r{job, w, another, u, sub, ""};
      r.name = std::string(job.name) + "_" + way(w) + (sub ? "Sub" : "") + (another ? "_Another_" : "_Chosen_") +
               unsaved(u);
      rows.push_back(r);
    }
  };
  const std::vector<Unsaved> all = {Unsaved::Nothing, Unsaved::Stored, Unsaved::Typed};
  // The entry already chosen.
  for (const Job& job : {kSerial, kSixteen}) {
    add(job, Way::Option, false, all);
    add(job, Way::List, false, all);
    add(job, Way::Wheel, false, all);
  }
  add(kIntegrated, Way::SubModel, false, all);
  add(kIntegrated, Way::Wheel, false, all, true);
  // Another entry: selected and reset, or asked about first.
  const std::vector<Unsaved> guard = {Unsaved::Nothing, Unsaved::Typed};
  add(kSerial, Way::Option, true, guard);
  add(kSerial, Way::List, true, guard);
  add(kSerial, Way::FocusedWheel, true, guard);
  add(kIntegrated, Way::SubModel, true, guard);
  return rows;
}

// The caption names `path` as the file File > Save writes to.
::testing::AssertionResult CaptionNames(const QString& caption, const QString& path) {
  if (caption.endsWith(QStringLiteral(" - ") + path)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the caption \"" << caption.toStdString() << "\" does not name "
                                       << path.toStdString();
}

class JobRig : public RecordsRig {
 protected:
  std::string velocity;
  QString JobFile() const { return dir.filePath(QStringLiteral("job.zq")); }

  QLineEdit* SpeedBox() {
    QWidget* w = Shown(velocity.c_str());
    return w ? qobject_cast<QLineEdit*>(Control(w, "txtSpeed")) : nullptr;
  }

  // The drive of the job selected; its records as an upload leaves them (not
  // the model's defaults), saved as a job and opened again from its file.
  void OpenTheJob(const Job& job) {
    AppRun& r = SaveAndReopenJob(job.drive, job.sixteen, JobFile(), [](AppState& s) {
      for (DriveConfig& c : s.doc.Configs) c.Speed = 3.3;
      s.doc.Configs[5].ConfigName = "Station 5";
      s.doc.Configs[5].Unconfigured = false;
    });
    if (HasFailure()) return;
    Ui::MainForm& ui = r.ui();
    AppState& s = r.state();
    if (job.sixteen) {
      ASSERT_TRUE(ui.MenuMultipleConfigs->isChecked());
      SelectConfig(5);
      if (HasFatalFailure()) return;
    }
    ASSERT_FALSE(s.doc.DataChanged);
    ASSERT_EQ(s.ConfigFileName, JobFile().toStdString());
    ASSERT_TRUE(CaptionNames(r.form().windowTitle(), JobFile()));
    velocity = s.sel.VelocityDialogForModel;
    prompt.Clear();
  }

  // The change the row leaves unsaved in the Velocity window.
  void MakeUnsaved(Unsaved unsaved) {
    if (unsaved == Unsaved::Nothing) return;
    const char* speed = unsaved == Unsaved::Stored ? "4.4" : "7.77";
    Do(Chain({ModeSteps("VelocityMode"), {Type(velocity.c_str(), "txtSpeed", speed)}}));
    if (unsaved == Unsaved::Stored) Do({Click(velocity.c_str(), "OK")});
    if (HasFatalFailure()) return;
    ASSERT_EQ(run->state().doc.DataChanged, unsaved == Unsaved::Stored);
    prompt.Clear();
  }
};

class ChosenEntry : public JobRig, public ::testing::WithParamInterface<Row> {
 protected:
  QComboBox* ListOfRow() {
    const Row& row = GetParam();
    Ui::MainForm& ui = run->ui();
    if (row.way == Way::SubModel || row.subModelList) return ui.SubModelList;
    return ui.optEthernet->isChecked() ? ui.eModelList : ui.ModelList;
  }

  void Give(const Row& row) {
    Ui::MainForm& ui = run->ui();
    QComboBox* list = ListOfRow();
    const int shown = list->currentIndex();
    ASSERT_GE(shown, 0);
    // The next entry: there is one.
    ASSERT_LT(shown + 1, list->count()) << list->objectName().toStdString();
    switch (row.way) {
      case Way::Option: {
        const bool ethernet = ui.optEthernet->isChecked();
        Click(ethernet != row.another ? ui.optEthernet : ui.optSerial);
        break;
      }
      case Way::List:
      case Way::SubModel:
        PickInList(list, row.another ? shown + 1 : shown);
        break;
      case Way::Wheel:
        ActivateWindowOf(Main());
        if (HasFatalFailure()) return;
        // The user turns the wheel on the way elsewhere.
        ASSERT_FALSE(list->hasFocus());
        WheelOver(list, -1);
        break;
      case Way::FocusedWheel:
        // Opened and closed again: the list keeps the focus.
        Click(list);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->view()->window(), 5000));
        QTest::keyClick(list->view(), Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_FALSE(list->view()->window()->isVisible());
        ASSERT_EQ(list->currentIndex(), shown);
        ASSERT_TRUE(list->hasFocus());
        WheelOver(list, -1);
        break;
    }
    QApplication::processEvents();
  }
};

TEST_P(ChosenEntry, IsNoCommandAndAnotherIsPickedOrAskedAbout) {
  const Row& row = GetParam();
  OpenTheJob(row.job);
  if (HasFatalFailure()) return;
  MakeUnsaved(row.unsaved);
  if (HasFatalFailure()) return;
  AppRun& r = *run;
  Ui::MainForm& ui = r.ui();
  QPointer<QWidget> window = Shown(velocity.c_str());
  const Held held = HeldBy(r);
  const bool sixteen = ui.MenuMultipleConfigs->isChecked();
  const QString shown = ListOfRow()->currentText();
  const bool ethernet = ui.optEthernet->isChecked();

  prompt.PushEnter();
  prompt.fallback.answer = PromptAnswer::Cancel;
  Give(row);
  if (HasFatalFailure()) return;
  const QStringList said = prompt.Texts();

  // The wheel picks nothing, whatever list it turns over.
  const bool command = row.another && row.way != Way::FocusedWheel;
  const bool asks = command && row.unsaved != Unsaved::Nothing;
  if (command && !asks) {
    // Nothing to lose: selected at once and the records reset to the model's defaults.
    EXPECT_EQ(said, QStringList()) << said.join(" | ").toStdString();
    if (row.way == Way::Option) {
      EXPECT_NE(ui.optEthernet->isChecked(), ethernet);
    } else {
      EXPECT_NE(ListOfRow()->currentText(), shown);
    }
    EXPECT_FALSE(r.state().sel == held.sel);
    AppState defaults;
    InitVars(defaults);
    EXPECT_EQ(r.state().doc.Configs[5].ConfigName, defaults.doc.Configs[5].ConfigName);
    EXPECT_NE(r.state().doc.Configs[0].Speed, 3.3);
    // The defaults are not the job's: the caption names no file, and Save
    // asks for one. The user's own pick is told nothing more.
    EXPECT_EQ(r.state().ConfigFileName, "");
    EXPECT_FALSE(r.form().windowTitle().contains(JobFile())) << r.form().windowTitle().toStdString();
    // It still names the link in use: the drive's address on Ethernet, the port on serial.
    const QString link = ui.optEthernet->isChecked() ? ui.txtIPComboBox->currentText() : ui.CommList->currentText();
    EXPECT_TRUE(r.form().windowTitle().startsWith(link + QLatin1Char(' '))) << r.form().windowTitle().toStdString();
    return;
  }
  if (asks) {
    ASSERT_EQ(said, QStringList{ModelSelection::ResetQuestion()});
    EXPECT_EQ(prompt.Requests().front().defaultAnswer, PromptAnswer::Cancel);
  } else {
    EXPECT_EQ(said, QStringList()) << "a click on what is chosen asked or said: " << said.join(" | ").toStdString();
  }
  // Everything as it was: the records, the configurations, the caption, the window's change.
  ExpectSame(held, HeldBy(r));
  EXPECT_EQ(ui.MenuMultipleConfigs->isChecked(), sixteen);
  EXPECT_EQ(ui.optEthernet->isChecked(), ethernet);
  EXPECT_EQ(ListOfRow()->currentText(), shown);
  EXPECT_TRUE(CaptionNames(r.form().windowTitle(), JobFile()));
  if (row.unsaved != Unsaved::Typed) return;
  ASSERT_TRUE(window && window->isVisible()) << velocity << " is gone";
  ASSERT_NE(SpeedBox(), nullptr);
  EXPECT_EQ(SpeedBox()->text(), QStringLiteral("7.77"));
  EXPECT_TRUE(RecordWatch::instance().HoldsChange(window));
  // Its OK stores the change into the configuration selected.
  prompt.Clear();
  Do({Click(velocity.c_str(), "OK")});
  if (HasFatalFailure()) return;
  EXPECT_DOUBLE_EQ(r.state().doc.Current().Speed, 7.77);
  EXPECT_EQ(r.state().doc.CurrentConfigIndex, held.current);
}

INSTANTIATE_TEST_SUITE_P(Program, ChosenEntry, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

// The caption names the file File > Save writes to, whatever the port, the
// address or the interface in use.
class SaveFileCaption : public JobRig {};

TEST_F(SaveFileCaption, NamesTheFileThroughPortAndInterfaceChanges) {
  OpenTheJob(kSerial);
  if (HasFatalFailure()) return;
  AppRun& r = *run;
  Ui::MainForm& ui = r.ui();
  const QString port = ui.CommList->currentText();
  ASSERT_NE(port, QStringLiteral("NONE"));

  PickInList(ui.CommList, QStringLiteral("NONE"));
  if (HasFatalFailure()) return;
  EXPECT_TRUE(r.form().windowTitle().startsWith(QStringLiteral("NONE ")));
  EXPECT_TRUE(CaptionNames(r.form().windowTitle(), JobFile()));
  PickInList(ui.CommList, port);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(r.form().windowTitle().startsWith(port + QLatin1Char(' ')));
  EXPECT_TRUE(CaptionNames(r.form().windowTitle(), JobFile()));

  // File > Save writes to the file the caption names.
  prompt.Clear();
  EXPECT_EQ(Save(r), QStringList{QStringLiteral("Data saved to file: ") + JobFile()});

  // Another interface, nothing unsaved: the records are its model's
  // defaults, which the file did not give: the caption names no file, and
  // File > Save asks for one as Save As does.
  const QByteArray job = FileContents(JobFile());
  prompt.Clear();
  Click(ui.optEthernet);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(ui.optEthernet->isChecked());
  EXPECT_FALSE(r.form().windowTitle().contains(JobFile())) << r.form().windowTitle().toStdString();
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  // File > Save asks for a name, as Save As does.
  ExpectSaveAsksForAName();
  EXPECT_EQ(FileContents(JobFile()), job);
}

// The start selects the model each list shows, the one of the interface in
// use last: a click on the entry shown is no command, so nothing but the
// start can make the selection match the list.
class StartSelection : public JobRig {};

TEST_F(StartSelection, IsTheModelTheListOfTheInterfaceShows) {
  for (const bool ethernet : {false, true}) {
    SCOPED_TRACE(ethernet ? "Ethernet" : "serial");
    AppRun& r = ethernet ? StartEthernet() : StartSerial();
    Ui::MainForm& ui = r.ui();
    ASSERT_EQ(ui.optEthernet->isChecked(), ethernet);
    QComboBox* list = ethernet ? ui.eModelList : ui.ModelList;
    ASSERT_GE(list->currentIndex(), 0);
    EXPECT_EQ(r.state().sel.ModelNumber, list->currentData().toInt()) << list->currentText().toStdString();
  }
}

// The Ethernet list and the sub-model list as the serial list above: the
// user's own pick of another entry over a job from a file is told nothing
// more, and the wheel over the list he focused picks nothing.
std::vector<Row> OtherListRows() {
  const std::vector<Unsaved> guard = {Unsaved::Nothing, Unsaved::Typed};
  std::vector<Row> rows;
  for (Unsaved u : guard) {
    const std::string unsaved = u == Unsaved::Nothing ? "NothingUnsaved" : "ChangeInWindow";
    rows.push_back(Row{kSixteen, Way::List, true, u, false, std::string(kSixteen.name) + "_List_Another_" + unsaved});
    rows.push_back(Row{kSixteen, Way::FocusedWheel, true, u, false,
                       std::string(kSixteen.name) + "_WheelOverFocusedList_Another_" + unsaved});
    rows.push_back(Row{kIntegrated, Way::FocusedWheel, true, u, true,
                       std::string(kIntegrated.name) + "_WheelOverFocusedListSub_Another_" + unsaved});
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(OtherLists, ChosenEntry, ::testing::ValuesIn(OtherListRows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
}  // namespace chosen_entry
}  // namespace zq::test
