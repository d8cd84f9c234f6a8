// Drive discovery over loopback against the simulated drive. Every probe goes
// to 127.0.0.0/8: the scan's targets are cut to a few loopback hosts and
// checked before anything is sent.
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/Wait.h"
#include "link/Discovery.h"
#include "link/Ping.h"
#include "udp_test_support.h"
#include "support/form_checks.h"
#include "support/run_time.h"

using namespace zq;
using zq::test::UdpRig;

namespace {

// Text that does not parse gives a null address and counts as outside, so a malformed target is
// refused as well.
bool Loopback(const QString& a) {
  QHostAddress h(a);
  return !h.isNull() && h.isInSubnet(QHostAddress(QStringLiteral("127.0.0.0")), 8);
}

// Stands in for the main window: it keeps the last state of the controls and collects each address
// the discovery hands over.
struct FakeMain : DiscoveryHost {
  bool controlsOn = true;
  QStringList taken;
  std::vector<bool> switches;
  void EnableMainControls(bool on) override {
    controlsOn = on;
    switches.push_back(on);
  }
  void TakeDriveAddress(const QString& a) override { taken << a; }
};

// Shared with the late-answer tests, which derive their reply delay from it so that the answer
// falls into the second probe.
constexpr int kProbeWaitMs = 300;

// The base rig brings up the link and the simulated drive first, and main is declared before
// discovery, because discovery is built on references to both.
struct DiscoveryRig : UdpRig {
  FakeMain main;
  DriveDiscovery discovery{*link, main};
  QStringList hostsAsked;  // host addresses the targets were made for
  // Read when a scan starts, so a test may change it after the rig is built.
  int hosts = 3;           // probes per scan: 127.0.0.1 .. 127.0.0.<hosts>

  QTimer watchdog;  // a window nobody answers would wait for ever

  DiscoveryRig() : UdpRig(200) {
    watchdog.setSingleShot(true);
    // Closing the windows ends the wait a test is stuck in, so the run goes on with a failure
    // instead of hanging.
    QObject::connect(&watchdog, &QTimer::timeout, [this] {
      ADD_FAILURE() << "a discovery window waited unanswered";
      for (QWidget* w : {static_cast<QWidget*>(&discovery.FoundDialog()), static_cast<QWidget*>(&discovery.ListDialog()),
                         static_cast<QWidget*>(&discovery.ProgressDialog())})
        w->close();
    });
    // The time runs from construction and covers the whole life of the rig, not each window on its
    // own.
    watchdog.start(8000);
    // Each probe waits long enough that a loaded machine holding the test off
    // for a while does not make the drive's answer come too late.
    discovery.SetProbeWaitMs(kProbeWaitMs);
    discovery.SetTargetSource([this](const QString& host) {
      hostsAsked << host;
      QStringList t = DiscoveryTargets(host).mid(0, hosts);
      for (const QString& a : t)
        if (!Loopback(a)) ADD_FAILURE() << "target outside 127.0.0.0/8: " << a.toStdString();
      // An empty list makes value(0) an empty string, which is not loopback either, so in both
      // cases the scan gets nothing to probe.
      return Loopback(t.value(0)) ? t : QStringList();
    });
  }
  // Looks at the addresses really probed, which also covers a test that puts in its own target
  // source.
  ~DiscoveryRig() {
    for (const QString& a : discovery.Probed()) EXPECT_TRUE(Loopback(a)) << a.toStdString();
  }
  QPushButton* Found(const char* name) { return discovery.FoundDialog().findChild<QPushButton*>(name); }
  QListWidget* List() { return discovery.ListDialog().findChild<QListWidget*>("DriveListDialogList"); }
  DriveDiscDialog& Progress() { return discovery.ProgressDialog(); }
  // Answers every found-drive window with `button`.
  void AnswerFound(const char* button) {
    // The click is posted and not made inside the signal, so the handler returns first and the
    // window is answered from the event loop while the scan waits on it.
    QObject::connect(&discovery, &DriveDiscovery::foundDialogShown, &discovery,
                     [this, button] { QTimer::singleShot(0, [this, button] { Found(button)->click(); }); });
  }
};

}  // namespace

// Targets keep the first three octets and run from 1 to 254, leaving out 0 and 255, so index 76
// holds the address ending in 77. The entry text is checked to the last space because the address
// is later read back out of such a line.
TEST(DiscoveryText, TargetsEntriesAndLabels) {
  const QStringList t = DiscoveryTargets(QStringLiteral("10.1.2.77"));
  ASSERT_EQ(t.size(), 254);
  EXPECT_EQ(t.first(), QStringLiteral("10.1.2.1"));
  EXPECT_EQ(t[76], QStringLiteral("10.1.2.77"));  // the PC's own address too
  EXPECT_EQ(t.last(), QStringLiteral("10.1.2.254"));

  EXPECT_EQ(FoundDriveEntry(QStringLiteral("192.168.0.7"), QStringLiteral("0-C-2F-1-A0-FF"), QStringLiteral("300")),
            QStringLiteral("192.168.0.7     MAC ID: 0-C-2F-1-A0-FF     ARM Build: 300"));
  EXPECT_EQ(FoundDriveLabel(QStringLiteral("127.0.0.1"), QStringLiteral("0-C-2F-1-A0-FF"), QStringLiteral("300")),
            QStringLiteral("           Drive discovery found this drive:\r\n\r\n") + QStringLiteral("IP ADDRESS:") +
                QString(19, QLatin1Char(' ')) + QStringLiteral("127.0.0.1\r\nMAC ID:") + QString(28, QLatin1Char(' ')) +
                QStringLiteral("0-C-2F-1-A0-FF\r\nARM BUILD NUMBER:    300"));
  EXPECT_EQ(InterfaceRowText({QStringLiteral("192.168.0.10"), QStringLiteral("255.255.255.0")}),
            QStringLiteral("192.168.0.10") + QString(18, QLatin1Char(' ')) + QStringLiteral("255.255.255.0"));
  // Short addresses are taken whole from a list line, not cut at 16 characters.
  for (const char* a : {"10.1.2.3", "127.0.0.1", "192.168.100.200"})
    EXPECT_EQ(AddressOfEntry(FoundDriveEntry(QString::fromLatin1(a), "1-2-3-4-5-6", "1")), QString::fromLatin1(a));
}

// With Yes on the first host the scan stops there, although three targets were offered. The checks
// inside the signal look at the state during the scan: controls off, progress window up and
// connect errors held back. The ones after the call see all of that undone.
TEST(DiscoveryScan, YesTakesTheDriveAndEndsTheScan) {
  DiscoveryRig rig;
  QString label;
  QObject::connect(&rig.discovery, &DriveDiscovery::foundDialogShown, [&] {
    label = rig.discovery.FoundDialog().findChild<QLabel*>("DriveDiscFoundLabel")->text();
    EXPECT_FALSE(rig.main.controlsOn);
    EXPECT_TRUE(rig.Progress().isVisible());
    EXPECT_TRUE(zq::test::FormLooksRight(rig.Progress()));
    EXPECT_TRUE(zq::test::FormLooksRight(rig.discovery.FoundDialog()));
    EXPECT_TRUE(rig.link->Replies().suppressConnectError);
  });
  rig.AnswerFound("DriveDiscFoundYesButton");
  rig.discovery.DiscoverDrives(QStringLiteral("127.0.0.9"), QStringLiteral("255.255.255.0"));
  EXPECT_EQ(label, FoundDriveLabel(QStringLiteral("127.0.0.1"), QStringLiteral("0-C-2F-1-A0-FF"), QStringLiteral("300")));
  EXPECT_EQ(rig.main.taken, QStringList{QStringLiteral("127.0.0.1")});
  EXPECT_EQ(rig.discovery.Probed(), QStringList{QStringLiteral("127.0.0.1")});
  EXPECT_FALSE(rig.Progress().isVisible());
  EXPECT_FALSE(rig.discovery.ListDialog().isVisible());
  EXPECT_TRUE(rig.main.controlsOn);
  EXPECT_FALSE(rig.link->Replies().suppressConnectError);
  // Yes hands the address over directly and leaves the result at Cancel. Selected is the result of
  // choosing from the list.
  EXPECT_EQ(rig.discovery.DiscoveryResult, Cancel);
  EXPECT_EQ(rig.drive.ReceivedWith(99).size(), 1);
}

// Both answers let the scan run on through all three hosts, then offer the drive in the list.
TEST(DiscoveryScan, NoAndNotSureKeepTheDriveForTheList) {
  for (const char* button : {"DriveDiscFoundNoButton", "DriveDiscFoundNotSureButton"}) {
    SCOPED_TRACE(button);
    DiscoveryRig rig;
    rig.AnswerFound(button);
    QString listLine;
    int selectedRow = -1;
    QObject::connect(&rig.discovery, &DriveDiscovery::listDialogShown, [&] {
      // By the time the list opens, the progress window is gone and the main controls are back on.
      EXPECT_FALSE(rig.Progress().isVisible());
      EXPECT_TRUE(rig.main.controlsOn);
      listLine = rig.List()->item(0)->text();
      selectedRow = rig.List()->currentRow();
      QTimer::singleShot(0, [&] { rig.discovery.ListDialog().findChild<QPushButton*>("DriveListOK")->click(); });
    });
    rig.discovery.DiscoverDrives(QStringLiteral("127.0.0.9"), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(rig.discovery.Probed(), (QStringList{"127.0.0.1", "127.0.0.2", "127.0.0.3"}));
    EXPECT_EQ(rig.Progress().findChild<QLabel*>("DriveDiscLabel")->text(), QStringLiteral("Discovery complete, found 1 drives."));
    EXPECT_EQ(listLine, QStringLiteral("127.0.0.1     MAC ID: 0-C-2F-1-A0-FF     ARM Build: 300"));
    // The first entry is already selected, which is why OK works here without a click on the list.
    EXPECT_EQ(selectedRow, 0);
    EXPECT_EQ(rig.main.taken, QStringList{QStringLiteral("127.0.0.1")});
    EXPECT_EQ(rig.discovery.DiscoveryResult, Selected);
    EXPECT_FALSE(rig.discovery.ListDialog().isVisible());
  }
}

TEST(DiscoveryScan, ListOkWithoutSelectionAsksAndCancelTakesNothing) {
  DiscoveryRig rig;
  rig.AnswerFound("DriveDiscFoundNoButton");
  QObject::connect(&rig.discovery, &DriveDiscovery::listDialogShown, [&] {
    QTimer::singleShot(0, [&] {
      EXPECT_TRUE(zq::test::FormLooksRight(rig.discovery.ListDialog()));
      // Takes away the selection the list opens with, to reach the case where OK has nothing to
      // take. The window must then stay open after the prompt, so the user can still choose or
      // cancel.
      rig.List()->clearSelection();
      rig.discovery.ListDialog().DriveListOK_Click();
      EXPECT_TRUE(rig.discovery.ListDialog().isVisible());
      rig.discovery.ListDialog().findChild<QPushButton*>("DriveListCancel")->click();
    });
  });
  rig.discovery.DiscoverDrives(QStringLiteral("127.0.0.9"), QStringLiteral("255.255.255.0"));
  EXPECT_EQ(rig.prompts.Texts(), QStringList{QStringLiteral("Select a drive from the list or hit Cancel.")});
  EXPECT_TRUE(rig.main.taken.isEmpty());
  // Cancel in the list gives AnswerNo, unlike Cancel in the progress window, which gives Cancel.
  EXPECT_EQ(rig.discovery.DiscoveryResult, AnswerNo);
}

TEST(DiscoveryScan, CancelStopsBeforeTheNextProbe) {
  DiscoveryRig rig;
  rig.hosts = 10;
  rig.drive.discoverReply = sim::UdpDrive::Reply::Silent;
  QObject::connect(&rig.discovery, &DriveDiscovery::probeSent, [&](const QString& target) {
    // The click comes 5 ms into the second probe, well within its 300 ms wait, so a third probe
    // would mean that Cancel was noticed too late.
    if (target == QLatin1String("127.0.0.2")) QTimer::singleShot(5, [&] { rig.Progress().findChild<QPushButton*>("DriveDiscCancel")->click(); });
  });
  rig.discovery.DiscoverDrives(QStringLiteral("127.0.0.9"), QStringLiteral("255.255.255.0"));
  EXPECT_EQ(rig.discovery.Probed(), (QStringList{"127.0.0.1", "127.0.0.2"}));
  EXPECT_FALSE(rig.Progress().isVisible());
  EXPECT_TRUE(rig.main.controlsOn);
  EXPECT_FALSE(rig.link->Replies().suppressConnectError);
}

// Closing a window has to end its wait just as a button does, or the scan would hang with the main
// controls off.
TEST(DiscoveryScan, CloseBoxesCountAsAnswers) {
  {
    // The found-drive window's close box: No; the drive is still listed.
    DiscoveryRig rig;
    QObject::connect(&rig.discovery, &DriveDiscovery::foundDialogShown, [&] {
      QTimer::singleShot(0, [&] { rig.discovery.FoundDialog().close(); });
    });
    QObject::connect(&rig.discovery, &DriveDiscovery::listDialogShown, [&] {
      // The list window's close box: Cancel.
      QTimer::singleShot(0, [&] { rig.discovery.ListDialog().close(); });
    });
    rig.discovery.DiscoverDrives(QStringLiteral("127.0.0.9"), QStringLiteral("255.255.255.0"));
    // Closing the list takes nothing, but its entry is still there to be counted.
    EXPECT_EQ(rig.List()->count(), 1);
    EXPECT_EQ(rig.discovery.DiscoveryResult, AnswerNo);
    EXPECT_FALSE(rig.discovery.ListDialog().isVisible());
    EXPECT_TRUE(rig.main.taken.isEmpty());
    EXPECT_TRUE(rig.main.controlsOn);
  }
  {
    // The progress window's close box during the scan: Cancel.
    DiscoveryRig rig;
    rig.hosts = 10;
    rig.drive.discoverReply = sim::UdpDrive::Reply::Silent;
    // Ten silent probes of 300 ms would take about 3 s, so the close at 60 ms falls early in the
    // scan. The check below asks just for fewer than ten probes, as the exact number depends on
    // timing.
    QTimer::singleShot(60, [&] { rig.Progress().close(); });
    rig.discovery.DiscoverDrives(QStringLiteral("127.0.0.9"), QStringLiteral("255.255.255.0"));
    EXPECT_LT(rig.discovery.Probed().size(), 10);
    EXPECT_FALSE(rig.Progress().isVisible());
    EXPECT_TRUE(rig.main.controlsOn);
    EXPECT_EQ(rig.discovery.DiscoveryResult, Cancel);
  }
}

// DiscoverDrives returns here with the progress window still open and the main controls still off.
// It is the later click on Cancel that closes the window and gives the controls back.
TEST(DiscoveryScan, NothingFoundKeepsTheProgressWindowUntilCancel) {
  DiscoveryRig rig;
  rig.drive.discoverReply = sim::UdpDrive::Reply::Short;  // too short to count
  rig.discovery.DiscoverDrives(QStringLiteral("127.0.0.9"), QStringLiteral("255.255.255.0"));
  EXPECT_EQ(rig.discovery.FoundCount(), 0);
  EXPECT_TRUE(rig.Progress().isVisible());
  EXPECT_EQ(rig.Progress().findChild<QLabel*>("DriveDiscLabel")->text(), QStringLiteral("Discovery complete, found 0 drives."));
  EXPECT_FALSE(rig.main.controlsOn);
  EXPECT_FALSE(rig.discovery.ListDialog().isVisible());
  rig.Progress().findChild<QPushButton*>("DriveDiscCancel")->click();
  EXPECT_TRUE(rig.main.controlsOn);
  EXPECT_FALSE(rig.Progress().isVisible());
}

TEST(DiscoveryScan, LateAnswerOfAnotherHostIsNotTaken) {
  DiscoveryRig rig;
  // 300 * 3 / 2 is 450 ms, past the end of the first probe's wait.
  rig.drive.replyDelayMs = kProbeWaitMs * 3 / 2;  // host 1 answers while host 2 is probed
  rig.discovery.DiscoverDrives(QStringLiteral("127.0.0.9"), QStringLiteral("255.255.255.0"));
  EXPECT_EQ(rig.discovery.FoundCount(), 0);
  rig.Progress().findChild<QPushButton*>("DriveDiscCancel")->click();
}

// The drive (host 1) answers after its probe's time and its drain's hold, in
// the probe of host 2: that answer is the drive's, not host 2's, which stays
// unfound.
TEST(DiscoveryScan, TheDrivesAnswerInAnotherHostsProbeIsNotThatHosts) {
  DiscoveryRig rig;
  // With no hold, the late answer is no longer drained away before the next probe and reaches the
  // scan itself. This leaves the comparison of the sender with the probed host as what keeps host
  // 2 from being listed.
  rig.link->SetDrainHoldMs(0);
  rig.drive.replyDelayMs = kProbeWaitMs * 3 / 2;
  rig.discovery.DiscoverDrives(QStringLiteral("127.0.0.9"), QStringLiteral("255.255.255.0"));
  // One probe reached the drive, so the single arrival below is its answer to that probe and not
  // to a later one.
  EXPECT_EQ(rig.drive.ReceivedWith(UdpOpDiscover).size(), 1);
  EXPECT_EQ(rig.link->Arrivals(UdpOpDiscover), 1);  // taken, not drained
  EXPECT_EQ(rig.discovery.FoundCount(), 0);
  rig.Progress().findChild<QPushButton*>("DriveDiscCancel")->click();
}

// Unanswered probes of other hosts hold nothing back on the drive in the
// address box: a Ping right after the scan is answered at once.
TEST(DiscoveryScan, SilentOtherHostsHoldNoPingOfTheDriveBack) {
  DiscoveryRig rig;
  // Replaces the rig's targets with two hosts where no drive answers. The drive's own address is
  // not probed, so no answer from it can be outstanding.
  rig.discovery.SetTargetSource([](const QString&) {
    return QStringList{QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3")};
  });
  rig.discovery.DiscoverDrives(QStringLiteral("127.0.0.9"), QStringLiteral("255.255.255.0"));
  EXPECT_EQ(rig.discovery.FoundCount(), 0);
  rig.Progress().findChild<QPushButton*>("DriveDiscCancel")->click();
  // The hold belongs to the drive in the address box, so the unanswered probes of other hosts must
  // not set it.
  EXPECT_FALSE(rig.link->HoldsBack(UdpOpDiscover));

  DrivePing ping{*rig.link, [] { return false; }};
  ping.SetProbeWaitMs(400);
  zq::test::RunTime took;
  took.Restart();
  EXPECT_TRUE(ping.PingDrive());
  // Held back, it would wait the drain's hold of 5 s first.
  EXPECT_LT(took.Ms(), 3500);
  // value(0) gives an empty string if no prompt came, so a missing message fails the comparison
  // instead of stopping the run.
  EXPECT_EQ(rig.prompts.Titles().value(0), QStringLiteral("Ping Message"));
}

TEST(NetworkInterfaceChoice, ListsUsableInterfacesAndChecksTheMask) {
  DiscoveryRig rig;
  NetworkInterfaceDialog& d = rig.discovery.InterfaceDialog();
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Network Interface Dialog"));
  std::vector<HostInterface> ifs = {{"127.0.0.1", "255.0.0.0"}, {"0.0.0.0", "0.0.0.0"}};
  d.SetInterfaceSource([&] { return ifs; });
  d.Form_Load();
  EXPECT_FALSE(d.HasValidInterface);
  d.NetworkInfoOKButton_Click();
  EXPECT_EQ(rig.prompts.Texts().last(), QStringLiteral("No valid host interfaces found."));

  ifs = {{"127.0.0.1", "255.0.0.0"}, {"127.0.5.9", "255.255.0.0"}, {"127.0.0.9", "255.255.255.128"}};
  d.Form_Load();
  ASSERT_EQ(d.findChild<QListWidget*>("LocalNet")->count(), 2);
  EXPECT_EQ(d.findChild<QListWidget*>("LocalNet")->currentRow(), 0);
  EXPECT_TRUE(d.HasValidInterface);
  d.NetworkInfoOKButton_Click();
  EXPECT_EQ(rig.prompts.Texts().last(),
            QStringLiteral("Cannot perform discovery on a Class A or B subnet (too many possible hosts)."));
  EXPECT_TRUE(rig.hostsAsked.isEmpty());

  // A /25 is scanned over the first three octets; Cancel at once stops it.
  d.findChild<QListWidget*>("LocalNet")->setCurrentRow(1);
  // Connected before the click on OK, because the scan runs inside that click and its first probe
  // goes out before the click returns.
  QObject::connect(&rig.discovery, &DriveDiscovery::probeSent, [&] { rig.Progress().findChild<QPushButton*>("DriveDiscCancel")->click(); });
  d.show();
  EXPECT_TRUE(zq::test::FormLooksRight(d));
  d.findChild<QPushButton*>("NetworkInfoOKButton")->click();
  // The address of the chosen row is what the targets are made from. The dialog closes itself, and
  // the cancel leaves one probed host.
  EXPECT_EQ(rig.hostsAsked, QStringList{QStringLiteral("127.0.0.9")});
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(rig.discovery.Probed(), QStringList{QStringLiteral("127.0.0.1")});
}

// Reads the real interfaces of the machine. The loopback entry has to be in this raw list, since
// it is the dialog that leaves it out.
TEST(NetworkInterfaceChoice, TheHostsOwnListHasItsLoopbackAddress) {
  bool loopback = false;
  for (const HostInterface& i : HostInterfaces())
    loopback = loopback || (i.address == QLatin1String("127.0.0.1") && i.mask == QLatin1String("255.0.0.0"));
  EXPECT_TRUE(loopback);
}
