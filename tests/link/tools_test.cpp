// The outside tools: a test script stands in for each tool. While it runs the
// serial port and the UDP socket are released; afterwards the link is taken
// back and works against the simulated drive.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/Wait.h"
#include "link/OutsideTools.h"
#include "serial_test_support.h"
#include "udp_test_support.h"

using namespace zq;
using namespace zq::test;

namespace {

// Records what OutsideTools asks of its window. Both flags start true, as in an idle program, so a
// run has to turn them off and then on again to pass ExpectReleasedDuringRun and ExpectLinkBack.
struct FakeToolsHost : OutsideToolsHost {
  bool controlsOn = true, timerOn = true;
  int fronts = 0, binds = 0;
  bool keva6 = false;
  UdpLink* udp = nullptr;
  void EnableNonTimerControls(bool on) override { controlsOn = on; }
  void StopLinkTimer() override { timerOn = false; }
  void StartLinkTimer() override { timerOn = true; }
  void BringToFront() override { ++fronts; }
  // Passes on to the fixture's real UdpLink, so IsBound afterwards tells whether the socket was
  // really taken back. `udp` has to be set before a tool runs, as it is used here without a null
  // check.
  void InitWSock() override {
    ++binds;
    udp->InitWSock();
  }
  QString ApplicationTitle() const override { return QStringLiteral("DARododo"); }
  bool DriveIsKEVA6() const override { return keva6; }
};

// What the program looked like while the tool ran.
struct DuringRun {
  // The defaults are the opposite of what a released link shows, so a run that was never sampled
  // fails the expectations instead of passing by accident.
  bool seen = false, toolFlag = false, portOpen = true, udpBound = true, controlsOn = true, timerOn = true;
};

class OutsideToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(serial.Ready()) << "no pseudo-terminal";
    udp = std::make_unique<UdpLink>(serial.state, LoopbackConfig(udpDrive.Port(), 300));
    udp->SetAddressSource([] { return QStringLiteral("127.0.0.1"); });
    udp->SetSettingsProbe([] { return true; });
    // Bound before the tool starts, so that finding the socket unbound during the run shows a
    // release and not a link that was never up.
    udp->InitWSock();
    host.udp = udp.get();
    // The last folder name matters: ZProgrammerPath goes to a sibling folder only for exactly this
    // name. The extra "Apps" level keeps that sibling inside the temporary folder too.
    program = dir.path() + QStringLiteral("/Apps/DI Zavodizuzaze");
    QDir().mkpath(program);
    serial.state.ProgramFolder = program.toStdString();
    tools = std::make_unique<OutsideTools>(serial.state, *serial.link, *udp, host);
    OutsideToolTimings t;
    t.pollMs = 50;
    t.afterQtMs = 20;
    tools->SetTimings(t);
  }

  // Writes the stand-in tool at `path`: it runs for `seconds`.
  static void WriteTool(const QString& path, double seconds, bool executable = true) {
    // In a fresh temporary folder the sibling folder does not exist yet, and opening the file
    // would fail without it.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nsleep " + QByteArray::number(seconds) + "\n");
    f.close();
    // Without the execute bit the file still exists but cannot be started, which separates a
    // failed start from a missing tool.
    f.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                : QFile::ReadOwner | QFile::WriteOwner);
  }

  // Looks at the program once the tool is running (however long a loaded
  // machine took to start it).
  void WatchRun() {
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [this] {
      // Only the first tick that finds a process flag set is recorded. Later ticks return at once,
      // so the state after the tool has ended cannot overwrite the sample.
      if (during.seen || !(serial.state.ProgrammerProcess || serial.state.FlashToolProcess)) return;
      during.seen = true;
      during.toolFlag = true;
      during.portOpen = !serial.link->NoCommPort();
      during.udpBound = udp->IsBound();
      during.controlsOn = host.controlsOn;
      during.timerOn = host.timerOn;
    });
    watch.start();
  }

  void ExpectReleasedDuringRun() {
    EXPECT_TRUE(during.seen);
    EXPECT_TRUE(during.toolFlag);  // the main window refuses to close on this
    EXPECT_FALSE(during.portOpen);
    EXPECT_FALSE(during.udpBound);
    EXPECT_FALSE(during.controlsOn);
    EXPECT_FALSE(during.timerOn);
  }

  // Says nothing of the serial port, because the Ethernet test expects it to stay closed after the
  // run.
  void ExpectLinkBack() {
    EXPECT_FALSE(serial.state.ProgrammerProcess || serial.state.FlashToolProcess);
    EXPECT_TRUE(host.controlsOn);
    EXPECT_TRUE(host.timerOn);
    EXPECT_TRUE(udp->IsBound());
    // The UDP link answers again.
    EXPECT_TRUE(udp->QueryEIP());
  }

  QByteArray Sent() { return serial.drive.Received(); }

  // Members go in reverse order: `watch` first, so no tick can read members already gone, then
  // `tools` before the host, UDP link and serial rig it was built on.
  SerialRig serial;
  sim::UdpDrive udpDrive{0};
  std::unique_ptr<UdpLink> udp;
  FakeToolsHost host;
  std::unique_ptr<OutsideTools> tools;
  QTemporaryDir dir;
  QString program;
  DuringRun during;
  QTimer watch;
};

TEST(OutsideToolPaths, SiblingFolderAndProgramFolder) {
  EXPECT_EQ(OutsideTools::ZProgrammerPath(QStringLiteral("/opt/Apps/DI Zavodizuzaze")),
            QStringLiteral("/opt/Apps/D Izovuzidad/D Izovuzidad"));
  EXPECT_EQ(OutsideTools::ZProgrammerPath(QStringLiteral("/opt/di zavodizuzaze")),
            QStringLiteral("/opt/di zavodizuzaze/D Izovuzidad"));  // exact case only
  EXPECT_EQ(OutsideTools::FirmwareDownloaderPath(QStringLiteral("/opt/Apps/DI Zavodizuzaze")),
            QStringLiteral("/opt/Apps/DI Zavodizuzaze/Firmware Downloader"));
  // The folder itself exists, yet FileExists has to say no: only a file counts as an installed
  // tool.
  QTemporaryDir d;
  EXPECT_FALSE(FileExists(d.path()));
  EXPECT_FALSE(FileExists(d.path() + QStringLiteral("/none")));
}

TEST_F(OutsideToolTest, SerialToolRunsWithTheLinkReleasedAndGetsItBack) {
  // 0.6 s leaves the 5 ms watch timer many chances to sample the program while the tool runs.
  WriteTool(OutsideTools::ZProgrammerPath(program), 0.6);
  WatchRun();
  TickWatch ticks;
  tools->ZProgrammer_Click();
  EXPECT_TRUE(ticks.KeptTicking()) << ticks.Report();
  ExpectReleasedDuringRun();
  ExpectLinkBack();
  EXPECT_TRUE(serial.prompts.Texts().isEmpty()) << serial.prompts.Texts().join('|').toStdString();
  EXPECT_EQ(host.fronts, 1);
  EXPECT_FALSE(serial.state.guards.HostMode);
  ASSERT_FALSE(serial.link->NoCommPort());
  // Three commands of three bytes each, "HR\r", "QT\r" and "HM\r", make 9.
  ASSERT_TRUE(serial.DriveGot(9));
  const QByteArray sent = Sent();
  const int hr = sent.indexOf("HR\r"), qt = sent.indexOf("QT\r"), hm = sent.indexOf("HM\r");
  // indexOf gives -1 for a missing command, so 0 for HR and rising positions after it prove both
  // presence and order.
  EXPECT_EQ(hr, 0);
  EXPECT_GT(qt, hr);
  EXPECT_GT(hm, qt);
  // The serial link answers in binary host mode again.
  serial.drive.ClearLog();
  EXPECT_TRUE(serial.link->SilentCheckDrive(false).Answered());
}

TEST_F(OutsideToolTest, EthernetToolSendsNothingToTheSerialPort) {
  serial.view.ethernet = true;
  // The rig opened the port in its constructor. With Ethernet in use it is closed here, and the
  // run must not open it again.
  serial.link->ClosePort();
  WriteTool(OutsideTools::FirmwareDownloaderPath(program), 0.6);
  WatchRun();
  tools->LaunchFirmwareDownloader();
  ExpectReleasedDuringRun();
  ExpectLinkBack();
  // Gives late bytes time to reach the drive before the log is expected to be empty.
  DelayMs(30);
  EXPECT_TRUE(Sent().isEmpty());
  EXPECT_TRUE(serial.link->NoCommPort());
}

TEST_F(OutsideToolTest, FirmwareToolSkipsHRForKeva6Drives) {
  struct Case {
    bool keva6;
    int reconnectedModel;
    bool hr;
  };
  // Either the KEVA6 flag or a reconnected model of 23 or 25 is enough to leave HR out; 24 lies
  // between them and still gets it.
  for (const Case& c : {Case{true, 0, false}, Case{false, 23, false}, Case{false, 25, false}, Case{false, 24, true}}) {
    host.keva6 = c.keva6;
    serial.link->ReconnectedModel = c.reconnectedModel;
    serial.drive.ClearLog();
    WriteTool(OutsideTools::FirmwareDownloaderPath(program), 0.1);
    tools->LaunchFirmwareDownloader();
    ASSERT_TRUE(serial.DriveGot(c.hr ? 9 : 6));
    // DriveGot returns as soon as 6 bytes are there. The pause lets an unwanted HR arrive as well,
    // so that the check below can catch it.
    DelayMs(30);
    EXPECT_EQ(Sent().contains("HR\r"), c.hr) << c.reconnectedModel;
    EXPECT_TRUE(Sent().contains("QT\r"));
    EXPECT_TRUE(Sent().contains("HM\r"));
  }
}

TEST_F(OutsideToolTest, MissingToolLeavesTheLinkAlone) {
  tools->ZProgrammer_Click();
  const QString path = QDir::toNativeSeparators(OutsideTools::ZProgrammerPath(program));
  EXPECT_EQ(serial.prompts.Texts(),
            QStringList{QStringLiteral("The D Izovuzidad has been uninstalled, moved or renamed. The expected "
                                       "location is ") + path + QLatin1Char('.')});
  tools->LaunchFirmwareDownloader();
  EXPECT_EQ(serial.prompts.Texts().last(),
            QStringLiteral("The Firmware Downloader has been uninstalled, moved or renamed. The expected location is ") +
                program + QStringLiteral("/Firmware Downloader."));
  // The path is checked before anything is released, so port, socket and timer are as SetUp left
  // them.
  EXPECT_FALSE(serial.link->NoCommPort());
  EXPECT_TRUE(udp->IsBound());
  EXPECT_TRUE(host.timerOn);
  DelayMs(30);
  EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(OutsideToolTest, FailedStartSaysSoAndTakesTheLinkBack) {
  // The file is there, so the missing-tool prompt is passed by and the start itself fails. By then
  // the link has been released and must be taken back.
  WriteTool(OutsideTools::ZProgrammerPath(program), 0.1, /*executable=*/false);
  tools->ZProgrammer_Click();
  EXPECT_EQ(serial.prompts.Texts(),
            QStringList{QStringLiteral("We were not able to launch D Izovuzidad.  Please close DARododo then right "
                                       "click and select 'run as adminstrator'.")});
  EXPECT_FALSE(serial.state.ProgrammerProcess);
  EXPECT_TRUE(host.controlsOn);
  EXPECT_EQ(host.fronts, 0);
  ExpectLinkBack();
  ASSERT_FALSE(serial.link->NoCommPort());
  ASSERT_TRUE(serial.DriveGot(9));
  EXPECT_TRUE(Sent().startsWith("HR\r"));
  EXPECT_TRUE(Sent().contains("HM\r"));
}

}  // namespace
