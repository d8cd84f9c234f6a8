// The UDP link, interface choice and transfers on the main window, against the
// simulated drive on 127.0.0.1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <QRadioButton>

#include "app/SerialLinkWiring.h"
#include "app/TransferWiring.h"
#include "app_fixture.h"
#include "common/Wait.h"
#include "sim/UdpDrive.h"
#include "support/no_ports.h"
#include "support/user_input.h"

using namespace zq;
using namespace zq::test;

namespace {

// Runs the main window against a simulated UDP drive on the loopback address and checks what the
// user's clicks and keys do to the link, the controls and the drive. Each test first calls
// StartEthernet, which writes the settings, builds the program, shortens its waits and only then
// starts it. The tests then act on the real widgets and read the outcome from the form, the
// scripted prompts and the datagrams the drive recorded.
class TransferOnMainForm : public AppTest {
 protected:
  AppRun& StartEthernet() {
    {
      // The inner scope destroys this store before AppRun is given the same settings file.
      SettingsStore s(SettingsFile());
      s.Save(QStringLiteral("Startup"), QStringLiteral("DI Zavodizuzaze Dialog"), QStringLiteral("NoShow"));
      s.Save(QStringLiteral("Startup"), QStringLiteral("optSerial"), QStringLiteral("False"));
      // Only the loopback address: nothing may go anywhere else.
      for (int i = 0; i < 10; ++i)
        s.Save(QStringLiteral("Startup"), QStringLiteral("DRIVEIPAddr%1").arg(i), QStringLiteral("127.0.0.1"));
    }
    run = std::make_unique<AppRun>(SettingsFile());
    SerialLinkOf(run->form())->SetPortProvider(std::make_unique<NoPorts>());
    wiring = TransferOf(run->form());
    // The drive was built with port 0, so the port to send to has to be asked of it.
    wiring->udp().SetDrivePort(drive.Port());
    wiring->udp().SetReplyWaitMs(500);
    TransferTimings t;
    t.skPauseMs = 20;
    t.ackWaitMs = 600;
    t.progressStepMs = 5;
    t.udpFullPauseMs = 20;
    wiring->transfer().SetTimings(t);
    run->app->Start();
    return *run;
  }
  sim::UdpDrive drive{0};
  // Null until StartEthernet has run; obtained from the form of `run`, not owned here.
  TransferWiring* wiring = nullptr;
};

TEST_F(TransferOnMainForm, InterfaceButtonsSwitchTheLinkAndTheControls) {
  AppRun& r = StartEthernet();
  ASSERT_NE(wiring, nullptr);
  EXPECT_TRUE(r.ui().optEthernet->isChecked());
  EXPECT_TRUE(wiring->udp().IsBound());
  EXPECT_FALSE(r.ui().txtIPComboBox->isHidden());
  EXPECT_TRUE(r.ui().CommList->isHidden());
  EXPECT_EQ(r.ui().txtIPComboBox->currentText(), "127.0.0.1");

  r.ui().optSerial->click();
  EXPECT_FALSE(wiring->udp().IsBound());
  EXPECT_TRUE(r.ui().txtIPComboBox->isHidden());
  EXPECT_FALSE(r.ui().CommList->isHidden());
  EXPECT_TRUE(r.ui().eModelList->isHidden());

  r.ui().optEthernet->click();
  EXPECT_TRUE(wiring->udp().IsBound());
  EXPECT_TRUE(r.ui().ModelList->isHidden());
}

TEST_F(TransferOnMainForm, DownloadButtonSendsTheImageToTheDrive) {
  AppRun& r = StartEthernet();
  // With no selection the index is -1 and currentData() would turn into model 0 below.
  ASSERT_GE(r.ui().eModelList->currentIndex(), 0);
  // The drive of the selected model answers (another one would get nothing).
  drive.modelNumber = static_cast<uint8_t>(r.ui().eModelList->currentData().toInt());
  // Set beforehand so that finding it false at the end proves the download cleared it.
  r.state().doc.DataChanged = true;
  // Queued before the click, because click() runs the handler at once and the question comes up
  // inside it.
  prompt.Push(PromptAnswer::Yes);  // download without a load inertia
  r.ui().Download->click();
  EXPECT_EQ(prompt.Titles(), QStringList{"Load Inertia Not Set"});
  const auto sent = drive.ReceivedWith(UdpOpDownloadImage);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].size(), 165);
  EXPECT_FALSE(r.state().doc.DataChanged);
  EXPECT_TRUE(r.ui().Download->isEnabled());
}

TEST_F(TransferOnMainForm, LeavingTheAddressBoxWithABadAddressSavesNothing) {
  AppRun& r = StartEthernet();
  QComboBox* box = r.ui().txtIPComboBox;
  ActivateWindowOf(box);
  ClickAt(box->lineEdit());
  // The keys below go to whichever widget has the focus, so typing has to wait for it.
  ASSERT_TRUE(WaitUntil([&] { return box->hasFocus(); }, 2000));
  // Selects the old address so that the typing replaces it rather than adding to it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  // 300 is above 255, the most one part of an IPv4 address can hold.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("192.168.0.300"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_TRUE(WaitUntil([&] { return !prompt.Texts().isEmpty(); }, 3000));
  EXPECT_EQ(prompt.Texts().last(), "Invalid IP address.  Example of a valid address: 192.168.0.20");
  EXPECT_EQ(r.ui().txtIPComboBox->findText(QStringLiteral("192.168.0.300")), -1);
  EXPECT_TRUE(drive.received.isEmpty());
}

}  // namespace
