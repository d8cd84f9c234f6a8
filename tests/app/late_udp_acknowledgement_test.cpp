// Over UDP, a request that the drive acknowledges (a Download of a record,
// the IP table's Write to Drive) or whose answer names the drive's kind (the
// EtherNet/IP query) given up unanswered, and another at once: the drive's
// late answer to the first lands in the second's wait. The second judges
// only its own answer: a late ACK of a download never makes a refused or
// unanswered one a success, nor answers an IP table write, and the other way
// round.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <ostream>

#include "app/EthernetToolsWiring.h"
#include "common/Conversation.h"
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
// is the late one.
enum class Request { Download, TableWrite, Ping };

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
};

int OpcodeOf(Request r) {
  switch (r) {
    case Request::Download: return UdpOpDownloadImage;
    case Request::TableWrite: return UdpOpWriteIpTable;
    case Request::Ping: return UdpOpEipQuery;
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
    }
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
  udpDrive.eipText = c.first == Request::Ping ? "none" : "EIP";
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

}  // namespace
}  // namespace late_udp_acknowledgement_test
