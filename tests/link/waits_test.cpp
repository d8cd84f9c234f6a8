// Every wait of the serial link lets the program run: a 10 ms timer keeps
// ticking while the link waits for a drive that says nothing. Every wait lasts
// long enough that one which blocked would show. And a wait that runs out of
// time while the drive's answer is already there takes the answer.
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>

#include "common/FormRegistry.h"
#include "hold_up.h"
#include "link/IPTable.h"
#include "link/Ping.h"
#include "link/SessionLink.h"
#include "link/TextSession.h"
#include "serial_test_support.h"
#include "udp_test_support.h"

using namespace zq;
using namespace zq::test;

namespace {

TEST(LinkWaits, TimerKeepsTickingDuringEveryWait) {
  SerialRig rig;
  ASSERT_TRUE(rig.Ready()) << "no pseudo-terminal";
  rig.drive.failure = sim::Failure::Silent;
  LinkTimings t;
  t.replyMs = t.modeSwitchMs = t.reconnectPauseMs = t.reconnectSettleMs = t.uploadReconnectPauseMs =
      t.powerUpAnswerMs = t.powerUpIdentifyMs = t.modelQueryPauseMs = 400;
  rig.link->SetTimings(t);
  const struct { const char* name; std::function<void(DriveLink&)> run; } table[] = {
      {"CheckDrive", [](DriveLink& l) { l.CheckDrive(true, false, true); }},
      {"SilentCheckDrive", [](DriveLink& l) { l.SilentCheckDrive(true); }},
      {"CheckSubModel", [](DriveLink& l) { l.CheckSubModel(false); }},
      {"CheckRS485Address", [](DriveLink& l) { l.CheckRS485Address(); }},
      {"GetMinorRev", [](DriveLink& l) { l.GetMinorRev(); }},
      {"EnterBinaryMode", [](DriveLink& l) { l.EnterBinaryMode(); }},
      {"ModelNumberQuery", [](DriveLink& l) { l.BeginModelNumberQuery(); l.EndModelNumberQuery(); }},
      {"ReconnectSerial", [](DriveLink& l) { l.ReconnectSerial(false); }},
      {"Reconnect_Click", [](DriveLink& l) { l.Reconnect_Click(); }},
  };
  for (const auto& c : table) {
    TickWatch ticks;
    c.run(*rig.link);
    EXPECT_TRUE(ticks.KeptTicking()) << c.name << ": " << ticks.Report();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// A process held up past a wait's time limit right after the drive answered
// (a loaded machine) still takes the answer: it came in time.

namespace zq::test {
namespace {

// A window holding a text session, as the monitors and the terminal do.
class SessionWindow : public QWidget, public CharSink {
 public:
  explicit SessionWindow(SessionLink& link) : session(link) {
    FormRegistry::instance().Register(this, QStringLiteral("KWLterm"));
    show();
    FormRegistry::instance().SetActive(this);
  }
  ~SessionWindow() override {
    hide();
    FormRegistry::instance().Unregister(this);
  }
  void ProcessChar(uint8_t c) override { session.ProcessChar(c); }
  TextSession session;
};

}  // namespace
}  // namespace zq::test

namespace {

constexpr int kSerialReplyMs = 400;  // FastLinkTimings
constexpr int kUdpReplyMs = 300;     // UdpRig

TEST(HeldUpProcess, SerialAnswersThatCameInTimeAreTaken) {
  const int holdMs = kSerialReplyMs + 250;
  struct Case {
    const char* what;
    QByteArray command;  // the one whose answer is followed by the hold-up
    std::function<void(SerialRig&)> run;
  };
  const Case cases[] = {
      {"identification", "C",
       [](SerialRig& rig) {
         const DriveAnswer id = rig.link->CheckDrive(false, false, true);
         ASSERT_TRUE(id.Answered());
         EXPECT_EQ(id.items[1], 20);
       }},
      {"revision letter", QByteArray("y\x8E"),
       [](SerialRig& rig) { EXPECT_EQ(rig.link->GetMinorRev(), QStringLiteral("A")); }},
      {"text query", "VE",
       [](SerialRig& rig) {
         rig.drive.binaryMode = false;
         rig.drive.SetTextReply("VE", "VE=25\r");
         rig.state.guards.HostMode = true;
         SessionLink link(rig.state, *rig.link, nullptr);
         SessionWindow window(link);
         const TextSession::Reply r = window.session.Query("VE", TextSession::KeyAndCRRule("VE="), kSerialReplyMs,
                                                           SendPath::Kwl);
         EXPECT_TRUE(r.complete);
         EXPECT_EQ(r.text, QByteArray("VE=25\r"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SerialRig rig;
    ASSERT_TRUE(rig.Ready()) << "no pseudo-terminal";
    rig.drive.afterReply = HoldUpAfter(c.command, holdMs);
    c.run(rig);
    EXPECT_TRUE(rig.prompts.Texts().isEmpty()) << rig.prompts.Texts().join(" | ").toStdString();
  }
}

TEST(HeldUpProcess, UdpAnswersThatCameInTimeAreTaken) {
  const int holdMs = kUdpReplyMs + 250;
  struct Case {
    const char* what;
    int opcode;  // the answer followed by the hold-up
    std::function<void(UdpRig&)> run;
  };
  const Case cases[] = {
      {"binary query", 8,
       [](UdpRig& rig) { EXPECT_EQ(rig.link->ACLcommand("C", 2), Bytes({7, 20})); }},
      {"EtherNet/IP query", 80, [](UdpRig& rig) { EXPECT_TRUE(rig.link->QueryEIP()); }},
      {"IP table read after its pause", 23,
       [](UdpRig& rig) {
         IPTableLink table(*rig.link, [] { return QString(); });
         table.SetTimings({kUdpReplyMs, kUdpReplyMs});
         QByteArray t(1, '\0');
         EXPECT_EQ(table.ReadIPtable(t), IPTableResult::Done);
         EXPECT_EQ(t, rig.drive.ipTable);
         EXPECT_EQ(rig.prompts.Texts(), QStringList{QStringLiteral("IP table upload from drive successful.")});
         rig.prompts.Clear();
       }},
      {"ping after its pause", 99,
       [](UdpRig& rig) {
         DrivePing ping(*rig.link, [] { return false; });
         ping.SetProbeWaitMs(kUdpReplyMs);
         EXPECT_TRUE(ping.PingDrive());
         EXPECT_EQ(rig.prompts.Titles().value(0), QStringLiteral("Ping Message"));
         rig.prompts.Clear();
       }},
      {"text query", 7,
       [](UdpRig& rig) {
         InterfaceFlagView view;
         view.ethernet = true;
         rig.state.lists = &view;
         ListedPorts none;
         DriveLink serial(rig.state, none);
         serial.SetEthernet(rig.link.get());
         rig.drive.textReplies["VE"] = "VE=25\r";
         SessionLink link(rig.state, serial, rig.link.get());
         SessionWindow window(link);
         const TextSession::Reply r =
             window.session.Query("VE", TextSession::KeyAndCRRule("VE="), kUdpReplyMs, SendPath::Kwl);
         EXPECT_TRUE(r.complete);
         EXPECT_EQ(r.text, QByteArray("VE=25\r"));
         rig.state.lists = nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UdpRig rig;
    rig.drive.afterAnswer = HoldUpAfterOpcode(c.opcode, holdMs);
    c.run(rig);
    EXPECT_TRUE(rig.prompts.Texts().isEmpty()) << rig.prompts.Texts().join(" | ").toStdString();
  }
}

}  // namespace
