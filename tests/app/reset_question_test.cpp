// Identifying an integrated drive selects its model and then its sub-model,
// and each selection would reset the records. With records the user changed,
// the program asks once for the whole identification, before it selects
// anything, and keeps to the answer; Enter, the question's default, keeps the
// records and the drive selected, as the lists show it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "catalogue/ModelSelection.h"
#include "drive_rig.h"
#include "link/UdpFrame.h"
#include "model/ConfigDefaults.h"
#include "support/record_fields.h"
#include "support/user_input.h"

using namespace zq;
using namespace zq::test;

namespace {

struct DriveCase {
  const char* what;
  const char* model;     // entry of the interface's model list
  const char* subModel;  // entry of the sub-model list
  int modelNumber;
  int subModelId;
};

class ResetQuestion : public DriveRig {
 protected:
  using Records = std::array<DriveConfig, 16>;
  QComboBox* List() {
    Ui::MainForm& ui = run->ui();
    return ui.optEthernet->isChecked() ? ui.eModelList : ui.ModelList;
  }
  // Chosen with nothing unsaved: no question, the records become the model's.
  // The drive selected is another one than the drive connected (another
  // sub-model, or another model when the model has only one): the drive
  // already selected, identified again, changes nothing.
  void SelectAnotherDrive(const DriveCase& c) {
    run->state().doc.DataChanged = false;
    Ui::MainForm& ui = run->ui();
    const bool ethernet = ui.optEthernet->isChecked();
    auto& click = ethernet ? run->form().hooks.eModelListClick : run->form().hooks.modelListClick;
    const int index = List()->findText(QString::fromLatin1(c.model));
    ASSERT_GE(index, 0) << c.model;
    MainForm::SelectEntry(List(), index, click);
    ASSERT_GE(ui.SubModelList->findText(QString::fromLatin1(c.subModel)), 0) << c.subModel;
    for (int other = 0; other < ui.SubModelList->count(); ++other) {
      if (ui.SubModelList->itemText(other) == QString::fromLatin1(c.subModel)) continue;
      MainForm::SelectEntry(ui.SubModelList, other, run->form().hooks.subModelListClick);
      return;
    }
    MainForm::SelectEntry(List(), index == 0 ? 1 : 0, click);
  }
  // Changes records as an editor would.
  void ChangeRecords() {
    AppState& s = run->state();
    // The drive's own motor, as the motor windows (not part of this test
    // program) load it: the running current is held below its peak.
    for (DriveConfig& rec : s.doc.Configs) rec.Motor.Current = 6.0;
    s.doc.Configs[0].ConfigName = "first";
    s.doc.Configs[0].RunCurrent = 1.2;  // within every drive's limit
    s.doc.Configs[0].StepFilterFreq = 2000;
    s.doc.Configs[3].ConfigName = "mine";
    s.doc.DataChanged = true;
  }
  // The fields that differ, but for the motor: the drive's own motor comes
  // with its sub-model whatever the answer.
  static std::vector<std::string> ChangedBesidesTheMotor(const Records& a, const Records& b) {
    std::vector<std::string> out;
    for (size_t k = 0; k < a.size(); ++k)
      for (const std::string& d : RecordDifferences(a[k], b[k], "Configs[" + std::to_string(k) + "]."))
        if (d.find("].Motor.") == std::string::npos) out.push_back(d);
    return out;
  }
  int ResetQuestions() const { return prompt.Texts().count(ModelSelection::ResetQuestion()); }

  // Runs one case with each answer; `identify` makes the program identify the drive.
  void Check(const DriveCase& c, const std::function<void(AppRun&)>& identify) {
    struct Answer {
      const char* what;
      std::optional<PromptAnswer> clicked;  // none: Enter
      bool reset;
    };
    for (const Answer& answer : {Answer{"OK", PromptAnswer::Ok, true}, Answer{"Cancel", PromptAnswer::Cancel, false},
                                 Answer{"Enter", std::nullopt, false}}) {
      const bool reset = answer.reset;
      SCOPED_TRACE(std::string(c.what) + ", " + answer.what);
      AppRun& r = *run;
      SelectAnotherDrive(c);
      const QString listBefore = List()->currentText();
      const QString subModelBefore = r.ui().SubModelList->currentText();
      const DriveSelection selBefore = r.state().sel;
      serialDrive.id.model = c.modelNumber;
      serialDrive.id.subModel = c.subModelId;
      udpDrive.modelNumber = static_cast<uint8_t>(c.modelNumber);
      udpDrive.yValues[0x90] = static_cast<uint16_t>(c.subModelId);
      ChangeRecords();
      const Records before = r.state().doc.Configs;
      prompt.Clear();
      prompt.fallback.answer = PromptAnswer::Cancel;  // the upload offer, and any second question
      if (answer.clicked) prompt.Push(*answer.clicked);
      else prompt.PushEnter();

      identify(r);

      EXPECT_EQ(ResetQuestions(), 1) << prompt.Texts().join(" | ").toStdString();
      if (!prompt.Texts().isEmpty()) {
        EXPECT_EQ(prompt.Texts().first(), ModelSelection::ResetQuestion());
        EXPECT_EQ(prompt.Titles().first(), ModelSelection::ResetTitle());
        EXPECT_EQ(prompt.Requests().front().defaultAnswer, PromptAnswer::Cancel);
      }
      EXPECT_EQ(List()->currentText(), reset ? QString::fromLatin1(c.model) : listBefore);
      EXPECT_EQ(r.ui().SubModelList->currentText(), reset ? QString::fromLatin1(c.subModel) : subModelBefore);
      if (!reset) {
        EXPECT_TRUE(r.state().sel == selBefore);
      }
      AppState defaults;
      InitVars(defaults);
      EXPECT_EQ(r.state().doc.Configs[3].ConfigName, reset ? defaults.doc.Configs[3].ConfigName : "mine");
      EXPECT_EQ(r.state().doc.Configs[0].ConfigName, reset ? defaults.doc.Configs[0].ConfigName : "first");
      if (!reset) {
        EXPECT_TRUE(r.state().doc.DataChanged);
        // Kept means kept: no record takes a start value either.
        EXPECT_EQ(ChangedBesidesTheMotor(before, r.state().doc.Configs), std::vector<std::string>{});
      }
    }
  }
};

const DriveCase kSerialDrives[] = {
    {"KOB", "KOB1711", "01", 55, 2},
    {"KOB11", "KOB1101", "Q0", 170, 3},
    {"configurable I/O", "KOB2321", "01", 50, 2},
};

TEST_F(ResetQuestion, SerialIdentificationAsksOnce) {
  StartSerial();
  for (const DriveCase& c : kSerialDrives) {
    // Reconnect identifies the drive and selects its model and sub-model.
    Check(c, [this](AppRun& r) {
      QPushButton* button = r.ui().Reconnect;
      ASSERT_TRUE(button->isEnabled());
      QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
      ASSERT_TRUE(WaitUntil([&] { return prompt.Texts().contains(" Drive connected.Do you want to upload data from drive?"); },
                            3000))
          << prompt.Texts().join(" | ").toStdString();
    });
  }
}

TEST_F(ResetQuestion, PowerUpGreetingAsksOnce) {
  StartSerial();
  run->state().OfferUploadOnHello = false;  // only the greeting's selection and identification
  for (const DriveCase& c : kSerialDrives) {
    Check(c, [this, &c](AppRun&) {
      serialDrive.ClearLog();
      serialDrive.SendMessage(255, 7, static_cast<uint8_t>(c.modelNumber));
      // The greeting ends with the identification's address query.
      ASSERT_TRUE(WaitUntil([&] { return serialDrive.Commands().contains("y\x92"); }, 3000));
      Settle();
    });
  }
}

const DriveCase kEthernetDrives[] = {
    {"KOB", "KOB1711", "2E", 55, 6},
    {"KOB11 with configurable I/O", "KOB1101", "1E", 170, 5},
    {"configurable I/O", "KOB2321", "2E", 50, 6},
};

TEST_F(ResetQuestion, EthernetIdentificationAsksOnce) {
  StartEthernet();
  udpDrive.eipText = "none";  // not an EtherNet/IP drive
  for (const DriveCase& c : kEthernetDrives) {
    // Leaving the address box on a new address identifies the drive at it.
    Check(c, [this](AppRun& r) {
      AskNoDriveAddress();
      QComboBox* box = r.ui().txtIPComboBox;
      ActivateWindowOf(box);
      ClickAt(box->lineEdit());
      ASSERT_TRUE(WaitUntil([&] { return box->hasFocus(); }, 2000));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("127.0.0.1"));
      udpDrive.ClearLog();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      // "C", the revision letter and the sub-model.
      ASSERT_TRUE(WaitUntil([&] { return udpDrive.ReceivedWith(UdpOpBinaryCommand).size() >= 3; }, 3000))
          << prompt.Texts().join(" | ").toStdString();
      Settle();
    });
  }
}

}  // namespace
