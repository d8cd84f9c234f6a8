// One cause, one message: a Reconnect to a drive the catalogue does not
// list names the drive and says no more; a status monitor whose queries this
// PC cannot send says so once, without blaming the drive; a catalogue without
// motors is told once at start-up.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include "app/TransferWiring.h"
#include "app/drive_rig.h"
#include "common/FormRegistry.h"
#include "common/Wait.h"
#include "link/UdpFrame.h"
#include "monitor/MonitorWindow.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "support/user_input.h"
#include "ui_MainForm.h"
#include "support/told_texts.h"

namespace zq::test {
namespace {

class OneMessage : public ProgramRig {
 protected:
  QWidget* Main() { return &run->form(); }
};


// The drive answers Reconnect, as a model or sub-model the catalogue lacks:
// the user learns its numbers, and not that the reconnection failed.
TEST_F(OneMessage, ReconnectToADriveTheCatalogueLacksNamesItOnly) {
  const struct {
    const char* what;
    const char* model;
    const char* subModel;
    int connected;
    int connectedSub;
  } cases[] = {
      {"KEVA5CN", "KEVA5CN48", "SA", 87, 11},
      {"integrated drive", "KOB2311", "00", 49, 5},
  };
  AppRun& r = StartSerial();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PerformAll(Main(), QString(), {Choose("", "ModelList", c.model), Choose("", "SubModelList", c.subModel)});
    if (HasFatalFailure()) return;
    serialDrive.id.model = c.connected;
    serialDrive.id.subModel = c.connectedSub;
    prompt.Clear();
    prompt.fallback.answer = PromptAnswer::Ok;
    serialDrive.ClearLog();

    Click(r.ui().Reconnect);
    if (HasFatalFailure()) return;
    DelayMs(100);  // room for a second message, were there one

    EXPECT_TRUE(serialDrive.Commands().contains("C"));  // the drive did answer
    EXPECT_EQ(prompt.Texts(), QStringList{NotListedText(c.connected, c.connectedSub)});
    EXPECT_EQ(prompt.Titles(), QStringList{QString()});
    EXPECT_EQ(r.ui().ModelList->currentText(), QString::fromLatin1(c.model));
    EXPECT_EQ(r.ui().SubModelList->currentText(), QString::fromLatin1(c.subModel));
  }
}

// The status monitor of an EtherNet/IP drive polls; then this PC can no longer
// send to the drive's address (the system refuses the datagrams, as when the
// PC's own address is gone). One message, after the window went, says that
// this PC could not send; nothing says that the drive stopped answering.
TEST_F(OneMessage, AStatusMonitorThatCannotSendSaysSoOnce) {
  AppRun& r = StartEthernet();
  udpDrive.modelNumber = 19;  // an EtherNet/IP ZQ7-80-Z answers as the ZQ7-80-ZIP
  udpDrive.eipText = "EIP";
  udpDrive.eipState = 0;
  udpDrive.persona.enabled = true;
  udpDrive.persona.modelByte = '0' + 78;
  PerformAll(Main(), QString(), {Choose("", "eModelList", "ZQ7-80-ZIP")});
  if (HasFatalFailure()) return;
  UdpLink& udp = TransferOf(r.form())->udp();
  QPointer<MonitorWindow> window = qobject_cast<MonitorWindow*>(FormRegistry::instance().Form("ExecStatus"));
  ASSERT_TRUE(window);
  window->Engine().SetTimeScale(0.3);
  // Once it shows, polls and has checked the EtherNet/IP state, every send fails.
  DoWhen refuse(
      [&] {
        return window && window->isVisible() && udpDrive.textLines.contains("AL") &&
               !udpDrive.ReceivedWith(UdpOpEipState).isEmpty();
      },
      [&] { udp.SetDrivePort(0); });  // a destination the system refuses on 127.0.0.1
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;
  udpDrive.ClearLog();

  ClickMenuEntry(r.ui().MenuDrive, r.ui().MenuIOStatus);
  ASSERT_TRUE(WaitUntil([&] { return window.isNull() && !prompt.Texts().isEmpty(); }, 15000))
      << prompt.Texts().join(" | ").toStdString();
  DelayMs(1500);  // longer than the EtherNet/IP check's second: room for another message
  ASSERT_TRUE(refuse.done);
  EXPECT_TRUE(udp.LastSendFailed());
  EXPECT_EQ(prompt.Texts(),
            QStringList{"This PC could not send to the drive at 127.0.0.1, so the status monitor has closed. Check "
                        "this PC's network connection and its IP address, then open the status monitor again."});
  EXPECT_EQ(prompt.Titles(), QStringList{QString()});
}

// A UDP drive that does not answer: every Upload says so in the same words,
// with the one button a message takes.
TEST_F(OneMessage, ASilentUdpDriveIsToldAlikeAtEveryUpload) {
  AppRun& r = StartEthernet();
  udpDrive.eipText = "none";
  PerformAll(Main(), QString(), {Choose("", "eModelList", "ZQ5-48-IE")});
  if (HasFatalFailure()) return;
  udpDrive.silent = true;
  prompt.fallback.answer = PromptAnswer::Ok;
  for (int click = 1; click <= 2; ++click) {
    SCOPED_TRACE(click);
    prompt.Clear();
    udpDrive.ClearLog();
    ClickAt(r.ui().Upload);
    DelayMs(100);  // room for a second message, were there one
    EXPECT_EQ(prompt.Texts(), QStringList{"The drive is not responding.  Is the IP address correct?"});
    ASSERT_EQ(prompt.Requests().size(), 1u);
    EXPECT_EQ(prompt.Requests()[0].buttons, PromptButtons::Ok);
    EXPECT_TRUE(udpDrive.ReceivedWith(UdpOpUploadImage).isEmpty());
  }
}

// A program folder beside the test's: every file of the built program, the
// catalogue a copy whose motor tables are empty.
bool MakeFolderWithoutMotors(const QString& folder) {
  const QDir bin(QStringLiteral(ZQ_BIN_DIR));
  const QString catalogue = QStringLiteral("zazudedazava.sqlite");
  for (const QFileInfo& f : bin.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    if (f.fileName() == catalogue) continue;
    if (!QFile::link(f.absoluteFilePath(), QDir(folder).filePath(f.fileName()))) return false;
  }
  const QString copy = QDir(folder).filePath(catalogue);
  if (!QFile::copy(bin.filePath(catalogue), copy)) return false;
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  bool ok = false;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("no-motors"));
    db.setDatabaseName(copy);
    if (db.open()) {
      QSqlQuery q(db);
      ok = q.exec(QStringLiteral("DELETE FROM [motor params]")) &&
           q.exec(QStringLiteral("DELETE FROM [phase3 motor params]"));
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("no-motors"));
  return ok;
}

// Start-up loads the motor list for the motor window and again for each model
// the start selects: the empty table is told once, and a later pick of another
// model says nothing more about it.
TEST_F(OneMessage, AnEmptyMotorTableIsToldOnceAtStartUp) {
  const QString folder = dir.filePath(QStringLiteral("program"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(MakeFolderWithoutMotors(folder));
  {
    SettingsStore s(SettingsFile());
    s.Save(QStringLiteral("Startup"), QStringLiteral("DI Zavodizuzaze Dialog"), QStringLiteral("NoShow"));
    s.Save(QStringLiteral("Startup"), QStringLiteral("optSerial"), QStringLiteral("True"));
  }
  std::vector<int> ended;
  ApplicationOptions o;
  o.programFolder = folder;
  o.settingsFile = SettingsFile();
  o.endProgram = [&](int code) { ended.push_back(code); };
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;
  Application app(o);
  if (TransferWiring* t = TransferOf(app.mainForm())) t->udp().SetLocalPorts(0, 0);
  SerialLinkOf(app.mainForm())->SetPortProvider(std::make_unique<RigPorts>());
  ASSERT_TRUE(app.Start());
  DelayMs(50);
  EXPECT_TRUE(ended.empty());
  EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Fail to get motor database.")});
  EXPECT_EQ(prompt.Titles(), QStringList{QString()});

  prompt.Clear();
  PerformAll(&app.mainForm(), QString(), {Choose("", "ModelList", "ZQ5-48-Z")});
  if (HasFatalFailure()) return;
  EXPECT_EQ(prompt.Texts(), QStringList{});
}

}  // namespace
}  // namespace zq::test
