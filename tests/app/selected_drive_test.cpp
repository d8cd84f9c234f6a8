// The drive already selected, identified again (a monitor's opening,
// Reconnect, a power-up greeting, the address box, the end of a download),
// keeps the user's records as they are, saved or not, and asks nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/DialogLaunch.h"
#include "catalogue/ModelSelection.h"
#include "common/Conversation.h"
#include "drive_rig.h"
#include "launch_forms.h"
#include "link/UdpFrame.h"
#include "support/record_fields.h"
#include "support/user_input.h"

using namespace zq;
using namespace zq::test;

namespace {

const char* const kUploadOffer = " Drive connected.Do you want to upload data from drive?";

enum class Path { StatusMonitor, Reconnect, Greeting, AddressPick, AddressLeft, Download };

struct SelectedCase {
  const char* what;
  bool ethernet;
  const char* model;
  const char* subModel;  // "" for a model without sub-models
  Path path;
};

void PrintTo(const SelectedCase& c, std::ostream* os) { *os << c.what; }

// Each case saved and unsaved, each in a program of its own (a greeting offers
// the upload only the first time).
class SelectedDrive : public DriveRig, public ::testing::WithParamInterface<std::tuple<SelectedCase, bool>> {
 protected:
  QComboBox* List() {
    Ui::MainForm& ui = run->ui();
    return ui.optEthernet->isChecked() ? ui.eModelList : ui.ModelList;
  }
  void Select(const SelectedCase& c) {
    Ui::MainForm& ui = run->ui();
    SelectModel(c.model);
    if (*c.subModel) {
      const int sub = ui.SubModelList->findText(QString::fromLatin1(c.subModel));
      ASSERT_GE(sub, 0) << c.subModel;
      MainForm::SelectEntry(ui.SubModelList, sub, run->form().hooks.subModelListClick);
    }
    ASSERT_EQ(List()->currentText(), QString::fromLatin1(c.model));
    // The drive connected is the one selected.
    const AppState& s = run->state();
    serialDrive.id.model = s.sel.ModelNumber;
    serialDrive.id.subModel = s.sel.SubModelID;
    // Its text session names its model too ("MN").
    serialDrive.persona.enabled = true;
    serialDrive.persona.modelByte = static_cast<uint8_t>('0' + s.sel.ModelNumber);
    udpDrive.modelNumber = static_cast<uint8_t>(s.sel.ModelNumber);
    udpDrive.yValues[0x90] = static_cast<uint16_t>(s.sel.SubModelID);
    udpDrive.eipText = "none";
  }
  // The user's own settings in several records, then saved or not.
  void EditRecords(bool saved) {
    AppState& s = run->state();
    s.doc.Configs[0].ConfigName = "first";
    s.doc.Configs[0].RunCurrent = 2.5;
    s.doc.Configs[0].StepFilterFreq = 2000;
    s.doc.Configs[3].ConfigName = "mine";
    s.doc.Configs[3].IdleCurrentPct = 40;
    s.doc.Configs[15].ConfigName = "last";
    s.doc.DataChanged = !saved;
  }
  // Stand-ins for the monitor windows; each closes once shown.
  void RegisterMonitors() {
    for (const char* n : {"ExecStatus", "ExecStatusDD", "ExecStatusKEVA", "ExecStatusKOB", "ExecStatusNewKOB11",
                          "ExecStatusFlexIO"}) {
      const QString name = QString::fromLatin1(n);
      monitors.push_back(std::make_unique<FakeForm>(name));
      FakeForm* f = monitors.back().get();
      f->closeWhenShown = true;
      LauncherOf(run->form())->RegisterForm(name, [f] { return f; });
    }
  }
  int MonitorsShown() const {
    int n = 0;
    for (const auto& f : monitors) n += f->shownModal;
    return n;
  }
  // Puts the focus into the address box as a click there does.
  void ClickIntoAddressBox() {
    QComboBox* box = run->ui().txtIPComboBox;
    ActivateWindowOf(box);
    ClickAt(box->lineEdit());
    ASSERT_TRUE(WaitUntil([&] { return box->hasFocus(); }, 2000));
  }
  bool UdpIdentified() const {
    for (const QByteArray& d : udpDrive.ReceivedWith(UdpOpBinaryCommand))
      if (d.mid(2, 1) == "C") return true;
    return false;
  }

  // Runs the path; returns the texts it is expected to show.
  QStringList Identify(Path path) {
    Ui::MainForm& ui = run->ui();
    switch (path) {
      case Path::StatusMonitor: {
        const int before = MonitorsShown();
        ClickDriveMenu(ui.MenuIOStatus);
        EXPECT_TRUE(WaitUntil([&] { return MonitorsShown() > before; }, 5000)) << prompt.Texts().join(" | ").toStdString();
        EXPECT_TRUE(serialDrive.Commands().contains("C"));
        return {};
      }
      case Path::Reconnect:
        Click(ui.Reconnect);
        EXPECT_TRUE(WaitUntil([&] { return prompt.Texts().contains(kUploadOffer); }, 5000))
            << prompt.Texts().join(" | ").toStdString();
        return {kUploadOffer};
      case Path::Greeting:
        serialDrive.SendMessage(255, 7, static_cast<uint8_t>(run->state().sel.ModelNumber));
        // The greeting ends with the identification's protocol-word query.
        EXPECT_TRUE(WaitUntil([&] { return serialDrive.Commands().contains("y\x92"); }, 5000))
            << prompt.Texts().join(" | ").toStdString();
        Settle(100);
        return {kUploadOffer};
      case Path::AddressPick: {
        ClickIntoAddressBox();
        QComboBox* box = ui.txtIPComboBox;
        // The history list opened from the keyboard, the drive's address
        // (after the one the box started on) taken with Enter.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
        EXPECT_TRUE(WaitUntil([&] { return box->view()->isVisible(); }, 2000));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(box->currentText(), "127.0.0.1");
        EXPECT_TRUE(WaitUntil([&] { return UdpIdentified() && !Conversation::Running(); }, 5000));
        Settle();
        return {};
      }
      case Path::Download:
        run->state().InertiaSet = true;
        Click(ui.Download);
        EXPECT_TRUE(WaitUntil([&] { return !Conversation::Running(); }, 8000));
        EXPECT_EQ(TransferOf(run->form())->transfer().LastOutcome(), TransferOutcome::Done);
        // The download ends asking the drive its model in its text session.
        EXPECT_TRUE(serialDrive.Commands().contains("MN")) << serialDrive.Commands().join(' ').toStdString();
        return {kSerialDownloadNote};
      case Path::AddressLeft:
        ClickIntoAddressBox();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("127.0.0.1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(WaitUntil([&] { return UdpIdentified() && !Conversation::Running(); }, 5000));
        Settle();
        return {};
    }
    return {};
  }

  std::vector<std::unique_ptr<FakeForm>> monitors;
};

TEST_P(SelectedDrive, IdentifyingItAgainKeepsTheRecordsAndAsksNothing) {
  const auto& [c, saved] = GetParam();
  // The drive at an address other than the one the box starts on.
  if (c.path == Path::AddressPick || c.path == Path::AddressLeft) startAddress = QString::fromLatin1(kNoDriveAddress);
  AppRun& r = c.ethernet ? StartEthernet() : StartSerial();
  RegisterMonitors();
  Select(c);
  prompt.fallback.answer = PromptAnswer::Cancel;  // the upload offer declined
  EditRecords(saved);
  const auto before = r.state().doc.Configs;
  prompt.Clear();
  serialDrive.ClearLog();
  udpDrive.ClearLog();

  const QStringList shown = Identify(c.path);

  EXPECT_EQ(prompt.Texts(), shown);
  EXPECT_FALSE(prompt.Texts().contains(ModelSelection::ResetQuestion()));
  EXPECT_TRUE(SameRecords(before, r.state().doc.Configs));
  // A download leaves the records saved in the drive.
  EXPECT_EQ(r.state().doc.DataChanged, !saved && c.path != Path::Download);
  EXPECT_EQ(List()->currentText(), QString::fromLatin1(c.model));
  if (*c.subModel) {
    EXPECT_EQ(r.ui().SubModelList->currentText(), QString::fromLatin1(c.subModel));
  }
}

const SelectedCase kCases[] = {
    {"KOB_serial_StatusMonitor", false, "KOB2311", "01", Path::StatusMonitor},
    {"KOB_serial_Reconnect", false, "KOB2311", "01", Path::Reconnect},
    {"KOB_serial_Greeting", false, "KOB2311", "01", Path::Greeting},
    {"KEVA5CN_serial_StatusMonitor", false, "KEVA5CN24", "SA", Path::StatusMonitor},
    {"KEVA5CN_serial_Reconnect", false, "KEVA5CN24", "SA", Path::Reconnect},
    {"KEVA5CN_serial_Greeting", false, "KEVA5CN24", "SA", Path::Greeting},
    {"ZQ_serial_Greeting", false, "ZQ2-24S", "", Path::Greeting},
    {"KEVA6_serial_Greeting", false, "KEVA6-Q-220", "", Path::Greeting},
    {"KEVA6_serial_Reconnect", false, "KEVA6-Q-220", "", Path::Reconnect},
    {"KEVA6_serial_Download", false, "KEVA6-Q-220", "", Path::Download},
    {"KOB_udp_AddressPick", true, "KOB2311", "2E", Path::AddressPick},
    {"KOB_udp_AddressLeft", true, "KOB2311", "2E", Path::AddressLeft},
    {"ZQ_udp_AddressPick", true, "ZQ5-48-IE", "", Path::AddressPick},
    {"ZQ_udp_AddressLeft", true, "ZQ5-48-IE", "", Path::AddressLeft},
    {"DAV_serial_StatusMonitor", false, "DAV2411", "01", Path::StatusMonitor},
    {"DAV_serial_Reconnect", false, "DAV2411", "01", Path::Reconnect},
};

INSTANTIATE_TEST_SUITE_P(Paths, SelectedDrive, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<SelectedCase, bool>>& i) {
                           return std::string(std::get<0>(i.param).what) + (std::get<1>(i.param) ? "_saved" : "_unsaved");
                         });

}  // namespace
