#pragma once
// The program object against the simulated drive: over a pseudo-terminal as
// its only serial port, or over UDP on 127.0.0.1 (never any other address),
// with every wait shortened.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <functional>
#include <memory>
#include <stdexcept>

#include "app/MenuCommands.h"
#include "common/Conversation.h"
#include "support/user_input.h"
#include "app/SerialLinkWiring.h"
#include "app/TransferWiring.h"
#include "app_fixture.h"
#include "common/Wait.h"
#include "link/PortIo.h"
#include "model/ParameterImage.h"
#include "sim/SimDrive.h"
#include "sim/UdpDrive.h"

namespace zq::test {

// What a serial download says before it sends the image.
inline const char* const kSerialDownloadNote =
    "Download  maybe needs several seconds to save the configuration. Please wait until the LED start to "
    "be flashing.";

struct RigPorts : PortProvider {
  QStringList names;
  QStringList PortNames() const override { return names; }
  bool Exists(const QString& n) const override { return QFileInfo::exists(PortDevicePath(n)); }
  std::unique_ptr<PortIo> Create() const override { return std::make_unique<QtPortIo>(); }
};

class DriveRig : public AppTest {
 protected:
  // Serial: the pseudo-terminal is the only port and the chosen one (or no port at all).
  // Called again, the program starts anew on the same pseudo-terminal.
  AppRun& StartSerial(bool withPort = true) {
    if (serialDrive.PortName().isEmpty() && !serialDrive.Start()) throw std::runtime_error("no pseudo-terminal");
    {
      SettingsStore s(SettingsFile());
      s.Save(QStringLiteral("Startup"), QStringLiteral("DI Zavodizuzaze Dialog"), QStringLiteral("NoShow"));
      s.Save(QStringLiteral("Startup"), QStringLiteral("optSerial"), QStringLiteral("True"));
      if (withPort) s.Save(QStringLiteral("Startup"), QStringLiteral("commPort"), serialDrive.PortName());
      s.Save(QStringLiteral("Drive"), QStringLiteral("ConfirmCode"), confirmCode);
    }
    serialDrive.id.confirmCode = confirmCode.toLatin1();
    Make();
    auto ports = std::make_unique<RigPorts>();
    if (withPort) ports->names = QStringList{serialDrive.PortName()} + morePorts;
    SerialLinkOf(run->form())->SetPortProvider(std::move(ports));
    return Go();
  }

  // Ethernet: the UDP drive on 127.0.0.1, no serial port. The address box
  // starts on `startAddress`, its history holding 127.0.0.1 as well.
  AppRun& StartEthernet() {
    {
      SettingsStore s(SettingsFile());
      s.Save(QStringLiteral("Startup"), QStringLiteral("DI Zavodizuzaze Dialog"), QStringLiteral("NoShow"));
      s.Save(QStringLiteral("Startup"), QStringLiteral("optSerial"), QStringLiteral("False"));
      for (int i = 0; i < 10; ++i)
        s.Save(QStringLiteral("Startup"), QStringLiteral("DRIVEIPAddr%1").arg(i),
               i == 0 ? startAddress : QStringLiteral("127.0.0.1"));
      s.Save(QStringLiteral("Drive"), QStringLiteral("ConfirmCode"), confirmCode);
    }
    Make();
    SerialLinkOf(run->form())->SetPortProvider(std::make_unique<RigPorts>());
    TransferWiring* t = TransferOf(run->form());
    t->udp().SetDrivePort(udpDrive.Port());
    t->udp().SetReplyWaitMs(400);
    return Go();
  }

  // The address box left on an address where no drive answers (as a user
  // leaves it after typing a wrong one): 127.0.0.1 is a new address again.
  void AskNoDriveAddress() {
    QComboBox* box = run->ui().txtIPComboBox;
    ActivateWindowOf(box);
    ClickAt(box->lineEdit());
    ASSERT_TRUE(WaitUntil([&] { return box->hasFocus(); }, 2000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), kNoDriveAddress);
    // Nothing answers there late: the drain of the unanswered question need
    // not hold the next one back for the full hold.
    UdpLink& udp = TransferOf(run->form())->udp();
    const int holdMs = udp.DrainHoldMs();
    udp.SetDrainHoldMs(300);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(WaitUntil([&] { return link().IdentifiedAddress.isEmpty() && !Conversation::Running(); }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return !udp.Draining(); }, 5000));
    udp.SetDrainHoldMs(holdMs);
  }

  MenuCommands& menus() { return *MenuCommandsOf(run->form()); }
  DriveLink& link() { return SerialLinkOf(run->form())->link(); }
  ConfigTransfer& transfer() { return TransferOf(run->form())->transfer(); }
  // A ZQ2-24S on the serial link, the simulated drive saying it is one, and
  // the waits for its answers `waitMs` long (LongAnswerWaits).
  AppRun& StartSerialZq224S(int waitMs) {
    AppRun& r = StartSerial();
    SelectModel("ZQ2-24S");
    serialDrive.id.model = 20;
    LongAnswerWaits(waitMs);
    return r;
  }
  // The waits for the drive's answers (identification, upload image, status)
  // set to `ms`: long enough that only the test's moment ends them (a Cancel,
  // the drive's late answer), however the machine holds the test up.
  void LongAnswerWaits(int ms) {
    LinkTimings lt = link().Timings();
    lt.replyMs = ms;
    link().SetTimings(lt);
    TransferTimings tt = transfer().Timings();
    tt.serialUploadMs = ms;
    transfer().SetTimings(tt);
    MenuTimings mt = menus().Timings();
    mt.statusReplyMs = ms;
    menus().SetTimings(mt);
  }
  // Lets the drive's answers and the program's receive events run.
  static void Settle(int ms = 50) { DelayMs(ms); }
  // Picks `model` on the model list of the interface chosen, as a click does.
  void SelectModel(const char* model) {
    Ui::MainForm& ui = run->ui();
    const bool ethernet = ui.optEthernet->isChecked();
    QComboBox* list = ethernet ? ui.eModelList : ui.ModelList;
    const int index = list->findText(QString::fromLatin1(model));
    ASSERT_GE(index, 0) << model;
    MainForm::SelectEntry(list, index, ethernet ? run->form().hooks.eModelListClick : run->form().hooks.modelListClick);
  }
  // Picks the entries of the chosen interface's model list in turn, as clicks
  // do, up to the first for which `wanted` holds (the last when none does).
  static void SelectFirstModel(AppRun& r, const std::function<bool(const AppState&)>& wanted) {
    Ui::MainForm& ui = r.ui();
    const bool ethernet = r.form().IsEthernet();
    QComboBox* list = ethernet ? ui.eModelList : ui.ModelList;
    auto& click = ethernet ? r.form().hooks.eModelListClick : r.form().hooks.modelListClick;
    for (int i = 0; i < list->count(); ++i) {
      MainForm::SelectEntry(list, i, click);
      if (wanted(r.state())) return;
    }
  }
  // The image a download of `rec` sends with the program's state as it is now.
  static QByteArray RecordImage(const AppState& state, DriveConfig rec) {
    AppState copy = state;
    const ImageBuildResult built = BuildDownloadImage(copy, rec);
    EXPECT_TRUE(built.ok()) << built.Message();
    return QByteArray(reinterpret_cast<const char*>(built.image.data()), static_cast<int>(built.image.size()));
  }
  // An entry of the Drive menu, clicked where the user clicks it; returns when
  // what it started has ended.
  void ClickDriveMenu(QAction* action) {
    action->setEnabled(true);  // availability is the model selection's business
    ClickMenuEntry(run->ui().MenuDrive, action);
  }
  // An entry of a menu of the main window's menu bar, clicked where the user
  // clicks it.
  void ClickMenuEntry(QMenu* menu, QAction* action) { zq::test::ClickMenuEntry(run->form().menuBar(), menu, action); }

  QString confirmCode = QStringLiteral("0815");
  // A loopback address where no drive listens.
  static constexpr const char* kNoDriveAddress = "127.0.0.9";
  QString startAddress = QStringLiteral("127.0.0.1");
  // Ports listed after the simulated drive's (other drives' pseudo-terminals).
  QStringList morePorts;
  sim::SimDrive serialDrive;
  sim::UdpDrive udpDrive{0};

 private:
  void Make() {
    run.reset();  // one program object at a time, as in a real restart
    run = std::make_unique<AppRun>(SettingsFile());
    LinkTimings lt;
    lt.replyMs = 500;
    lt.reconnectPauseMs = lt.reconnectSettleMs = lt.uploadReconnectPauseMs = 10;
    // The simulated drive takes each line as it comes: no pause needed between them.
    lt.modeSwitchMs = 1;
    lt.powerUpAnswerMs = lt.powerUpIdentifyMs = lt.modelQueryPauseMs = 10;
    SerialLinkOf(run->form())->link().SetTimings(lt);
    TransferTimings tt;
    tt.skPauseMs = tt.afterReplyMs = 5;
    // The bar still takes its nine steps, each a turn of the event loop.
    tt.progressStepMs = tt.kob11ProgressStepMs = 1;
    tt.kob11PauseMs = tt.serialEndWaitMs = tt.udpFullPauseMs = 2;
    tt.ackWaitMs = tt.serialUploadMs = tt.udpUploadMs = tt.slotReadMs = 500;
    TransferOf(run->form())->transfer().SetTimings(tt);
    MenuTimings mt;
    mt.clearFaultPauseMs = 10;
    mt.statusReplyMs = 400;
    mt.restorePauseMs = 20;
    mt.alarmHistoryMs = 400;
    MenuCommandsOf(run->form())->SetTimings(mt);
  }
  AppRun& Go() {
    run->app->Start();
    Settle(30);
    prompt.Clear();
    serialDrive.ClearLog();
    udpDrive.ClearLog();
    return *run;
  }
};

}  // namespace zq::test
