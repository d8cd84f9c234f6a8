// A job opened from its file, nothing changed since, and a drive of another
// model or sub-model behind the link. Whatever brings that drive's model into
// the program (an Upload, a factory restore, its greeting, a Download,
// Reconnect), the records are no longer the file's: the caption names no
// file, File > Save asks for a name, the file keeps its bytes, and the user
// is told once which drive was found, before any question that follows. An
// Upload that leaves one configuration gives the others the new model's
// defaults; one that keeps the 16 keeps them. With a change stored and not
// saved the command asks first, and its default keeps everything. A drive of
// the job's own model keeps the job in its file. An Upload from another drive
// whose records then do not come leaves that drive's defaults, never the
// job's records under it.
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/ModelSelection.h"
#include "common/Conversation.h"
#include "common/Prompt.h"
#include "link/TransferProgress.h"
#include "link/UdpFrame.h"
#include "model/DriveFamilies.h"
#include "model/KevaImage.h"
#include "model/ParameterImage.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "support/record_fields.h"
#include "support/told_texts.h"
#include "support/user_input.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace drive_under_job {
namespace {

const QString kUploadOffer = QStringLiteral(" Drive connected.Do you want to upload data from drive?");
const QString kUnsaved = QStringLiteral("You have made changes without Saving or Downloading.");

enum class Way { Upload, Restore, Greeting, Download, Reconnect };

// Every row runs twice: with nothing unsaved, and with a change stored and
// not saved (which the user is asked about first).
template <class Row>
struct WithStoredChange {
  Row row;
  bool stored;
};

template <class Row>
std::string CaseLabel(const WithStoredChange<Row>& c) {
  return std::string(c.row.name) + (c.stored ? "_ChangeStored" : "");
}

template <class Row>
void PrintTo(const WithStoredChange<Row>& c, std::ostream* os) {
  *os << CaseLabel(c);
}

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return CaseLabel(info.param);
}

template <class Row, size_t N>
std::vector<WithStoredChange<Row>> WithAndWithoutAStoredChange(const Row (&rows)[N]) {
  std::vector<WithStoredChange<Row>> cases;
  for (const Row& row : rows)
    for (const bool stored : {false, true}) cases.push_back({row, stored});
  return cases;
}

// What the message about the drive found says of the records.
enum class Told {
  Nothing,           // the job's own drive: nothing to tell
  RecordsKept,       // an Upload: configuration 0 is the drive's, the rest as they were
  LaterReset,        // an Upload: configuration 0 is the drive's, the 15 no longer shown its defaults
  Reset,             // reset to the drive's defaults
  ResetNothingSent,  // reset, and the Download sent nothing
};

RecordsReset ResetTold(Told told) {
  switch (told) {
    case Told::LaterReset: return RecordsReset::LaterConfigurations;
    case Told::Reset:
    case Told::ResetNothingSent: return RecordsReset::All;
    default: return RecordsReset::None;
  }
}

struct Row {
  const char* name;
  Drive job;
  bool sixteen;  // the job shows its 16 configurations
  Drive drive;   // the drive behind the link, as the lists name it
  Way way;
  Told told;
  bool sixteenAfter;  // the 16 configurations shown afterwards
};

const Row kRows[] = {
    {"EthernetUploadFromAModelWithoutSixteen", Ethernet("KEVA5-48E"), true, Ethernet("ZQ5-48-IE"), Way::Upload,
     Told::LaterReset, false},
    {"EthernetUploadFromAModelWithSixteen", Ethernet("KEVA5-48E"), true, Ethernet("KEVA5-48IP"), Way::Upload,
     Told::RecordsKept, true},
    {"EthernetUploadFromTheJobsModel", Ethernet("KEVA5-48E"), true, Ethernet("KEVA5-48E"), Way::Upload, Told::Nothing,
     true},
    {"SerialUploadFromAnotherModel", Serial("KEVA5-48"), false, Serial("ZQ5-48-Z"), Way::Upload, Told::RecordsKept,
     false},
    {"SerialUploadFromAnotherSubModel", Serial("KOB2311", "00"), false, Serial("KOB2311", "Q0"), Way::Upload,
     Told::RecordsKept, false},
    {"SerialUploadFromTheJobsModel", Serial("KEVA5-48"), false, Serial("KEVA5-48"), Way::Upload, Told::Nothing,
     false},
    {"SerialRestoreOfAnotherModel", Serial("KEVA5-48"), false, Serial("ZQ5-48-Z"), Way::Restore, Told::Reset, false},
    {"SerialRestoreOfAnotherSubModel", Serial("KOB2311", "00"), false, Serial("KOB2311", "Q0"), Way::Restore,
     Told::Reset, false},
    {"GreetingOfAnotherModel", Serial("KEVA5-48"), false, Serial("ZQ5-48-Z"), Way::Greeting, Told::Reset, false},
    {"GreetingOfAnotherSubModel", Serial("KOB2311", "00"), false, Serial("KOB2311", "Q0"), Way::Greeting,
     Told::Reset, false},
    {"SerialDownloadToAnotherModel", Serial("KEVA5-48"), false, Serial("ZQ5-48-Z"), Way::Download,
     Told::ResetNothingSent, false},
    {"ReconnectWithAPEX5_48", Serial("ZQ3-48S"), false, Serial("PEX5-48"), Way::Reconnect, Told::Reset, false},
    {"ReconnectWithAPEX5_48AfterAnIntegratedDrive", Serial("DAV2431C"), false, Serial("PEX5-48"), Way::Reconnect,
     Told::Reset, false},
};

using Case = WithStoredChange<Row>;

std::vector<Case> Cases() { return WithAndWithoutAStoredChange(kRows); }

// Answers as the user of these rows: a question about unsaved changes with
// Enter (its default keeps them), the upload offer declined, a file chooser
// cancelled, every other question OK. What was asked is kept in `seen`.
class RowUser : public PromptResponder {
 public:
  explicit RowUser(ScriptedPrompt& seen) : seen_(seen), previous_(Prompt::Responder()) {
    Prompt::SetResponder(this);
  }
  ~RowUser() override { Prompt::SetResponder(previous_); }
  PromptReply Respond(const PromptRequest& r) override {
    seen_.Respond(r);
    PromptReply reply;
    if (r.kind == PromptKind::SaveFile || r.kind == PromptKind::OpenFile) reply.answer = PromptAnswer::Cancel;
    else if (r.text == kUploadOffer) reply.answer = PromptAnswer::Cancel;
    else if (r.text.startsWith(kUnsaved)) reply.answer = r.defaultAnswer;
    else reply.answer = r.buttons == PromptButtons::YesNo ? PromptAnswer::Yes : PromptAnswer::Ok;
    return reply;
  }

 private:
  ScriptedPrompt& seen_;
  PromptResponder* previous_;
};

// The image a drive of the model selected holds: record 0 with a current of
// its own, so that taking it shows.
QByteArray DrivesImage(const AppState& s) {
  DriveConfig rec = s.doc.Configs[0];
  rec.RunCurrent = 1.5;
  AppState copy = s;
  const ImageBuildResult built = DriveIsKEVA(copy) ? BuildDownloadImageKEVA(copy, rec) : BuildDownloadImage(copy, rec);
  EXPECT_TRUE(built.ok()) << built.Message();
  return QByteArray(reinterpret_cast<const char*>(built.image.data()), static_cast<int>(built.image.size()));
}

QString NameOf(const Drive& d) {
  QString name = QString::fromLatin1(d.model);
  if (*d.subModel) name += QLatin1Char('-') + QString::fromLatin1(d.subModel);
  return name;
}

// A job from its file and a drive behind the link, and the ways to reach it.
class DriveUnderJobRig : public ProgramRig {
 protected:
  QString JobFile() const { return dir.filePath(QStringLiteral("job.zq")); }

  // The drive of the row picked first: its model number, sub-model and the
  // image it holds, and what its records are on a fresh pick. Then the job:
  // its drive picked, its configuration 5 named, saved and opened again,
  // nothing unsaved (`fromFile` false: never saved).
  void OpenTheJob(const Row& row) { OpenTheJob(row.job, row.sixteen, row.drive); }
  void OpenTheJob(const Drive& job, bool sixteen, const Drive& drive, bool fromFile = true) {
    AppRun& r = job.ethernet ? StartEthernet() : StartSerial();
    SelectDrive(r, drive);
    if (HasFatalFailure()) return;
    AppState& s = r.state();
    const QByteArray image = DrivesImage(s);
    if (drive.ethernet) {
      udpDrive.image = image;
      udpDrive.modelNumber = static_cast<uint8_t>(s.sel.ModelNumber);
      udpDrive.yValues[0x90] = static_cast<uint16_t>(s.sel.SubModelID);
      udpDrive.eipText = "none";  // answered at once, not an EtherNet/IP drive
    } else {
      serialDrive.id.image = image;
      serialDrive.id.model = s.sel.ModelNumber;
      serialDrive.id.subModel = s.sel.SubModelID;
    }
    drivesFresh = s.doc.Configs;
    drivesFifth = s.doc.Configs[5];

    SelectDrive(r, job);
    if (HasFatalFailure()) return;
    Ui::MainForm& ui = r.ui();
    if (sixteen) {
      ClickMenuEntry(ui.MenuDrive, ui.MenuMultipleConfigs);
      QApplication::processEvents();
      ASSERT_TRUE(ui.MenuMultipleConfigs->isChecked());
    }
    s.doc.Configs[5].ConfigName = "Station 5";
    s.doc.Configs[5].Unconfigured = false;
    s.doc.DataChanged = false;
    if (!fromFile) {
      ASSERT_EQ(s.ConfigFileName, "");
      prompt.Clear();
      return;
    }
    SaveAs(r, JobFile());
    OpenFile(r, JobFile());
    if (HasFatalFailure()) return;
    ASSERT_FALSE(s.doc.DataChanged);
    ASSERT_EQ(s.ConfigFileName, JobFile().toStdString());
    ASSERT_TRUE(r.form().windowTitle().endsWith(QStringLiteral(" - ") + JobFile()));
    ASSERT_EQ(ui.MenuMultipleConfigs->isChecked(), sixteen);
    serialDrive.ClearLog();
    udpDrive.ClearLog();
    prompt.Clear();
  }

  // The row's way, to its end.
  void Give(Way way) {
    Ui::MainForm& ui = run->ui();
    ActivateWindowOf(&run->form());
    switch (way) {
      case Way::Upload:
        ClickAt(ui.Upload);
        break;
      case Way::Restore:
        ClickDriveMenu(ui.MenuRestore);
        break;
      case Way::Download:
        ClickAt(ui.Download);
        break;
      case Way::Reconnect:
        ClickAt(ui.Reconnect);
        break;
      case Way::Greeting:
        ASSERT_TRUE(run->state().OfferUploadOnHello);
        serialDrive.SendMessage(255, 7, static_cast<uint8_t>(serialDrive.id.model));
        // The greeting ends after its offer to upload.
        ASSERT_TRUE(WaitUntil([&] { return prompt.Texts().contains(kUploadOffer); }, 5000))
            << prompt.Texts().join(" | ").toStdString();
        break;
    }
    // Whatever the way started has its time to run.
    ASSERT_TRUE(WaitUntil([] { return !Conversation::Running(); }, 5000));
    DelayMs(300);
    ASSERT_TRUE(WaitUntil([] { return !Conversation::Running(); }, 5000));
    QApplication::processEvents();
  }

  bool ImageSent() const {
    for (const QByteArray& c : serialDrive.Commands())
      if (c.startsWith('d')) return true;
    return false;
  }

  cfgfile::Records drivesFresh;
  DriveConfig drivesFifth;
};

class DriveUnderJob : public DriveUnderJobRig, public ::testing::WithParamInterface<Case> {};

TEST_P(DriveUnderJob, LeavesTheJobsFileAndSaysSoOnce) {
  const Row& row = GetParam().row;
  const bool stored = GetParam().stored;
  OpenTheJob(row);
  if (HasFatalFailure()) return;
  AppRun& r = *run;
  Ui::MainForm& ui = r.ui();
  AppState& s = r.state();
  if (stored) {
    s.doc.Configs[5].ConfigName = "Station 5b";
    s.doc.DataChanged = true;
  }
  const QByteArray job = FileContents(JobFile());
  const Held held = HeldBy(r);
  {
    RowUser user(prompt);
    Give(row.way);
  }
  if (HasFatalFailure()) return;
  const QStringList said = MessagesOf(prompt);
  const std::vector<PromptRequest> asked = prompt.Requests();
  const QString file = JobFile();
  const QString found = NameOf(row.drive);
  // Every message that names the job's file.
  QStringList aboutFile;
  for (const QString& text : said)
    if (text.contains(file)) aboutFile << text;
  EXPECT_EQ(FileContents(file), job);

  if (stored) {
    // Asked first (after the command's own question, the restore's); the
    // default keeps the job in its file, as it was.
    int unsaved = -1;
    for (size_t i = 0; i < asked.size() && unsaved < 0; ++i) {
      const PromptRequest& q = asked[i];
      if (q.text.startsWith(kUnsaved)) {
        unsaved = static_cast<int>(i);
        EXPECT_EQ(q.defaultAnswer, PromptAnswer::Cancel) << q.text.toStdString();
      } else {
        EXPECT_NE(q.buttons, PromptButtons::Ok) << "told before the question: " << q.text.toStdString();
        EXPECT_NE(q.text, kUploadOffer) << "the upload offered before the question";
      }
    }
    EXPECT_GE(unsaved, 0) << said.join(" | ").toStdString();
    EXPECT_EQ(aboutFile, QStringList()) << said.join(" | ").toStdString();
    EXPECT_TRUE(SameRecords(held.records, s.doc.Configs));
    EXPECT_TRUE(s.doc.DataChanged);
    EXPECT_EQ(s.ConfigFileName, file.toStdString());
    EXPECT_EQ(r.form().windowTitle(), held.title);
    EXPECT_TRUE(s.sel == held.sel) << "model " << held.sel.ModelNumber << " -> " << s.sel.ModelNumber
                                   << ", sub-model " << held.sel.SubModelID << " -> " << s.sel.SubModelID;
    if (row.way == Way::Download) {
      EXPECT_FALSE(ImageSent());
    }
    return;
  }

  for (const PromptRequest& q : asked) EXPECT_FALSE(q.text.startsWith(kUnsaved)) << q.text.toStdString();
  if (row.way == Way::Upload) {
    ASSERT_EQ(TransferOf(r.form())->transfer().LastOutcome(), TransferOutcome::Done) << said.join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(s.doc.Configs[0].RunCurrent, 1.5);
  }
  EXPECT_EQ(ui.MenuMultipleConfigs->isChecked(), row.sixteenAfter);

  if (row.told == Told::Nothing) {
    // The job's own drive: its file stays the one Save writes.
    EXPECT_EQ(aboutFile, QStringList()) << said.join(" | ").toStdString();
    EXPECT_EQ(s.ConfigFileName, file.toStdString());
    EXPECT_TRUE(r.form().windowTitle().endsWith(QStringLiteral(" - ") + file)) << r.form().windowTitle().toStdString();
    EXPECT_EQ(s.doc.Configs[5].ConfigName, "Station 5");
    prompt.Clear();
    EXPECT_EQ(Save(r), QStringList{QStringLiteral("Data saved to file: ") + file});
    EXPECT_NE(FileContents(file), job);
    return;
  }

  // The drive found is selected; the user is told once, before any question.
  QComboBox* list = row.drive.ethernet ? ui.eModelList : ui.ModelList;
  QString shown = list->currentText();
  if (*row.drive.subModel) shown += QLatin1Char('-') + ui.SubModelList->currentText();
  EXPECT_EQ(shown, found);
  const QString told =
      ModelSelection::FoundDriveText(found, file, ResetTold(row.told), row.told == Told::ResetNothingSent);
  EXPECT_EQ(aboutFile, QStringList{told}) << said.join(" | ").toStdString();
  // The upload is offered once the user knows which drive it would come from.
  if (row.way == Way::Greeting || row.way == Way::Reconnect) {
    ASSERT_TRUE(said.contains(kUploadOffer)) << said.join(" | ").toStdString();
    EXPECT_LT(said.indexOf(told), said.indexOf(kUploadOffer)) << said.join(" | ").toStdString();
  }
  if (row.way == Way::Download) {
    EXPECT_FALSE(ImageSent());
  }

  EXPECT_EQ(s.ConfigFileName, "");
  EXPECT_FALSE(r.form().windowTitle().contains(file)) << r.form().windowTitle().toStdString();
  if (row.sixteenAfter) {
    EXPECT_EQ(s.doc.Configs[5].ConfigName, "Station 5");
  } else {
    // Configuration 5, no longer shown, is the new drive's, with the motor of
    // the one shown.
    DriveConfig fresh = drivesFifth;
    fresh.Motor = s.doc.Configs[0].Motor;
    EXPECT_TRUE(SameRecord(fresh, s.doc.Configs[5]));
  }
  // File > Save asks for a name, as Save As does.
  ExpectSaveAsksForAName();
  EXPECT_EQ(FileContents(file), job);
}

INSTANTIATE_TEST_SUITE_P(Program, DriveUnderJob, ::testing::ValuesIn(Cases()),
                         CaseName<Case>);

// An Upload, or a factory restore's read-back, whose identification selected
// another drive, and the drive's records then do not come (no image, a wrong
// sum, an image of zeros, the user's Cancel): the records are that drive's
// defaults, each of the 16 as picking the drive over the job makes it, never
// the job's under another model; the file keeps its bytes, the caption names
// none, File > Save asks for one, and the user hears once, after what went
// wrong, which drive was found and that the records were reset (what went
// wrong never says they were not changed). From the job's own drive a failed
// Upload leaves the job and its file as they were, and says so. A factory
// restore's end names the drive whose defaults its identification left.
enum class Failure {
  NoImage,  // the image never comes
  BadSum,   // the image with a wrong sum
  Zeros,    // an image of zeros, its sum right
  Cancel,   // the user's Cancel on the progress window while the image is awaited
};

struct FailedRow {
  const char* name;
  Drive job;
  bool sixteen;  // the job shows its 16 configurations
  Drive drive;   // the drive behind the link, as the lists name it
  bool restore;  // Restore Factory Defaults, not the Upload button
  Failure failure;
};

const FailedRow kFailedRows[] = {
    {"EthernetNoImage", Ethernet("KEVA5-48E"), true, Ethernet("ZQ5-48-IE"), false, Failure::NoImage},
    {"EthernetBadSum", Ethernet("KEVA5-48E"), true, Ethernet("ZQ5-48-IE"), false, Failure::BadSum},
    {"EthernetZeros", Ethernet("KEVA5-48E"), true, Ethernet("ZQ5-48-IE"), false, Failure::Zeros},
    {"EthernetCancel", Ethernet("KEVA5-48E"), true, Ethernet("ZQ5-48-IE"), false, Failure::Cancel},
    {"EthernetNoImageFromAModelWithSixteen", Ethernet("KEVA5-48E"), true, Ethernet("KEVA5-48IP"), false,
     Failure::NoImage},
    {"SerialNoImage", Serial("KEVA5-48"), false, Serial("ZQ5-48-Z"), false, Failure::NoImage},
    {"SerialBadSum", Serial("KEVA5-48"), false, Serial("ZQ5-48-Z"), false, Failure::BadSum},
    {"SerialZeros", Serial("KEVA5-48"), false, Serial("ZQ5-48-Z"), false, Failure::Zeros},
    {"SerialCancel", Serial("KEVA5-48"), false, Serial("ZQ5-48-Z"), false, Failure::Cancel},
    {"SerialSubModelNoImage", Serial("KOB2311", "00"), false, Serial("KOB2311", "Q0"), false, Failure::NoImage},
    {"SerialSubModelCancel", Serial("KOB2311", "00"), false, Serial("KOB2311", "Q0"), false, Failure::Cancel},
    {"SerialSubModelZeros", Serial("KOB2311", "00"), false, Serial("KOB2311", "Q0"), false, Failure::Zeros},
    {"RestoreNoImage", Serial("KEVA5-48"), false, Serial("ZQ5-48-Z"), true, Failure::NoImage},
    {"RestoreSubModelBadSum", Serial("KOB2311", "00"), false, Serial("KOB2311", "Q0"), true, Failure::BadSum},
    {"EthernetRestoreNoImage", Ethernet("KEVA5-48E"), true, Ethernet("ZQ5-48-IE"), true, Failure::NoImage},
    // The job's own drive.
    {"EthernetNoImageFromTheJobsModel", Ethernet("KEVA5-48E"), true, Ethernet("KEVA5-48E"), false, Failure::NoImage},
    {"SerialBadSumFromTheJobsModel", Serial("KEVA5-48"), false, Serial("KEVA5-48"), false, Failure::BadSum},
    {"EthernetZerosFromTheJobsModel", Ethernet("KEVA5-48E"), true, Ethernet("KEVA5-48E"), false, Failure::Zeros},
    {"SerialZerosFromTheJobsModel", Serial("KEVA5-48"), false, Serial("KEVA5-48"), false, Failure::Zeros},
    {"SerialCancelFromTheJobsSubModel", Serial("KOB2311", "00"), false, Serial("KOB2311", "00"), false,
     Failure::Cancel},
};

using FailedCase = WithStoredChange<FailedRow>;

std::vector<FailedCase> FailedCases() { return WithAndWithoutAStoredChange(kFailedRows); }

const QString kErase =
    QStringLiteral("Do you want to erase all the information in your drive and restore factory default values?");
const QString kTrouble = QStringLiteral(
    "We are having trouble uploading configuration data from the drive. Is it connected to the right port and "
    "turned on?  If you are using your PC for anything processor intensive, such as opening a large file in another "
    "application, this can interfere with drive communication.");
const QString kZeros = QStringLiteral("The configuration read from the drive is empty (all bytes are zero).");
// Said after what went wrong while the records stay as they were.
const QString kNotChanged = QStringLiteral("  The configuration was not changed.");
const QString kNotReadBack = QStringLiteral(
    "All drive settings have been reset to the factory defaults, but they could not be read back from the drive.  "
    "The configuration shown is still the one from before, not the drive's.");
// The same when the identification reset the records to the defaults of `drive`.
QString NotReadBackOf(const QString& drive) {
  return QStringLiteral("All drive settings have been reset to the factory defaults, but they could not be read back "
                        "from the drive.  The configuration shown holds the defaults of the %1, not the drive's "
                        "settings.")
      .arg(drive);
}

// The Cancel of the progress window, while it offers one.
QPushButton* ProgressCancel(AppRun& r) {
  ProgressBarForm& bar = TransferOf(r.form())->transfer().Progress();
  auto* cancel = bar.findChild<QPushButton*>(QStringLiteral("Cancel"));
  return bar.isVisible() && cancel && cancel->isVisible() ? cancel : nullptr;
}

class FailedUpload : public DriveUnderJobRig, public ::testing::WithParamInterface<FailedCase> {
 protected:
  // The records and the 16 configurations' entry as picking the drive over
  // the job gives them, picked as the user picks it; the job is opened again
  // after.
  void PickTheDriveOverTheJob(const Drive& drive) {
    Ui::MainForm& ui = run->ui();
    QComboBox* list = drive.ethernet ? ui.eModelList : ui.ModelList;
    if (list->currentText() != QLatin1String(drive.model)) PickInList(list, QString::fromLatin1(drive.model));
    if (HasFatalFailure()) return;
    if (*drive.subModel && ui.SubModelList->currentText() != QLatin1String(drive.subModel))
      PickInList(ui.SubModelList, QString::fromLatin1(drive.subModel));
    if (HasFatalFailure()) return;
    NoPrompts("the pick");
    picked = run->state().doc.Configs;
    pickedSixteen = ui.MenuMultipleConfigs->isChecked();
    pickedSummary = SummaryCells(ui.Summary);
    OpenFile(*run, JobFile());
  }

  // The drive's records do not come, as the row has it.
  void Fail(Failure failure, const QByteArray& image) {
    QByteArray wrongSum = image;
    wrongSum[0] = static_cast<char>(wrongSum[0] + 1);
    const QByteArray zeros(static_cast<int>(image.size()), '\0');
    switch (failure) {
      case Failure::NoImage:
        serialDrive.SetReply("u", QByteArray());
        udpDrive.uploadReply = sim::UdpDrive::Reply::Silent;
        break;
      case Failure::BadSum:
        serialDrive.SetReply("u", wrongSum);
        udpDrive.uploadReply = sim::UdpDrive::Reply::BadSum;
        break;
      case Failure::Zeros:
        serialDrive.SetReply("u", zeros);
        udpDrive.image = zeros;
        break;
      case Failure::Cancel:
        // The image is held back; the user cancels while it is awaited.
        serialDrive.replyOut = [this](const QByteArray& command, const std::function<void()>& send) {
          if (command == "u") imageAsked = true;
          else send();
        };
        udpDrive.answerOut = [this](int opcode, const std::function<void()>& send) {
          if (opcode == UdpOpUploadImage) imageAsked = true;
          else send();
        };
        break;
    }
  }

  cfgfile::Records picked;
  bool pickedSixteen = false;
  QStringList pickedSummary;
  bool imageAsked = false;
};

TEST_P(FailedUpload, LeavesTheFoundDrivesDefaultsOrTheJobsOwnRecords) {
  const FailedRow& row = GetParam().row;
  const bool stored = GetParam().stored;
  const bool found = NameOf(row.drive) != NameOf(row.job);
  OpenTheJob(row.job, row.sixteen, row.drive);
  if (HasFatalFailure()) return;
  if (found) PickTheDriveOverTheJob(row.drive);
  if (HasFatalFailure()) return;
  AppRun& r = *run;
  Ui::MainForm& ui = r.ui();
  AppState& s = r.state();
  ASSERT_EQ(s.ConfigFileName, JobFile().toStdString());
  if (stored) {
    s.doc.Configs[5].ConfigName = "Station 5b";
    s.doc.DataChanged = true;
  }
  const QString file = JobFile();
  const QByteArray job = FileContents(file);
  const Held held = HeldBy(r);
  Fail(row.failure, row.drive.ethernet ? udpDrive.image : serialDrive.id.image);
  serialDrive.ClearLog();
  udpDrive.ClearLog();
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;  // every question answered OK
  {
    std::optional<DoWhen> cancel;
    if (row.failure == Failure::Cancel)
      cancel.emplace([&] { return imageAsked && ProgressCancel(r); }, [&] { ClickAt(ProgressCancel(r)); });
    Give(row.restore ? Way::Restore : Way::Upload);
    serialDrive.replyOut = nullptr;
    udpDrive.answerOut = nullptr;
    if (cancel) {
      ASSERT_TRUE(cancel->done) << prompt.Texts().join(" | ").toStdString();
    }
  }
  if (HasFatalFailure()) return;

  // What the user was asked and told, in order.
  QStringList expected;
  if (row.restore) expected << kErase;
  // The Upload asks before it replaces one of 16 configurations, or
  // anything unsaved; the restore's selection of another drive asks before
  // it resets what is unsaved.
  const QString unsaved = stored ? kUnsaved + QStringLiteral("  ") : QString();
  if (row.restore && stored && found)
    expected << ModelSelection::ResetQuestion();
  else if (!row.restore && row.sixteen)
    expected << unsaved + QStringLiteral("The drive's configuration will replace configuration 0 of your 16 "
                                         "configurations.  Do you really want to upload and replace configuration 0?");
  else if (!row.restore && stored)
    expected << unsaved + QStringLiteral("Do you really want to upload and replace your program?");
  const QString foundText = ModelSelection::FoundDriveText(NameOf(row.drive), file, RecordsReset::All, false);
  // The restore selects the drive before it asks for the image.
  if (row.restore && found) expected << foundText;
  switch (row.failure) {
    case Failure::NoImage: expected << kTrouble; break;
    case Failure::BadSum: expected << QString::fromLatin1(kChecksumErrorMessage); break;
    // The Upload's records become the found drive's defaults after it; the
    // restore's were so before.
    case Failure::Zeros: expected << kZeros + (found && !row.restore ? QString() : kNotChanged); break;
    case Failure::Cancel: break;
  }
  if (row.restore) expected << (found ? NotReadBackOf(NameOf(row.drive)) : kNotReadBack);
  else if (found) expected << foundText;
  EXPECT_EQ(prompt.Texts(), expected);
  EXPECT_EQ(FileContents(file), job);
  EXPECT_NE(TransferOf(r.form())->transfer().LastOutcome(), TransferOutcome::Done);

  if (!found) {
    // The job's own drive: the job stays in its file, as it was.
    EXPECT_TRUE(SameRecords(held.records, s.doc.Configs));
    EXPECT_EQ(s.doc.DataChanged, stored);
    EXPECT_EQ(s.ConfigFileName, file.toStdString());
    EXPECT_EQ(r.form().windowTitle(), held.title);
    EXPECT_TRUE(s.sel == held.sel);
    EXPECT_EQ(ui.MenuMultipleConfigs->isChecked(), row.sixteen);
    return;
  }

  // The drive found is selected, with its defaults under it.
  QComboBox* list = row.drive.ethernet ? ui.eModelList : ui.ModelList;
  QString shown = list->currentText();
  if (*row.drive.subModel) shown += QLatin1Char('-') + ui.SubModelList->currentText();
  EXPECT_EQ(shown, NameOf(row.drive));
  EXPECT_TRUE(SameRecords(picked, s.doc.Configs));
  EXPECT_EQ(ui.MenuMultipleConfigs->isChecked(), pickedSixteen);
  EXPECT_EQ(SummaryCells(ui.Summary), pickedSummary);
  EXPECT_FALSE(s.doc.DataChanged);
  EXPECT_EQ(s.ConfigFileName, "");
  EXPECT_FALSE(r.form().windowTitle().contains(file)) << r.form().windowTitle().toStdString();
  // File > Save asks for a name, as Save As does.
  ExpectSaveAsksForAName();
  EXPECT_EQ(FileContents(file), job);
}

INSTANTIATE_TEST_SUITE_P(Program, FailedUpload, ::testing::ValuesIn(FailedCases()),
                         CaseName<FailedCase>);

// A job never saved: a failed Upload from another drive leaves that drive's
// defaults as well, and says so once when it took a change not saved, which
// the Upload's question did not cover (it spoke of the drive's records).
const FailedRow kNoFileRows[] = {
    {"EthernetNoImage", Ethernet("KEVA5-48E"), true, Ethernet("ZQ5-48-IE"), false, Failure::NoImage},
    {"SerialBadSum", Serial("KEVA5-48"), false, Serial("ZQ5-48-Z"), false, Failure::BadSum},
    {"EthernetZeros", Ethernet("KEVA5-48E"), true, Ethernet("ZQ5-48-IE"), false, Failure::Zeros},
    {"SerialSubModelZeros", Serial("KOB2311", "00"), false, Serial("KOB2311", "Q0"), false, Failure::Zeros},
};

std::vector<FailedCase> NoFileCases() { return WithAndWithoutAStoredChange(kNoFileRows); }

class FailedUploadWithoutAFile : public FailedUpload {};

TEST_P(FailedUploadWithoutAFile, SaysOnceWhatWasUnsavedAndReset) {
  const FailedRow& row = GetParam().row;
  const bool stored = GetParam().stored;
  OpenTheJob(row.job, row.sixteen, row.drive, false);
  if (HasFatalFailure()) return;
  AppState& s = run->state();
  s.doc.DataChanged = stored;
  Fail(row.failure, row.drive.ethernet ? udpDrive.image : serialDrive.id.image);
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;
  Give(Way::Upload);
  if (HasFatalFailure()) return;

  QStringList expected;
  const QString unsaved = stored ? kUnsaved + QStringLiteral("  ") : QString();
  if (row.sixteen)
    expected << unsaved + QStringLiteral("The drive's configuration will replace configuration 0 of your 16 "
                                         "configurations.  Do you really want to upload and replace configuration 0?");
  else if (stored)
    expected << unsaved + QStringLiteral("Do you really want to upload and replace your program?");
  switch (row.failure) {
    case Failure::NoImage: expected << kTrouble; break;
    case Failure::BadSum: expected << QString::fromLatin1(kChecksumErrorMessage); break;
    case Failure::Zeros: expected << kZeros; break;  // the records did change
    case Failure::Cancel: break;
  }
  if (stored) expected << ModelSelection::FoundDriveText(NameOf(row.drive), QString(), RecordsReset::All, false);
  EXPECT_EQ(prompt.Texts(), expected);
  // Each record as a fresh pick of the drive makes it, with the motor the
  // job's record 0 had where the drive's list offers it.
  cfgfile::Records fresh = drivesFresh;
  for (DriveConfig& rec : fresh) rec.Motor = s.doc.Configs[0].Motor;
  EXPECT_TRUE(SameRecords(fresh, s.doc.Configs));
  EXPECT_FALSE(s.doc.DataChanged);
}

INSTANTIATE_TEST_SUITE_P(Program, FailedUploadWithoutAFile, ::testing::ValuesIn(NoFileCases()),
                         CaseName<FailedCase>);

// An Upload from a drive of another model that leaves one configuration of
// the 16 shown (they are offered on Ethernet only), the Upload's question
// answered OK: configuration 0 is the drive's and the 15 others its
// defaults. The question spoke of configuration 0 only, so the reset of the
// others is told in the one message about the drive found: always with a
// file, without one when a change not saved went with them. A job that
// showed one configuration hears of no others.
struct OneLeftRow {
  const char* name;
  Drive job;
  bool sixteen;  // the job shows its 16 configurations
  Drive drive;
  bool fromFile;
};

const OneLeftRow kOneLeftRows[] = {
    {"EthernetSixteen", Ethernet("KEVA5-48E"), true, Ethernet("ZQ5-48-IE"), false},
    {"EthernetSixteenFromAFile", Ethernet("KEVA5-48E"), true, Ethernet("ZQ5-48-IE"), true},
    {"EthernetOne", Ethernet("KEVA5-48E"), false, Ethernet("ZQ5-48-IE"), false},
    {"SerialOne", Serial("KEVA5-48"), false, Serial("ZQ5-48-Z"), false},
    {"SerialOneFromAFile", Serial("KEVA5-48"), false, Serial("ZQ5-48-Z"), true},
};

using OneLeftCase = WithStoredChange<OneLeftRow>;

std::vector<OneLeftCase> OneLeftCases() { return WithAndWithoutAStoredChange(kOneLeftRows); }

class OneConfigurationLeft : public DriveUnderJobRig, public ::testing::WithParamInterface<OneLeftCase> {};

TEST_P(OneConfigurationLeft, TellsTheOthersWereReset) {
  const OneLeftRow& row = GetParam().row;
  const bool stored = GetParam().stored;
  OpenTheJob(row.job, row.sixteen, row.drive, row.fromFile);
  if (HasFatalFailure()) return;
  AppRun& r = *run;
  AppState& s = r.state();
  if (stored) {
    s.doc.Configs[5].ConfigName = "Station 5b";
    s.doc.DataChanged = true;
  }
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;  // the Upload's question answered OK
  Give(Way::Upload);
  if (HasFatalFailure()) return;
  ASSERT_EQ(TransferOf(r.form())->transfer().LastOutcome(), TransferOutcome::Done)
      << prompt.Texts().join(" | ").toStdString();

  QStringList expected;
  const QString unsaved = stored ? kUnsaved + QStringLiteral("  ") : QString();
  if (row.sixteen)
    expected << unsaved + QStringLiteral("The drive's configuration will replace configuration 0 of your 16 "
                                         "configurations.  Do you really want to upload and replace configuration 0?");
  else if (stored)
    expected << unsaved + QStringLiteral("Do you really want to upload and replace your program?");
  const QString file = row.fromFile ? JobFile() : QString();
  const RecordsReset reset = row.sixteen ? RecordsReset::LaterConfigurations : RecordsReset::None;
  if (row.fromFile || (row.sixteen && stored))
    expected << ModelSelection::FoundDriveText(NameOf(row.drive), file, reset, false);
  EXPECT_EQ(prompt.Texts(), expected);

  EXPECT_FALSE(r.ui().MenuMultipleConfigs->isChecked());
  EXPECT_DOUBLE_EQ(s.doc.Configs[0].RunCurrent, 1.5);
  DriveConfig fresh = drivesFifth;
  fresh.Motor = s.doc.Configs[0].Motor;
  EXPECT_TRUE(SameRecord(fresh, s.doc.Configs[5]));
  EXPECT_FALSE(s.doc.DataChanged);
  EXPECT_EQ(s.ConfigFileName, "");
}

INSTANTIATE_TEST_SUITE_P(Program, OneConfigurationLeft, ::testing::ValuesIn(OneLeftCases()),
                         CaseName<OneLeftCase>);

// An Upload from a drive whose sub-model the catalogue does not list (on the
// link in use), or its greeting, over a job opened from its file: the
// identification names it, and that is the one thing said (no upload is
// offered from it); nothing is taken, and the lists, the records and the
// file stay as they were, whatever kind of drive the job and the drive are
// (a model with a sub-model list of its own, a KEVA5CN or an integrated
// drive of another model, a drive without sub-models).
struct UnlistedRow {
  const char* name;
  Drive selected;  // the job's drive
  int model;       // the drive's model (0: the job's)
  int subModel;    // the drive's sub-model, not listed for that link
  Way way = Way::Upload;
};

using UnlistedCase = WithStoredChange<UnlistedRow>;

class UnlistedSubModel : public DriveUnderJobRig, public ::testing::WithParamInterface<UnlistedCase> {};

TEST_P(UnlistedSubModel, IsToldOnceAndNothingTaken) {
  const UnlistedRow& row = GetParam().row;
  const bool stored = GetParam().stored;
  AppRun& r = row.selected.ethernet ? StartEthernet() : StartSerial();
  SelectDrive(r, row.selected);
  if (HasFatalFailure()) return;
  AppState& s = r.state();
  const int model = row.model ? row.model : s.sel.ModelNumber;
  serialDrive.id.image = udpDrive.image = DrivesImage(s);
  serialDrive.id.model = model;
  serialDrive.id.subModel = row.subModel;
  udpDrive.modelNumber = static_cast<uint8_t>(model);
  udpDrive.yValues[0x90] = static_cast<uint16_t>(row.subModel);
  udpDrive.eipText = "none";
  // The job, from its file.
  s.doc.Configs[5].ConfigName = "Station 5";
  s.doc.DataChanged = false;
  SaveAs(r, JobFile());
  OpenFile(r, JobFile());
  if (HasFatalFailure()) return;
  ASSERT_EQ(s.ConfigFileName, JobFile().toStdString());
  if (stored) {
    s.doc.Configs[5].ConfigName = "Station 5b";
    s.doc.DataChanged = true;
  }
  const QByteArray job = FileContents(JobFile());
  const Held held = HeldBy(r);
  const QStringList lists{r.ui().ModelList->currentText(), r.ui().eModelList->currentText(),
                          r.ui().SubModelList->currentText()};
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;
  serialDrive.ClearLog();
  udpDrive.ClearLog();
  if (row.way == Way::Greeting) {
    serialDrive.SendMessage(255, 7, static_cast<uint8_t>(model));
    ASSERT_TRUE(WaitUntil([&] { return !prompt.Texts().isEmpty() && !Conversation::Running(); }, 5000));
    DelayMs(300);  // room for a question or message after it, were there one
    ASSERT_TRUE(WaitUntil([] { return !Conversation::Running(); }, 5000));
  } else {
    Give(row.way);
  }
  if (HasFatalFailure()) return;

  QStringList expected;
  if (stored && row.way == Way::Upload)
    expected << kUnsaved + QStringLiteral("  Do you really want to upload and replace your program?");
  expected << NotListedText(model, row.subModel);
  EXPECT_EQ(prompt.Texts(), expected);
  EXPECT_NE(TransferOf(r.form())->transfer().LastOutcome(), TransferOutcome::Done);
  EXPECT_FALSE(serialDrive.Commands().contains("u"));
  EXPECT_TRUE(udpDrive.ReceivedWith(UdpOpUploadImage).isEmpty());
  EXPECT_EQ((QStringList{r.ui().ModelList->currentText(), r.ui().eModelList->currentText(),
                         r.ui().SubModelList->currentText()}),
            lists);
  EXPECT_TRUE(SameRecords(held.records, s.doc.Configs));
  EXPECT_EQ(s.doc.DataChanged, stored);
  EXPECT_TRUE(s.sel == held.sel) << "model " << held.sel.ModelNumber << " -> " << s.sel.ModelNumber
                                 << ", sub-model " << held.sel.SubModelID << " -> " << s.sel.SubModelID;
  EXPECT_EQ(s.ConfigFileName, JobFile().toStdString());
  EXPECT_EQ(r.form().windowTitle(), held.title);
  EXPECT_EQ(SummaryCells(r.ui().Summary), held.summary);
  EXPECT_EQ(FileContents(JobFile()), job);
}

std::vector<UnlistedCase> UnlistedCases() {
  const UnlistedRow rows[] = {
      {"Serial", Serial("KOB2311", "00"), 0, 9},
      {"Ethernet", Ethernet("KOB2311", "1E"), 0, 9},
      // A KEVA5CN's Ethernet sub-model behind the serial link.
      {"SerialKeva5cnOverAnIntegratedDrive", Serial("KOB1101", "00"), 87, 11},
      {"SerialKeva5cnOverItsOwnModel", Serial("KEVA5CN48", "SA"), 0, 11},
      {"SerialKeva5cnOverADriveWithoutSubModels", Serial("KEVA5-48"), 87, 11},
      {"SerialKeva5cnOverAKeva6", Serial("KEVA6-Q-220"), 87, 11},
      // An integrated drive of another model: a sub-model the catalogue
      // lacks, and an Ethernet one behind the serial link.
      {"SerialIntegratedOverAnotherIntegratedModel", Serial("KOB1101", "00"), 49, 9},
      {"SerialIntegratedsEthernetSubModelOverAnotherModel", Serial("KOB1101", "00"), 49, 5},
      {"SerialIntegratedOverAKeva5cn", Serial("KEVA5CN48", "SA"), 49, 9},
      {"EthernetIntegratedOverAnotherModel", Ethernet("KEVA5-48E"), 49, 9},
      // The drive's greeting.
      {"GreetingOfAKeva5cnOverAnIntegratedDrive", Serial("KOB1101", "00"), 87, 11, Way::Greeting},
      {"GreetingOfAKeva5cnOverItsOwnModel", Serial("KEVA5CN48", "SA"), 0, 11, Way::Greeting},
      {"GreetingOfAnIntegratedDriveOverAnotherModel", Serial("KEVA5-48"), 49, 9, Way::Greeting},
      {"GreetingOfAnIntegratedDriveOverItsOwnModel", Serial("KOB2311", "00"), 0, 9, Way::Greeting},
  };
  return WithAndWithoutAStoredChange(rows);
}

INSTANTIATE_TEST_SUITE_P(Links, UnlistedSubModel, ::testing::ValuesIn(UnlistedCases()),
                         CaseName<UnlistedCase>);

// Drive > Restore Factory Defaults over a job opened from its file, with the
// running current changed in the Motor window and stored (OK), or nothing
// unsaved. When the drive found is another model or sub-model the program
// asks once whether to reset the records; kept (the question's default),
// they stay the job's, in its file, and nothing asks again or tries to read
// the drive's settings under them: one message ends the restore, saying the
// drive was reset and the configuration shown was kept. A drive the
// catalogue does not list is told in that one message. Nothing unsaved, and
// the job's own drive, go as before.
enum class Said {
  Erase,      // the restore's own question
  ResetQ,     // the reset question of the drive found
  Found,      // the drive found, the records reset and the file left
  UploadQ,    // the read-back replaces the changed program
  SixteenQ,   // the read-back replaces configuration 0 of the 16
  Restored,   // the end, the drive's settings read back
  Kept,       // the end, the records kept
  Unlisted,   // the end, the drive found not listed
};

struct RestoreRow {
  const char* name;
  Drive job;
  bool sixteen;
  Drive drive;          // the drive behind the link, as the lists name it
  int model;            // its model number instead (0: the drive's)
  const char* motorWindow;
  std::vector<Said> told;        // nothing unsaved
  std::vector<Said> toldStored;  // the change stored
};

const RestoreRow kRestoreRows[] = {
    {"SerialAnotherModel", Serial("KEVA5-48"), false, Serial("ZQ5-48-Z"), 0, "MotorDialog",
     {Said::Erase, Said::Found, Said::Restored}, {Said::Erase, Said::ResetQ, Said::Kept}},
    {"SerialAnotherSubModel", Serial("KOB2311", "00"), false, Serial("KOB2311", "Q0"), 0, "KOBMotorDialog",
     {Said::Erase, Said::Found, Said::Restored}, {Said::Erase, Said::ResetQ, Said::Kept}},
    {"EthernetAnotherModel", Ethernet("KEVA5-48E"), true, Ethernet("ZQ5-48-IE"), 0, "MotorDialog",
     {Said::Erase, Said::Found, Said::Restored}, {Said::Erase, Said::ResetQ, Said::Kept}},
    {"SerialAModelTheCatalogueLacks", Serial("KEVA5-48"), false, Serial("KEVA5-48"), 99, "MotorDialog",
     {Said::Erase, Said::Unlisted}, {Said::Erase, Said::Unlisted}},
    // The job's own drive.
    {"SerialTheJobsModel", Serial("KEVA5-48"), false, Serial("KEVA5-48"), 0, "MotorDialog",
     {Said::Erase, Said::Restored}, {Said::Erase, Said::UploadQ, Said::Kept}},
    {"EthernetTheJobsModel", Ethernet("KEVA5-48E"), true, Ethernet("KEVA5-48E"), 0, "MotorDialog",
     {Said::Erase, Said::SixteenQ, Said::Restored}, {Said::Erase, Said::SixteenQ, Said::Kept}},
};

using RestoreCase = WithStoredChange<RestoreRow>;

std::vector<RestoreCase> RestoreCases() { return WithAndWithoutAStoredChange(kRestoreRows); }

class RestoreOverJob : public DriveUnderJobRig, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreOverJob, AsksOnceAndEndsWithOneTrueMessage) {
  const RestoreRow& row = GetParam().row;
  const bool stored = GetParam().stored;
  OpenTheJob(row.job, row.sixteen, row.drive);
  if (HasFatalFailure()) return;
  AppRun& r = *run;
  AppState& s = r.state();
  if (row.model) {
    serialDrive.id.model = row.model;
    udpDrive.modelNumber = static_cast<uint8_t>(row.model);
  }
  if (stored) {
    PerformAll(&r.form(), QString(),
               {Click("", "Motor"), Type(row.motorWindow, "txtDriveCurrent", "2"), Click(row.motorWindow, "OK")});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(s.doc.DataChanged);
    ASSERT_DOUBLE_EQ(s.doc.Current().RunCurrent, 2.0);
  }
  const QString file = JobFile();
  const QByteArray job = FileContents(file);
  const Held held = HeldBy(r);
  serialDrive.ClearLog();
  udpDrive.ClearLog();
  prompt.Clear();
  {
    RowUser user(prompt);
    Give(Way::Restore);
  }
  if (HasFatalFailure()) return;

  const QString unsaved = stored ? kUnsaved + QStringLiteral("  ") : QString();
  const QString reset = QStringLiteral("All drive settings have been reset to the factory defaults.");
  QStringList expected;
  for (const Said said : stored ? row.toldStored : row.told) {
    switch (said) {
      case Said::Erase: expected << kErase; break;
      case Said::ResetQ: expected << ModelSelection::ResetQuestion(); break;
      case Said::Found:
        expected << ModelSelection::FoundDriveText(NameOf(row.drive), file, RecordsReset::All, false);
        break;
      case Said::UploadQ: expected << unsaved + QStringLiteral("Do you really want to upload and replace your program?"); break;
      case Said::SixteenQ:
        expected << unsaved + QStringLiteral("The drive's configuration will replace configuration 0 of your 16 "
                                             "configurations.  Do you really want to upload and replace "
                                             "configuration 0?");
        break;
      case Said::Restored: expected << reset + QStringLiteral("  Your motor selection may also have changed."); break;
      case Said::Kept: expected << reset + QStringLiteral("  The configuration shown was kept and is not the drive's."); break;
      case Said::Unlisted:
        expected << reset + QStringLiteral("  The drive that answered is model number %1, not the selected %2: its "
                                           "settings were not read back, and the configuration shown is still "
                                           "the one from before.")
                                .arg(row.model)
                                .arg(QString::fromLatin1(row.job.model));
        break;
    }
  }
  EXPECT_EQ(prompt.Texts(), expected);
  EXPECT_EQ(FileContents(file), job);
  // The drive was reset, and told so at the end.
  if (row.job.ethernet) {
    EXPECT_TRUE(udpDrive.BinaryLetters().startsWith('i'));
    EXPECT_TRUE(udpDrive.BinaryLetters().endsWith('C')) << udpDrive.BinaryLetters().toStdString();
  } else {
    EXPECT_EQ(serialDrive.FactoryResets(), 1);
    EXPECT_EQ(serialDrive.Commands().last(), "C");
  }
  const std::vector<Said>& told = stored ? row.toldStored : row.told;
  if (told.back() == Said::Restored) {
    // The drive's settings were read back.
    EXPECT_DOUBLE_EQ(s.doc.Configs[0].RunCurrent, 1.5);
    EXPECT_FALSE(s.doc.DataChanged);
    return;
  }
  // Nothing asked for the drive's settings; the job stays as it was, in its file.
  EXPECT_FALSE(serialDrive.Commands().contains("u"));
  EXPECT_TRUE(udpDrive.ReceivedWith(UdpOpUploadImage).isEmpty());
  EXPECT_TRUE(SameRecords(held.records, s.doc.Configs));
  EXPECT_EQ(s.doc.DataChanged, stored);
  EXPECT_TRUE(s.sel == held.sel) << "model " << held.sel.ModelNumber << " -> " << s.sel.ModelNumber
                                 << ", sub-model " << held.sel.SubModelID << " -> " << s.sel.SubModelID;
  EXPECT_EQ(s.ConfigFileName, file.toStdString());
  EXPECT_EQ(r.form().windowTitle(), held.title);
  EXPECT_EQ(SummaryCells(r.ui().Summary), held.summary);
}

INSTANTIATE_TEST_SUITE_P(Program, RestoreOverJob, ::testing::ValuesIn(RestoreCases()),
                         CaseName<RestoreCase>);

// After the identification the lists do not name the drive that answered (a
// model the catalogue does not list on that link, or the drive's selection
// declined at the reset question of a factory restore): the drive's records
// would sit under another model, so none are taken, and the user is told
// (the restore says it in its one last message, asking nothing more).
struct RefusedRow {
  const char* name;
  Drive selected;
  int driveModel;      // what the drive says it is
  const char* named;   // the name the message gives it
  bool restore;        // a factory restore, its reset question declined
};

void PrintTo(const RefusedRow& row, std::ostream* os) { *os << row.name; }

class OtherModelsRecords : public ProgramRig, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(OtherModelsRecords, AreNotTakenUnderTheSelectedModel) {
  const RefusedRow& row = GetParam();
  AppRun& r = row.selected.ethernet ? StartEthernet() : StartSerial();
  SelectDrive(r, row.selected);
  if (HasFatalFailure()) return;
  AppState& s = r.state();
  // An image the selected model would read.
  serialDrive.id.image = udpDrive.image = DrivesImage(s);
  serialDrive.id.model = row.driveModel;
  udpDrive.modelNumber = static_cast<uint8_t>(row.driveModel);
  udpDrive.eipText = "none";
  s.doc.DataChanged = row.restore;
  const auto before = s.doc.Configs;
  const DriveSelection selection = s.sel;
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;
  if (row.restore) {
    prompt.Push(PromptAnswer::Ok);  // erase the drive
    prompt.PushEnter();             // its model's reset declined
  }
  serialDrive.ClearLog();
  udpDrive.ClearLog();

  ActivateWindowOf(&r.form());
  if (row.restore) ClickDriveMenu(r.ui().MenuRestore);
  else ClickAt(r.ui().Upload);
  QApplication::processEvents();

  const QString told = QStringLiteral("The drive that answered is %1, not the selected %2.  Nothing was taken from the "
                                      "drive.")
                           .arg(QString::fromLatin1(row.named), QString::fromLatin1(row.selected.model));
  if (row.restore) {
    EXPECT_EQ(prompt.Texts(),
              (QStringList{kErase, ModelSelection::ResetQuestion(),
                           QStringLiteral("All drive settings have been reset to the factory defaults.  The "
                                          "configuration shown was kept and is not the drive's.")}));
  } else {
    EXPECT_TRUE(prompt.Texts().contains(told)) << prompt.Texts().join(" | ").toStdString();
    EXPECT_EQ(TransferOf(r.form())->transfer().LastOutcome(), TransferOutcome::OtherDrive);
  }
  EXPECT_FALSE(serialDrive.Commands().contains("u"));
  EXPECT_TRUE(udpDrive.ReceivedWith(UdpOpUploadImage).isEmpty());
  EXPECT_TRUE(SameRecords(before, s.doc.Configs));
  EXPECT_TRUE(s.sel == selection);
}

INSTANTIATE_TEST_SUITE_P(
    Links, OtherModelsRecords,
    ::testing::Values(RefusedRow{"SerialUploadFromAModelTheCatalogueLacks", Serial("KEVA5-48"), 99, "model number 99",
                                 false},
                      RefusedRow{"EthernetUploadFromASerialOnlyModel", Ethernet("KEVA5-48E"), 20, "model number 20",
                                 false},
                      RefusedRow{"SerialRestoreWhoseModelWasDeclined", Serial("KEVA5-48"), 25, "ZQ5-48-Z", true}),
    [](const ::testing::TestParamInfo<RefusedRow>& info) { return std::string(info.param.name); });

// The summary after an Upload shows the uploaded record: a motor downloaded,
// another one chosen, then the drive's read back. Its motor's connection
// differs from that of the motor chosen before the Upload.
struct SummaryRow {
  const char* name;
  Drive drive;
};

void PrintTo(const SummaryRow& row, std::ostream* os) { *os << row.name; }

class UploadedSummary : public ProgramRig, public ::testing::WithParamInterface<SummaryRow> {
 protected:
  void ChooseMotor(const char* motor) {
    PerformAll(&run->form(), QString(),
               {Click("", "Motor"), Pick("MotorDialog", "MotorList", motor), Click("MotorDialog", "OK")});
  }
};

TEST_P(UploadedSummary, ShowsTheUploadedMotorsConnection) {
  const Drive& d = GetParam().drive;
  AppRun& r = d.ethernet ? StartEthernet() : StartSerial();
  SelectDrive(r, d);
  if (HasFatalFailure()) return;
  AppState& s = r.state();
  s.InertiaSet = true;
  udpDrive.modelNumber = static_cast<uint8_t>(s.sel.ModelNumber);
  udpDrive.eipText = "none";
  prompt.fallback.answer = PromptAnswer::Ok;

  ChooseMotor("HT23-397");
  if (HasFatalFailure()) return;
  ASSERT_EQ(s.doc.Configs[0].Motor.Connection, "8 lead series");
  if (d.ethernet) {
    ClickAt(r.ui().Download);
    QApplication::processEvents();
    ASSERT_EQ(TransferOf(r.form())->transfer().LastOutcome(), TransferOutcome::Done)
        << prompt.Texts().join(" | ").toStdString();
  } else {
    QStringList said;
    ASSERT_FALSE(Download(r, &said).isEmpty()) << said.join(" | ").toStdString();
    serialDrive.id.image = serialDrive.LastDownload();
  }
  ChooseMotor("CV23-2S");
  if (HasFatalFailure()) return;
  ASSERT_EQ(s.doc.Configs[0].Motor.Connection, "8 lead parallel");
  const QStringList before = SummaryCells(r.ui().Summary);
  ASSERT_TRUE(before.contains(QStringLiteral("1,0: Connection: 8 lead parallel"))) << before.join(" | ").toStdString();

  prompt.Clear();
  ClickAt(r.ui().Upload);
  QApplication::processEvents();
  ASSERT_EQ(TransferOf(r.form())->transfer().LastOutcome(), TransferOutcome::Done)
      << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(s.doc.Configs[0].Motor.ListedName(), "HT23-397");
  EXPECT_EQ(s.doc.Configs[0].Motor.Connection, "8 lead series");
  const QStringList after = SummaryCells(r.ui().Summary);
  EXPECT_TRUE(after.contains(QStringLiteral("0,0: Motor: HT23-397"))) << after.join(" | ").toStdString();
  EXPECT_TRUE(after.contains(QStringLiteral("1,0: Connection: 8 lead series"))) << after.join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Links, UploadedSummary,
                         ::testing::Values(SummaryRow{"Ethernet", Ethernet("KEVA5-48E")},
                                           SummaryRow{"Serial", Serial("KEVA5-48")}),
                         [](const ::testing::TestParamInfo<SummaryRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace drive_under_job
}  // namespace zq::test
