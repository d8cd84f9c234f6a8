// Identifying an integrated drive selects its model and then its sub-model,
// and each selection would reset the records. With records the user changed,
// the program asks once for the whole identification and keeps to the answer;
// Enter, the question's default, keeps the records.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "catalogue/ModelSelection.h"
#include "drive_rig.h"
#include "link/UdpFrame.h"
#include "model/ConfigDefaults.h"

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
  QComboBox* List() {
    Ui::MainForm& ui = run->ui();
    return ui.optEthernet->isChecked() ? ui.eModelList : ui.ModelList;
  }
  // The user's own choice: no question, the records become the model's.
  void Select(const DriveCase& c) {
    Ui::MainForm& ui = run->ui();
    const bool ethernet = ui.optEthernet->isChecked();
    const int index = List()->findText(QString::fromLatin1(c.model));
    ASSERT_GE(index, 0) << c.model;
    MainForm::SelectEntry(List(), index,
                          ethernet ? run->form().hooks.eModelListClick : run->form().hooks.modelListClick);
    const int sub = ui.SubModelList->findText(QString::fromLatin1(c.subModel));
    ASSERT_GE(sub, 0) << c.subModel;
    MainForm::SelectEntry(ui.SubModelList, sub, run->form().hooks.subModelListClick);
  }
  // Changes two records as an editor would.
  void ChangeRecords() {
    AppState& s = run->state();
    s.doc.Configs[0].ConfigName = "first";
    s.doc.Configs[3].ConfigName = "mine";
    s.doc.DataChanged = true;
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
      Select(c);
      serialDrive.id.model = c.modelNumber;
      serialDrive.id.subModel = c.subModelId;
      udpDrive.modelNumber = static_cast<uint8_t>(c.modelNumber);
      udpDrive.yValues[0x90] = static_cast<uint16_t>(c.subModelId);
      ChangeRecords();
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
      EXPECT_EQ(List()->currentText(), QString::fromLatin1(c.model));
      EXPECT_EQ(r.ui().SubModelList->currentText(), QString::fromLatin1(c.subModel));
      AppState defaults;
      InitVars(defaults);
      EXPECT_EQ(r.state().doc.Configs[3].ConfigName, reset ? defaults.doc.Configs[3].ConfigName : "mine");
      EXPECT_EQ(r.state().doc.Configs[0].ConfigName, reset ? defaults.doc.Configs[0].ConfigName : "first");
      if (!reset) {
        EXPECT_TRUE(r.state().doc.DataChanged);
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
    // Leaving the address box identifies the drive at that address.
    Check(c, [this](AppRun& r) {
      udpDrive.ClearLog();
      // What leaving the address box runs (a focus change is not delivered
      // to an inactive window on the offscreen platform).
      r.form().hooks.txtIPComboBoxLostFocus();
      // "C", the revision letter and the sub-model.
      ASSERT_TRUE(WaitUntil([&] { return udpDrive.ReceivedWith(UdpOpBinaryCommand).size() >= 3; }, 3000))
          << prompt.Texts().join(" | ").toStdString();
      Settle();
    });
  }
}

}  // namespace
