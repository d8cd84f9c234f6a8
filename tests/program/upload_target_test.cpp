// Where an upload puts the drive's image, said before anything goes to the
// drive: in a document whose 16 configurations the rotary switch selects,
// Upload replaces configuration 0 whichever is selected, and Restore Factory
// Defaults the configuration selected. One question names it (with the
// unsaved-records question when there are unsaved changes); its default, as
// its Cancel, keeps the records and sends nothing. A document of one
// configuration uploading into configuration 0 asks nothing new.
#include <QApplication>
#include <QFile>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "app/ConfigButton.h"
#include "link/UdpFrame.h"
#include "model/DriveFamilies.h"
#include "model/KevaImage.h"
#include "model/ParameterImage.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/user_look.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

const QString kChanged = QStringLiteral("You have made changes without Saving or Downloading.  ");
const QString kIntoZeroNotE = QStringLiteral(
    "The drive's configuration will replace configuration 0, not the selected configuration E.  Do you really want "
    "to upload and replace configuration 0?");
const QString kIntoZero = QStringLiteral(
    "The drive's configuration will replace configuration 0 of your 16 configurations.  Do you really want to upload "
    "and replace configuration 0?");
const QString kIntoE = QStringLiteral(
    "The drive's configuration will replace configuration E of your 16 configurations.  Do you really want to upload "
    "and replace configuration E?");

enum class Answer { Ok, Cancel, Enter };

const char* NameOf(Answer a) { return a == Answer::Ok ? "OK" : a == Answer::Cancel ? "Cancel" : "Enter"; }

class UploadTarget : public ProgramRig {
 protected:
  QWidget* Main() { return &run->form(); }
  void Open(const QString& path) {
    prompt.Clear();
    prompt.PushText(path);
    ClickMenuEntry(run->ui().MenuFile, run->ui().MenuOpen);
    QApplication::processEvents();
    // The file chooser alone.
    EXPECT_EQ(prompt.Texts(), QStringList{"Open"});
    prompt.Clear();
  }
  // An Ethernet KEVA5-48E job; with `sixteen`, saved with its 16
  // configurations and opened again. The drive on the line is a KEVA5-48E
  // holding `drives`: configuration 0 of the job with other values.
  AppRun& StartJob(bool sixteen) {
    AppRun& r = StartEthernet();
    SelectDrive(r, Ethernet("KEVA5-48E"));
    EXPECT_TRUE(r.ui().MenuMultipleConfigs->isVisible());
    udpDrive.modelNumber = 79;
    udpDrive.eipText = "none";  // answered at once, not an EtherNet/IP drive
    const QString path = dir.filePath(QStringLiteral("job.zq"));
    const QByteArray saved = SaveAs(*run, path);
    if (sixteen) {
      WriteAsSixteenConfigurations(path, saved);
      Open(path);
      EXPECT_TRUE(r.ui().MenuMultipleConfigs->isChecked());
      EXPECT_TRUE(r.form().configButton(14)->isVisible());
    }
    drives = r.state().doc.Configs[0];
    drives.RunCurrent = 1.5;
    drives.StallDetect = !drives.StallDetect;
    AppState copy = r.state();
    const ImageBuildResult built = BuildDownloadImageKEVA(copy, drives);
    EXPECT_TRUE(built.ok()) << built.Message();
    udpDrive.image = QByteArray(reinterpret_cast<const char*>(built.image.data()), static_cast<int>(built.image.size()));
    EXPECT_FALSE(r.state().doc.DataChanged);
    udpDrive.ClearLog();
    prompt.Clear();
    return r;
  }
  // The configuration buttons pressed, as hexadecimal digits.
  QString Pressed() {
    QString out;
    for (int k = 0; k < kConfigCount; ++k)
      if (run->form().configButton(k)->pressed()) out += QString::number(k, 16).toUpper();
    return out;
  }
  // What the summary shows of the records as they are now, for the configuration selected.
  QStringList FreshSummary() {
    const QStringList shown = SummaryCells(run->ui().Summary);
    ClickAt(run->form().configButton(run->state().doc.CurrentConfigIndex));
    QApplication::processEvents();
    const QStringList fresh = SummaryCells(run->ui().Summary);
    EXPECT_EQ(shown, fresh) << "the summary showed rows left from before";
    return fresh;
  }
  void Push(Answer a) {
    if (a == Answer::Enter) prompt.PushEnter();
    else prompt.Push(a == Answer::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel);
  }
  // The record the drive's image decodes to, as the program reads it.
  void ExpectDrivesRecord(const DriveConfig& rec) {
    EXPECT_DOUBLE_EQ(rec.RunCurrent, drives.RunCurrent);
    EXPECT_EQ(rec.StallDetect, drives.StallDetect);
  }
  // The one question asked: text, title, buttons and default.
  void ExpectOneQuestion(const QString& text) {
    ASSERT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join(" | ").toStdString();
    const PromptRequest& q = prompt.Requests()[0];
    EXPECT_EQ(q.text, text);
    EXPECT_EQ(q.title, "Open");
    EXPECT_EQ(q.buttons, PromptButtons::OkCancel);
    EXPECT_EQ(q.defaultAnswer, PromptAnswer::Cancel);
  }

  DriveConfig drives;
};

// Configuration E selected with the mouse, Upload clicked: the question names
// configuration 0 and E before anything goes to the drive. OK: configuration
// 0 holds the drive's image and is selected, E and the rest are untouched.
// Cancel or Enter: nothing sent, nothing changed, E still selected.
TEST_F(UploadTarget, SixteenConfigurationsWithEChosenAskBeforeReplacingConfigurationZero) {
  for (const bool changed : {false, true}) {
    for (const Answer answer : {Answer::Cancel, Answer::Enter, Answer::Ok}) {
      SCOPED_TRACE(std::string(changed ? "unsaved changes, " : "saved, ") + NameOf(answer));
      AppRun& r = StartJob(true);
      ASSERT_FALSE(HasFailure());
      Click(r.form().configButton(14));
      ASSERT_EQ(r.state().doc.CurrentConfigIndex, 14);
      if (changed) r.state().doc.Configs[14].ConfigName = "renamed";
      r.state().doc.DataChanged = changed;
      const auto before = r.state().doc.Configs;
      const QStringList summaryBefore = SummaryCells(r.ui().Summary);
      prompt.Clear();
      Push(answer);

      ClickAt(r.ui().Upload);
      QApplication::processEvents();

      ExpectOneQuestion(changed ? kChanged + kIntoZeroNotE : kIntoZeroNotE);
      if (answer != Answer::Ok) {
        EXPECT_TRUE(udpDrive.received.isEmpty()) << "something went to the drive";
        EXPECT_TRUE(SameRecords(before, r.state().doc.Configs));
        EXPECT_EQ(r.state().doc.CurrentConfigIndex, 14);
        EXPECT_EQ(Pressed(), "E");
        EXPECT_EQ(SummaryCells(r.ui().Summary), summaryBefore);
        EXPECT_EQ(r.state().doc.DataChanged, changed);
        continue;
      }
      ASSERT_EQ(TransferOf(r.form())->transfer().LastOutcome(), TransferOutcome::Done)
          << prompt.Texts().join(" | ").toStdString();
      EXPECT_EQ(udpDrive.ReceivedWith(UdpOpUploadImage).size(), 1);
      ExpectDrivesRecord(r.state().doc.Configs[0]);
      auto others = r.state().doc.Configs;
      others[0] = before[0];
      EXPECT_TRUE(SameRecords(before, others)) << "another configuration than 0 changed";
      EXPECT_EQ(r.state().doc.CurrentConfigIndex, 0);
      EXPECT_EQ(Pressed(), "0");
      EXPECT_NE(FreshSummary(), summaryBefore);
      EXPECT_FALSE(r.state().doc.DataChanged);
    }
  }
}

// Configuration 0 selected: the question names it as one of the 16.
TEST_F(UploadTarget, SixteenConfigurationsWithZeroChosenAskToo) {
  for (const Answer answer : {Answer::Enter, Answer::Ok}) {
    SCOPED_TRACE(NameOf(answer));
    AppRun& r = StartJob(true);
    ASSERT_FALSE(HasFailure());
    Click(r.form().configButton(14));
    Click(r.form().configButton(0));
    ASSERT_EQ(r.state().doc.CurrentConfigIndex, 0);
    const auto before = r.state().doc.Configs;
    prompt.Clear();
    Push(answer);
    ClickAt(r.ui().Upload);
    QApplication::processEvents();
    ExpectOneQuestion(kIntoZero);
    EXPECT_EQ(udpDrive.ReceivedWith(UdpOpUploadImage).size(), answer == Answer::Ok ? 1 : 0);
    if (answer == Answer::Ok) ExpectDrivesRecord(r.state().doc.Configs[0]);
    else EXPECT_TRUE(SameRecords(before, r.state().doc.Configs));
    EXPECT_EQ(Pressed(), "0");
  }
}

// One configuration in use, configuration 0: nothing is asked, the image
// goes into configuration 0.
TEST_F(UploadTarget, OneConfigurationUploadsIntoConfigurationZeroWithoutAsking) {
  AppRun& r = StartJob(false);
  ASSERT_FALSE(HasFailure());
  ASSERT_FALSE(r.ui().MenuMultipleConfigs->isChecked());
  ASSERT_EQ(r.state().doc.CurrentConfigIndex, 0);
  const auto before = r.state().doc.Configs;
  ClickAt(r.ui().Upload);
  QApplication::processEvents();
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  ASSERT_EQ(TransferOf(r.form())->transfer().LastOutcome(), TransferOutcome::Done);
  ExpectDrivesRecord(r.state().doc.Configs[0]);
  auto others = r.state().doc.Configs;
  others[0] = before[0];
  EXPECT_TRUE(SameRecords(before, others));
}

// A 16-configuration KEVA5-48E job with configuration F selected; Upload from
// the drive at the address, the replacing of configuration 0 taken. A drive
// of the job's model, or of another model whose Drive menu offers the 16
// configurations, leaves the 16; a drive of a model without that entry
// leaves one configuration, the one uploaded: the entry neither checked nor
// shown, no buttons, configuration 0 selected, and Save writes one
// configuration.
struct CountRowOfUpload {
  const char* name;
  const char* driveModel;  // the Ethernet list's entry of the drive at the address
  bool sixteenKept;
};

void PrintTo(const CountRowOfUpload& r, std::ostream* os) { *os << r.name; }

class UploadCount : public UploadTarget, public ::testing::WithParamInterface<CountRowOfUpload> {};

TEST_P(UploadCount, SixteenConfigurationsStayWhereTheDrivesModelOffersThem) {
  const CountRowOfUpload& row = GetParam();
  AppRun& r = StartEthernet();
  // The image a drive of that model holds.
  SelectDrive(r, Ethernet(row.driveModel));
  const DriveSelection drivesModel = r.state().sel;
  drives = r.state().doc.Configs[0];
  drives.RunCurrent = 1.5;
  drives.StallDetect = !drives.StallDetect;
  AppState copy = r.state();
  const ImageBuildResult built =
      DriveIsKEVA(copy) ? BuildDownloadImageKEVA(copy, drives) : BuildDownloadImage(copy, drives);
  ASSERT_TRUE(built.ok()) << built.Message();
  udpDrive.image = QByteArray(reinterpret_cast<const char*>(built.image.data()), static_cast<int>(built.image.size()));
  udpDrive.modelNumber = static_cast<uint8_t>(drivesModel.ModelNumber);
  udpDrive.yValues[0x90] = static_cast<uint16_t>(drivesModel.SubModelID);
  udpDrive.eipText = "none";

  SelectDrive(r, Ethernet("KEVA5-48E"));
  ActivateWindowOf(Main());
  ClickMenuEntry(r.ui().MenuDrive, r.ui().MenuMultipleConfigs);
  QApplication::processEvents();
  ASSERT_TRUE(r.ui().MenuMultipleConfigs->isChecked());
  Click(r.form().configButton(15));
  ASSERT_EQ(r.state().doc.CurrentConfigIndex, 15);
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;

  ClickAt(r.ui().Upload);
  QApplication::processEvents();
  ASSERT_EQ(TransferOf(r.form())->transfer().LastOutcome(), TransferOutcome::Done)
      << prompt.Texts().join(" | ").toStdString();
  ASSERT_FALSE(prompt.Texts().isEmpty());
  EXPECT_EQ(prompt.Texts().first(),
            QStringLiteral("The drive's configuration will replace configuration 0, not the selected configuration "
                           "F.  Do you really want to upload and replace configuration 0?"));
  prompt.Clear();
  EXPECT_EQ(r.ui().eModelList->currentText().toStdString(), row.driveModel);
  ExpectDrivesRecord(r.state().doc.Configs[0]);
  EXPECT_EQ(r.state().doc.CurrentConfigIndex, 0);
  EXPECT_EQ(r.ui().MenuMultipleConfigs->isChecked(), row.sixteenKept);
  EXPECT_EQ(r.ui().MenuMultipleConfigs->isVisible(), row.sixteenKept);
  EXPECT_EQ(ConfigButtonsShown(r), row.sixteenKept ? kConfigCount : 0);
  EXPECT_EQ(r.ui().lblConfigName->isVisible(), row.sixteenKept);
  EXPECT_EQ(Pressed(), "0");
  const QByteArray saved = SaveAs(r, dir.filePath(QStringLiteral("uploaded.zq")));
  EXPECT_EQ(saved.split('\n').value(4).trimmed(), row.sixteenKept ? "#TRUE#" : "#FALSE#");
}

INSTANTIATE_TEST_SUITE_P(Drives, UploadCount,
                         ::testing::Values(CountRowOfUpload{"OfTheJobsModel", "KEVA5-48E", true},
                                           CountRowOfUpload{"OfAnotherModelWithSixteen", "KEVA5-48IP", true},
                                           CountRowOfUpload{"OfAModelWithoutSixteen", "ZQ5-48-IE", false}),
                         [](const ::testing::TestParamInfo<CountRowOfUpload>& i) { return std::string(i.param.name); });

// Restore Factory Defaults reads the drive back into the configuration
// selected: the same question names it after the drive has answered, before
// the image is asked for. Enter keeps the records, and the last message says
// they are not the drive's; OK puts the image into E alone.
TEST_F(UploadTarget, FactoryRestoreOfSixteenConfigurationsAsksBeforeReplacingTheOneChosen) {
  const QString erase =
      QStringLiteral("Do you want to erase all the information in your drive and restore factory default values?");
  for (const Answer answer : {Answer::Enter, Answer::Ok}) {
    SCOPED_TRACE(NameOf(answer));
    AppRun& r = StartJob(true);
    ASSERT_FALSE(HasFailure());
    Click(r.form().configButton(14));
    const auto before = r.state().doc.Configs;
    const QStringList summaryBefore = SummaryCells(r.ui().Summary);
    prompt.Clear();
    prompt.Push(PromptAnswer::Ok);
    Push(answer);
    ClickDriveMenu(r.ui().MenuRestore);
    QApplication::processEvents();
    const QString done = answer == Answer::Ok
                             ? QStringLiteral("All drive settings have been reset to the factory defaults.  Your "
                                              "motor selection may also have changed.")
                             : QStringLiteral("All drive settings have been reset to the factory defaults.  The "
                                              "configuration shown was kept and is not the drive's.");
    EXPECT_EQ(prompt.Texts(), (QStringList{erase, kIntoE, done}));
    EXPECT_EQ(prompt.Titles(), (QStringList{"Reset Drive Data", "Open", "Restore Factory Defaults"}));
    ASSERT_GE(prompt.Requests().size(), 2u);
    EXPECT_EQ(prompt.Requests()[1].defaultAnswer, PromptAnswer::Cancel);
    // The reset went out either way, and "C" ends the exchange.
    EXPECT_TRUE(udpDrive.BinaryLetters().startsWith('i')) << udpDrive.BinaryLetters().toStdString();
    EXPECT_TRUE(udpDrive.BinaryLetters().endsWith('C')) << udpDrive.BinaryLetters().toStdString();
    EXPECT_EQ(udpDrive.ReceivedWith(UdpOpUploadImage).size(), answer == Answer::Ok ? 1 : 0);
    EXPECT_EQ(r.state().doc.CurrentConfigIndex, 14);
    EXPECT_EQ(Pressed(), "E");
    if (answer == Answer::Ok) {
      ExpectDrivesRecord(r.state().doc.Configs[14]);
      auto others = r.state().doc.Configs;
      others[14] = before[14];
      EXPECT_TRUE(SameRecords(before, others)) << "another configuration than E changed";
      EXPECT_NE(FreshSummary(), summaryBefore);
    } else {
      EXPECT_TRUE(SameRecords(before, r.state().doc.Configs));
      EXPECT_EQ(SummaryCells(r.ui().Summary), summaryBefore);
    }
  }
}

}  // namespace
}  // namespace zq::test
