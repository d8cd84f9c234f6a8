// A job opened from its file, nothing changed since, and a drive of another
// model or sub-model on the port or at the address. Passing through the
// address box, picking or typing the address already in use asks the drive
// nothing and changes nothing. Where the program itself finds the drive and
// selects it (Reconnect, the drive's greeting, a new address), the records
// are the drive's defaults, not the job's: the caption names no file, the
// user is told once which drive was found, and File > Save asks for a name;
// the file keeps what it held. With a change stored and not saved the
// program asks first, and Cancel keeps everything, the file's name included.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/ModelSelection.h"
#include "common/Conversation.h"
#include "common/Prompt.h"
#include "link/UdpFrame.h"
#include "program/program_rig.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace found_drive {
namespace {

const QString kUploadOffer = QStringLiteral(" Drive connected.Do you want to upload data from drive?");

enum class Way {
  Reconnect,       // the Reconnect button
  Greeting,        // the drive's power-up greeting
  NewAddress,      // another address typed, then Tab
  TabThrough,      // Tab into the address box and on, typing nothing
  ClickInAndOut,   // a click into the address box, then one on the model list
  PickShown,       // the address shown picked again from the box's list
  TypeShownAgain,  // the address shown typed over itself, then Tab
};

struct Job {
  const char* name;
  Drive drive;
  bool sixteen;
  // The drive found: its model number, its sub-model ("" none), the name the
  // program gives it.
  int model;
  const char* subModel;
  const char* found;
};

const Job kSerialJob{"ZQ2_24S", Serial("ZQ2-24S"), false, 26, "", "ZQ2-24D"};
const Job kSubModelJob{"KOB2311_00", Serial("KOB2311", "00"), false, 49, "Q0", "KOB2311-Q0"};
const Job kEthernetJob{"KEVA5_48E16", Ethernet("KEVA5-48E"), true, 16, "", "ZQ5-48-IE"};

struct Row {
  Job job;
  Way way;
  bool stored;  // a change stored and not saved
  std::string name;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

bool Finds(Way w) { return w == Way::Reconnect || w == Way::Greeting || w == Way::NewAddress; }

std::vector<Row> Rows() {
  const auto way = [](Way w) {
    switch (w) {
      case Way::Reconnect: return "Reconnect";
      case Way::Greeting: return "Greeting";
      case Way::NewAddress: return "NewAddress";
      case Way::TabThrough: return "TabThroughAddressBox";
      case Way::ClickInAndOut: return "ClickIntoAddressBoxAndOut";
      case Way::PickShown: return "PickShownAddress";
      case Way::TypeShownAgain: return "TypeShownAddressAgain";
    }
    return "";
  };
  std::vector<Row> rows;
  const auto add = [&](const Job& job, Way w) {
    for (const bool stored : {false, true})
      rows.push_back({job, w, stored, std::string(job.name) + "_" + way(w) + (stored ? "_ChangeStored" : "_NothingUnsaved")});
  };
  for (const Job& job : {kSerialJob, kSubModelJob}) {
    add(job, Way::Reconnect);
    add(job, Way::Greeting);
  }
  for (const Way w : {Way::NewAddress, Way::TabThrough, Way::ClickInAndOut, Way::PickShown, Way::TypeShownAgain})
    add(kEthernetJob, w);
  return rows;
}

class FoundDrive : public ProgramRig, public ::testing::WithParamInterface<Row> {
 protected:
  QString JobFile() const { return dir.filePath(QStringLiteral("job.zq")); }
  QComboBox* Box() { return run->ui().txtIPComboBox; }

  // The job's drive selected, its records changed and saved as a job, and
  // opened again from its file: nothing unsaved.
  void OpenTheJob(const Job& job) {
    AppRun& r = SaveAndReopenJob(job.drive, job.sixteen, JobFile(), [](AppState& s) {
      s.doc.Configs[5].ConfigName = "Station 5";
      s.doc.Configs[5].Unconfigured = false;
    });
    if (HasFailure()) return;
    AppState& s = r.state();
    ASSERT_FALSE(s.doc.DataChanged);
    ASSERT_EQ(s.ConfigFileName, JobFile().toStdString());
    ASSERT_TRUE(r.form().windowTitle().endsWith(QStringLiteral(" - ") + JobFile()));
    prompt.Clear();
  }

  // The drive found answers as `job` says.
  void PlugTheDrive(const Job& job) {
    Ui::MainForm& ui = run->ui();
    int subModelId = 0;
    if (*job.subModel) {
      const int at = ui.SubModelList->findText(QString::fromLatin1(job.subModel));
      ASSERT_GE(at, 0) << job.subModel;
      subModelId = ui.SubModelList->itemData(at).toInt();
    }
    serialDrive.id.model = job.model;
    serialDrive.id.subModel = subModelId;
    udpDrive.modelNumber = static_cast<uint8_t>(job.model);
    udpDrive.eipText = "none";
    serialDrive.ClearLog();
    udpDrive.ClearLog();
  }

  void FocusTheBox() {
    ActivateWindowOf(Box());
    ClickAt(Box()->lineEdit());
    ASSERT_TRUE(WaitUntil([&] { return Box()->hasFocus(); }, 2000));
  }

  // The way of the row, to its end.
  void Give(Way w) {
    Ui::MainForm& ui = run->ui();
    switch (w) {
      case Way::Reconnect:
        Click(ui.Reconnect);
        ASSERT_TRUE(WaitUntil([&] { return prompt.Texts().contains(kUploadOffer); }, 5000))
            << prompt.Texts().join(" | ").toStdString();
        break;
      case Way::Greeting:
        run->state().OfferUploadOnHello = false;
        serialDrive.SendMessage(255, 7, static_cast<uint8_t>(serialDrive.id.model));
        // The greeting ends with the identification's protocol-word query.
        ASSERT_TRUE(WaitUntil([&] { return serialDrive.Commands().contains("y\x92"); }, 5000))
            << prompt.Texts().join(" | ").toStdString();
        break;
      case Way::NewAddress:
        FocusTheBox();
        if (HasFatalFailure()) return;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("127.0.0.1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(WaitUntil([&] { return !udpDrive.received.isEmpty() && !Conversation::Running(); }, 5000));
        break;
      case Way::TabThrough: {
        // From the control before the box, on past it.
        ActivateWindowOf(&run->form());
        FocusTheBox();
        if (HasFatalFailure()) return;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_FALSE(Box()->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(WaitUntil([&] { return Box()->hasFocus(); }, 2000));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_FALSE(Box()->hasFocus());
        break;
      }
      case Way::ClickInAndOut:
        FocusTheBox();
        if (HasFatalFailure()) return;
        // The model list takes the focus, its list opening; Esc closes it.
        ClickAt(ui.eModelList);
        ASSERT_FALSE(Box()->hasFocus());
        if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        break;
      case Way::PickShown:
        PickInList(Box(), Box()->currentIndex());
        break;
      case Way::TypeShownAgain: {
        const QString shown = Box()->currentText();
        FocusTheBox();
        if (HasFatalFailure()) return;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), shown);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_FALSE(Box()->hasFocus());
        break;
      }
    }
    // Whatever the way started has its time to run.
    DelayMs(300);
    ASSERT_TRUE(WaitUntil([] { return !Conversation::Running(); }, 5000));
    QApplication::processEvents();
  }
};

TEST_P(FoundDrive, NeverPutsDefaultsUnderTheJobsFile) {
  const Row& row = GetParam();
  // A new address is one the box did not start on.
  if (row.way == Way::NewAddress) startAddress = QString::fromLatin1(kNoDriveAddress);
  OpenTheJob(row.job);
  if (HasFatalFailure()) return;
  AppRun& r = *run;
  Ui::MainForm& ui = r.ui();
  if (row.stored) {
    r.state().doc.Configs[5].ConfigName = "Station 5b";
    r.state().doc.DataChanged = true;
  }
  PlugTheDrive(row.job);
  if (HasFatalFailure()) return;
  const QByteArray job = FileContents(JobFile());
  const Held held = HeldBy(r);

  prompt.PushEnter();  // a question's default
  prompt.fallback.answer = PromptAnswer::Cancel;  // the upload offer declined
  Give(row.way);
  if (HasFatalFailure()) return;
  const QStringList said = MessagesOf(prompt);
  const QString told = ModelSelection::FoundDriveText(QString::fromLatin1(row.job.found), JobFile(), RecordsReset::All, false);

  if (!Finds(row.way)) {
    // No command: nothing asked of the drive, nothing changed or said.
    EXPECT_TRUE(udpDrive.received.isEmpty()) << udpDrive.received.size() << " datagrams";
    EXPECT_EQ(said, QStringList()) << said.join(" | ").toStdString();
    ExpectSame(held, HeldBy(r));
  } else if (row.stored) {
    // Asked first; its default keeps the job, and the file stays Save's.
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.first(), ModelSelection::ResetQuestion());
    EXPECT_FALSE(said.contains(told)) << said.join(" | ").toStdString();
    EXPECT_EQ(r.state().ConfigFileName, JobFile().toStdString());
    EXPECT_TRUE(r.form().windowTitle().endsWith(QStringLiteral(" - ") + JobFile())) << r.form().windowTitle().toStdString();
    EXPECT_TRUE(SameRecords(held.records, r.state().doc.Configs));
    EXPECT_TRUE(r.state().doc.DataChanged);
  } else {
    // The drive found is selected with its defaults; the user is told once.
    QComboBox* list = row.job.drive.ethernet ? ui.eModelList : ui.ModelList;
    QString shown = list->currentText();
    if (*row.job.subModel) shown += QLatin1Char('-') + ui.SubModelList->currentText();
    EXPECT_EQ(shown, QString::fromLatin1(row.job.found));
    EXPECT_EQ(said.count(told), 1) << said.join(" | ").toStdString();
    EXPECT_FALSE(said.contains(ModelSelection::ResetQuestion()));
    EXPECT_EQ(r.state().doc.Configs[5].ConfigName, DefaultConfigName(5));
    EXPECT_EQ(r.state().ConfigFileName, "");
    EXPECT_FALSE(r.form().windowTitle().contains(JobFile())) << r.form().windowTitle().toStdString();
    // File > Save asks for a name, as Save As does.
    ExpectSaveAsksForAName();
  }
  EXPECT_EQ(FileContents(JobFile()), job);
}

INSTANTIATE_TEST_SUITE_P(Program, FoundDrive, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

// The model list keeps the keyboard focus from a pick made before the job
// was opened: it shows that it has it, and the wheel turned over it picks
// nothing.
class FocusedModelList : public FoundDrive {};

TEST_F(FocusedModelList, ShowsItsFocusAndTheWheelPicksNothing) {
  AppRun& r = StartSerial();
  Ui::MainForm& ui = r.ui();
  QComboBox* list = ui.ModelList;
  PickInList(list, QStringLiteral("ZQ2-24D"));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(list->hasFocus());
  const QImage focused = list->grab().toImage();
  ui.Download->setFocus(Qt::OtherFocusReason);
  ASSERT_FALSE(list->hasFocus());
  EXPECT_NE(list->grab().toImage(), focused) << "the focused list looks as an unfocused one";

  // The job: ZQ2-24S, saved and opened again; the list has the focus again.
  PickInList(list, QStringLiteral("ZQ2-24S"));
  if (HasFatalFailure()) return;
  r.state().doc.Configs[5].ConfigName = "Station 5";
  r.state().doc.DataChanged = false;
  SaveAs(r, JobFile());
  OpenFile(r, JobFile());
  if (HasFatalFailure()) return;
  ActivateWindowOf(&r.form());
  ASSERT_TRUE(list->hasFocus());
  const Held held = HeldBy(r);
  prompt.Clear();
  for (const int notches : {-1, 1, -1}) {
    WheelOver(list, notches);
    QApplication::processEvents();
  }
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(list->currentText(), "ZQ2-24S");
  ExpectSame(held, HeldBy(r));
}

}  // namespace
}  // namespace found_drive
}  // namespace zq::test
