// Over UDP, a request that the drive acknowledges (a Download of a record,
// the IP table's Write to Drive) or whose answer names the drive's kind (the
// EtherNet/IP query) given up unanswered (timed out or cancelled), and another
// at once: the drive's late answer to the first lands in the second's wait.
// The second judges only its own answer: a late ACK of a download never makes
// a refused or unanswered one a success, nor answers an IP table write, and
// the other way round.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <ostream>

#include "app/EthernetToolsWiring.h"
#include "common/Conversation.h"
#include "common/WaitWindow.h"
#include "drive_rig.h"
#include "link/IPDialog.h"
#include "link/IPTable.h"
#include "link/Ping.h"
#include "link/UdpFrame.h"
#include "support/param_name.h"
#include "support/user_input.h"
#include "ui_MainForm.h"

namespace late_udp_acknowledgement_test {
using namespace zq;
using namespace zq::test;
using Reply = sim::UdpDrive::Reply;

namespace {

// Well past each request's own wait, and well inside the time the program
// still listens for a late answer.
constexpr int kLateMs = 2500;

const char* const kDownloadNak =
    "The data did not download correctly.  Make sure the cable connections are secure and that you are not "
    "working around electrical noise, such as a welder, a high powered motor or big relays.";
const char* const kDownloadUnanswered = "The download was not acknowledged.";
const char* const kTableNak = "Checksum error.  The IP table did not download correctly.";
const char* const kTableUnanswered = "The IP table download was not acknowledged.";

// Download: the File/Download button. TableWrite: Drive > Edit IP Address
// Table..., Write to Drive. Ping: Drive > Ping Drive, whose EtherNet/IP query
// is the late one; PingCancelled: the same, Cancel clicked while that query waits.
enum class Request { Download, TableWrite, Ping, PingCancelled };

struct LateCase {
  const char* name;
  Request first;  // answered late
  Request next;   // given at once after it
  Reply reply;    // the drive's answer to the next
  int behind;     // the request of the next whose wait the late answer lands in
  const char* said;  // what the next says ("": nothing, it went through)
};

void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

const LateCase kCases[] = {
    {"DownloadThenRefusedDownload", Request::Download, Request::Download, Reply::Nak, UdpOpDownloadImage,
     kDownloadNak},
    {"DownloadThenUnansweredDownload", Request::Download, Request::Download, Reply::Silent, UdpOpDownloadImage,
     kDownloadUnanswered},
    {"TableWriteThenRefusedTableWrite", Request::TableWrite, Request::TableWrite, Reply::Nak, UdpOpWriteIpTable,
     kTableNak},
    {"TableWriteThenUnansweredTableWrite", Request::TableWrite, Request::TableWrite, Reply::Silent,
     UdpOpWriteIpTable, kTableUnanswered},
    {"DownloadThenRefusedTableWrite", Request::Download, Request::TableWrite, Reply::Nak, UdpOpWriteIpTable,
     kTableNak},
    {"TableWriteThenRefusedDownload", Request::TableWrite, Request::Download, Reply::Nak, UdpOpDownloadImage,
     kDownloadNak},
    // The late answer says no EtherNet/IP (the drive's was not up yet); the
    // drive the download then asks says it has.
    {"PingThenDownload", Request::Ping, Request::Download, Reply::Normal, UdpOpEipQuery, ""},
    {"CancelledPingThenDownload", Request::PingCancelled, Request::Download, Reply::Normal, UdpOpEipQuery, ""},
};

int OpcodeOf(Request r) {
  switch (r) {
    case Request::Download: return UdpOpDownloadImage;
    case Request::TableWrite: return UdpOpWriteIpTable;
    case Request::Ping:
    case Request::PingCancelled: return UdpOpEipQuery;
  }
  return -1;
}

class LateUdpAcknowledgement : public DriveRig, public ::testing::WithParamInterface<LateCase> {
 protected:
  AppRun& Begin() {
    AppRun& r = StartEthernet();
    SelectModel("ZQ5-48-IIP");
    // The drive is the one selected: its plain twin's model number, and EtherNet/IP.
    udpDrive.modelNumber = 17;
    udpDrive.eipText = "EIP";
    tools = EthernetToolsOf(r.form());
    EXPECT_NE(tools, nullptr);
    // Each request's own wait is long enough for an answer in time on a
    // loaded machine too; the late answer comes well after it.
    TransferTimings t = transfer().Timings();
    t.skPauseMs = 20;
    t.ackWaitMs = 800;
    t.progressStepMs = 5;
    transfer().SetTimings(t);
    tools->ipTable().SetTimings({400, 800});
    tools->ping().SetProbeWaitMs(400);
    r.form().show();
    Settle();
    // The table window's boxes hold the drive's table, as a write sends it.
    OpenTable();
    ClickAt(Button(&tools->ipDialog(), "ReadFromDrive"));
    EXPECT_EQ(Said(), "IP table upload from drive successful.");
    CloseTable();
    prompt.Clear();
    return r;
  }

  // All the program said since the prompts were cleared.
  std::string Said() const { return prompt.Texts().join(" | ").toStdString(); }

  QPushButton* Button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }

  void OpenTable() {
    ClickDriveMenu(run->ui().MenuIPtable);
    EXPECT_TRUE(tools->ipDialog().isVisible());
  }
  void CloseTable() {
    IPDialog& d = tools->ipDialog();
    if (d.isVisible()) ClickAt(Button(&d, "CancelButton"));
    EXPECT_FALSE(d.isVisible());
  }

  void Give(Request request) {
    switch (request) {
      case Request::Download:
        run->state().InertiaSet = true;
        run->state().doc.DataChanged = true;
        ClickAt(run->ui().Download);
        break;
      case Request::TableWrite:
        OpenTable();
        if (tools->ipDialog().isVisible()) ClickAt(Button(&tools->ipDialog(), "SaveToDrive"));
        CloseTable();
        break;
      case Request::Ping:
        ClickDriveMenu(run->ui().MenuPingDrive);
        break;
      case Request::PingCancelled: {
        // Time enough to see the wait and click Cancel on a loaded machine.
        TransferOf(run->form())->udp().SetReplyWaitMs(2000);
        udpDrive.ClearLog();
        DoWhen cancel([&] { return !udpDrive.ReceivedWith(UdpOpEipQuery).isEmpty() && ShownWait(); },
                      [&] { ClickAt(ShownWait()->findChild<QPushButton*>(QStringLiteral("Cancel"))); });
        ClickDriveMenu(run->ui().MenuPingDrive);
        EXPECT_TRUE(cancel.done);
        TransferOf(run->form())->udp().SetReplyWaitMs(400);
        break;
      }
    }
  }

  // The wait window on screen, if any.
  static WaitWindow* ShownWait() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* wait = qobject_cast<WaitWindow*>(w); wait && wait->isVisible()) return wait;
    return nullptr;
  }

  EthernetToolsWiring* tools = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Requests, LateUdpAcknowledgement, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return ParamName(info.param.name); });

TEST_P(LateUdpAcknowledgement, TheNextRequestJudgesOnlyItsOwnAnswer) {
  const LateCase& c = GetParam();
  AppRun& r = Begin();
  if (HasFailure()) return;

  // The first request, its answer late: the drive acknowledges a good image
  // or table; its EtherNet/IP is not up at the time of the Ping.
  const bool ping = c.first == Request::Ping || c.first == Request::PingCancelled;
  udpDrive.eipText = ping ? "none" : "EIP";
  udpDrive.AnswerLate(OpcodeOf(c.first), kLateMs, c.behind);
  Give(c.first);
  switch (c.first) {
    case Request::Download:
      EXPECT_EQ(Said(), kDownloadUnanswered);
      EXPECT_TRUE(r.state().doc.DataChanged);
      break;
    case Request::TableWrite:
      EXPECT_EQ(Said(), kTableUnanswered);
      break;
    case Request::Ping:
    case Request::PingCancelled:
      // A Cancel ends the query, never the answer the Ping got.
      EXPECT_EQ(Said(), PingMessage(udpDrive.discoverPayload).toStdString());
      break;
  }
  if (HasFailure()) return;
  ASSERT_EQ(udpDrive.lateAnswersSent, 0) << "the machine held the test up past the late answer";

  // What the drive answers from now on: the late answer still has the old.
  udpDrive.eipText = "EIP";
  udpDrive.downloadReply = c.next == Request::Download ? c.reply : Reply::Normal;
  udpDrive.ipTableReply = c.next == Request::TableWrite ? c.reply : Reply::Normal;
  udpDrive.ClearLog();
  prompt.Clear();
  Give(c.next);
  EXPECT_EQ(Said(), c.said);
  EXPECT_EQ(udpDrive.ReceivedWith(OpcodeOf(c.next)).size(), 1);
  if (c.next == Request::Download) {
    // A download that did not go through leaves the records unsaved.
    EXPECT_EQ(r.state().doc.DataChanged, *c.said != '\0');
  }

  // The late answer has gone by, and changes nothing.
  const qsizetype said = prompt.Texts().size();
  ASSERT_TRUE(WaitUntil([&] { return udpDrive.lateAnswersSent == 1; }, kLateMs + 3000));
  Settle(300);
  EXPECT_EQ(prompt.Texts().size(), said) << Said();
  EXPECT_FALSE(Conversation::Running());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

class CancelledEipQuery : public LateUdpAcknowledgement {};

// Drive > Edit IP Address Table... asks the drive first; a drive that does not
// answer is waited for, and the user cancels. Opened again at once, the table
// waits for the cancelled query's answer before it asks anew, and says so; a
// Cancel of that wait sends nothing and says nothing.
TEST_F(CancelledEipQuery, TheNextWaitsForItsAnswerAndItsCancelSaysNothing) {
  AppRun& r = Begin();
  if (HasFailure()) return;
  TransferOf(r.form())->udp().SetReplyWaitMs(2000);  // time enough to see the wait and cancel it
  udpDrive.eipText.clear();
  udpDrive.ClearLog();
  const QString place = QStringLiteral("ZQ5-48-IIP at 127.0.0.1");
  const QStringList waits = {QStringLiteral("Waiting for the drive %1 to answer...").arg(place),
                             QStringLiteral("Waiting in case the drive %1 still answers an earlier request...").arg(place)};
  for (const QString& expected : waits) {
    SCOPED_TRACE(expected.toStdString());
    QString seen;
    DoWhen cancel([&] { return ShownWait(); },
                  [&] {
                    seen = ShownWait()->Text();
                    ClickAt(ShownWait()->findChild<QPushButton*>(QStringLiteral("Cancel")));
                  });
    ClickDriveMenu(r.ui().MenuIPtable);
    EXPECT_TRUE(cancel.done);
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(tools->ipDialog().isVisible());
    EXPECT_EQ(Said(), "");
  }
  EXPECT_EQ(udpDrive.ReceivedWith(UdpOpEipQuery).size(), 1);
  EXPECT_FALSE(Conversation::Running());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace late_udp_acknowledgement_test
