// Over UDP, the Ethernet tools' requests (the IP table read, the Ping and a
// discovery probe of the drive's own address) given up unanswered, and
// another at once: the drive's late answer to the first lands in the second's
// wait. The second shows its own answer, never the late one's bytes: a reply
// is taken only by a request of its own kind, and a request of the same kind
// waits until the late answer has come and gone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <ostream>
#include <vector>

#include "app/EthernetToolsWiring.h"
#include "common/Conversation.h"
#include "drive_rig.h"
#include "link/Discovery.h"
#include "link/IPDialog.h"
#include "link/IPTable.h"
#include "link/Ping.h"
#include "link/UdpFrame.h"
#include "support/param_name.h"
#include "support/user_input.h"
#include "ui_MainForm.h"

namespace late_udp_answer_test {
using namespace zq;
using namespace zq::test;

namespace {

// Well past each request's own wait, and well inside the time the program
// still listens for a late answer.
constexpr int kLateMs = 2500;

// A table of 16 times the address `last` 10.0.0.`last`, with its sum.
QByteArray TableOf(int last) {
  QByteArray t;
  for (int i = 0; i < 16; ++i) t.append("\x0A\x00\x00", 3).append(static_cast<char>(last));
  const int s = IPTableSum(t);
  t.append(static_cast<char>(s / 256));
  t.append(static_cast<char>(s % 256));
  return t;
}

enum class Request { TableRead, Ping, Discovery };

int OpcodeOf(Request r) { return r == Request::TableRead ? UdpOpReadIpTable : UdpOpDiscover; }

struct LateCase {
  const char* name;
  std::vector<Request> late;  // given one after the other, each answered late
  Request next;               // given at once after them
};

void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

const LateCase kCases[] = {
    {"TableReadThenPing", {Request::TableRead}, Request::Ping},
    {"PingThenTableRead", {Request::Ping}, Request::TableRead},
    {"TableReadThenDiscovery", {Request::TableRead}, Request::Discovery},
    {"TableReadThenTableRead", {Request::TableRead}, Request::TableRead},
    {"PingThenPing", {Request::Ping}, Request::Ping},
    {"DiscoveryThenPing", {Request::Discovery}, Request::Ping},
    // The table's late answer still drains while the Ping's does.
    {"TableReadAndPingThenTableRead", {Request::TableRead, Request::Ping}, Request::TableRead},
};

class LateUdpAnswer : public DriveRig, public ::testing::WithParamInterface<LateCase> {
 protected:
  AppRun& Begin() {
    AppRun& r = StartEthernet();
    SelectModel("ZQ5-48-IE");
    tools = EthernetToolsOf(r.form());
    EXPECT_NE(tools, nullptr);
    // Each request's own wait is long enough for an answer in time on a
    // loaded machine too; the late answer comes well after it.
    tools->ipTable().SetTimings({400, 2000});
    tools->ping().SetProbeWaitMs(400);
    DriveDiscovery& disc = tools->discovery();
    disc.SetProbeWaitMs(400);
    disc.InterfaceDialog().SetInterfaceSource(
        [] { return std::vector<HostInterface>{{QStringLiteral("127.0.0.9"), QStringLiteral("255.255.255.0")}}; });
    // The drive's own address and one host where nothing answers, both on loopback.
    disc.SetTargetSource([](const QString& host) {
      const QStringList targets = DiscoveryTargets(host).mid(0, 2);
      for (const QString& a : targets)
        if (!QHostAddress(a).isInSubnet(QHostAddress(QStringLiteral("127.0.0.0")), 8)) return QStringList();
      return targets;
    });
    r.form().show();
    Settle();
    prompt.Clear();
    return r;
  }

  // All the program said since the prompts were cleared.
  std::string Said() const { return prompt.Texts().join(" | ").toStdString(); }

  QPushButton* Button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }

  // Drive > Edit IP Address Table..., Read from Drive; the octets the window
  // then shows.
  QByteArray ReadTable() {
    IPDialog& d = tools->ipDialog();
    ClickDriveMenu(run->ui().MenuIPtable);
    EXPECT_TRUE(d.isVisible());
    if (!d.isVisible()) return {};
    ClickAt(Button(&d, "ReadFromDrive"));
    return Shown();
  }
  QByteArray Shown() {
    QByteArray t;
    IPDialog& d = tools->ipDialog();
    for (int i = 0; i < 16; ++i)
      for (int k = 1; k <= 4; ++k) t.append(static_cast<char>(d.Octet(k, i)->text().toInt()));
    return t;
  }
  void CloseTable() {
    IPDialog& d = tools->ipDialog();
    if (d.isVisible()) ClickAt(Button(&d, "CancelButton"));
    EXPECT_FALSE(d.isVisible());
  }

  // Drive > Drive Discovery, OK on the interface window; Yes on a drive
  // found, whose window's text is returned (empty: none was found, and the
  // progress window, which then waits, is cancelled).
  QString Discover() {
    DriveDiscovery& disc = tools->discovery();
    QString found;
    DoWhen yes([&] { return disc.FoundDialog().isVisible(); },
               [&] {
                 found = disc.FoundDialog().findChild<QLabel*>("DriveDiscFoundLabel")->text();
                 ClickAt(Button(&disc.FoundDialog(), "DriveDiscFoundYesButton"));
               });
    ClickDriveMenu(run->ui().MenuDriveDisc);
    EXPECT_TRUE(disc.InterfaceDialog().isVisible());
    if (!disc.InterfaceDialog().isVisible()) return {};
    ClickAt(Button(&disc.InterfaceDialog(), "NetworkInfoOKButton"));
    if (!yes.done && disc.ProgressDialog().isVisible()) {
      EXPECT_EQ(disc.ProgressDialog().findChild<QLabel*>("DriveDiscLabel")->text(), "Discovery complete, found 0 drives.");
      ClickAt(Button(&disc.ProgressDialog(), "DriveDiscCancel"));
    }
    return found;
  }

  // The first request, its answer late: what the program says of it.
  void GiveUp(Request first) {
    switch (first) {
      case Request::TableRead:
        ReadTable();
        EXPECT_EQ(Said(), "Read IP Table: No response from drive");
        CloseTable();
        break;
      case Request::Ping:
        ClickDriveMenu(run->ui().MenuPingDrive);
        EXPECT_EQ(Said(), "Ping: No response from drive.");
        break;
      case Request::Discovery:
        EXPECT_EQ(Discover(), QString());
        EXPECT_EQ(tools->discovery().FoundCount(), 0);
        break;
    }
  }

  EthernetToolsWiring* tools = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Requests, LateUdpAnswer, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return ParamName(info.param.name); });

// The late answer lands right behind the second request's own answer, or, when
// that request waits for it, comes in that wait: the second shows what the
// drive holds now, and the late answer changes nothing afterwards.
TEST_P(LateUdpAnswer, TheNextRequestTakesItsOwnAnswer) {
  const LateCase& c = GetParam();
  AppRun& r = Begin();
  if (HasFailure()) return;
  for (const Request late : c.late) {
    udpDrive.AnswerLate(OpcodeOf(late), kLateMs, OpcodeOf(c.next));
    prompt.Clear();
    GiveUp(late);
    if (HasFailure()) return;
  }
  ASSERT_EQ(udpDrive.lateAnswersSent, 0) << "the machine held the test up past the late answer";
  // What the drive holds from now on: the late answer still has the old.
  udpDrive.ipTable = TableOf(77);
  udpDrive.discoverPayload = QByteArray("\x00\x00\x01\x2D\x00\x0C\x2F\x01\xA0\x42", 10);
  const QByteArray ping = udpDrive.discoverPayload;
  prompt.Clear();

  QByteArray table;
  QString found;
  switch (c.next) {
    case Request::TableRead:
      table = ReadTable();
      EXPECT_EQ(Said(), "IP table upload from drive successful.");
      EXPECT_EQ(table.toHex(' ').toStdString(), udpDrive.ipTable.left(64).toHex(' ').toStdString());
      break;
    case Request::Ping:
      ClickDriveMenu(r.ui().MenuPingDrive);
      EXPECT_EQ(Said(), PingMessage(ping).toStdString());
      EXPECT_EQ(prompt.Titles().join(" | ").toStdString(), "Ping Message");
      break;
    case Request::Discovery:
      found = Discover();
      EXPECT_EQ(found.toStdString(),
                FoundDriveLabel("127.0.0.1", MacText(ping), QString::number(BuildNumber(ping))).toStdString());
      EXPECT_EQ(r.ui().txtIPComboBox->currentText(), "127.0.0.1");
      break;
  }

  // The late answer has gone by, and changes nothing.
  const qsizetype said = prompt.Texts().size();
  ASSERT_TRUE(WaitUntil([&] { return udpDrive.lateAnswersSent == static_cast<int>(c.late.size()); }, kLateMs + 3000));
  Settle(300);
  EXPECT_EQ(prompt.Texts().size(), said) << Said();
  if (c.next == Request::TableRead) {
    EXPECT_EQ(Shown(), table);
  }
  EXPECT_FALSE(Conversation::Running());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace late_udp_answer_test
