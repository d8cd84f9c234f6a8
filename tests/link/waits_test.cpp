// Every wait of the serial link lets the program run: a 10 ms timer keeps
// ticking while the link waits for a drive that says nothing. Every wait lasts
// long enough that one which blocked would show. And a wait that runs out of
// time while the drive's answer is already there takes the answer.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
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
  // The hold after each unanswered question (before the next one goes) is a
  // wait too, as long as the others.
  t.replyMs = t.modeSwitchMs = t.reconnectPauseMs = t.reconnectSettleMs = t.uploadReconnectPauseMs =
      t.powerUpAnswerMs = t.powerUpIdentifyMs = t.modelQueryPauseMs = t.drainHoldMs = 400;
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
    // Asks, and tells what the program took ("" when it took nothing).
    std::function<QString(SerialRig&)> run;
    QString taken;
  };
  const Case cases[] = {
      {"identification", "C",
       [](SerialRig& rig) {
         // Without the silent check first: its own "C" would get a second answer.
         const DriveAnswer id = rig.link->CheckDrive(false, false, false);
         return id.Answered() ? QString::number(id.items[1]) : QString();
       },
       "20"},
      {"revision letter", QByteArray("y\x8E"), [](SerialRig& rig) { return rig.link->GetMinorRev(); }, "A"},
      {"text query", "VE",
       [](SerialRig& rig) {
         rig.drive.binaryMode = false;
         rig.drive.SetTextReply("VE", "VE=25\r");
         rig.state.guards.HostMode = true;
         SessionLink link(rig.state, *rig.link, nullptr);
         SessionWindow window(link);
         const TextSession::Reply r = window.session.Query("VE", TextSession::KeyAndCRRule("VE="), kSerialReplyMs,
                                                           SendPath::Kwl);
         return r.complete ? QString::fromLatin1(r.text) : QString();
       },
       "VE=25\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The answer came in time only if the drive read the question within the
    // wait. This process serves the drive too: a machine that held it off
    // before the drive's turn came leaves the answer late, which is no case
    // of this test. Such a run is not judged; the case runs again.
    bool judged = false;
    for (int run = 1; run <= 5 && !judged; ++run) {
      SerialRig rig;
      ASSERT_TRUE(rig.Ready()) << "no pseudo-terminal";
      rig.drive.replyOut = HoldUpAt(&rig.drive, c.command, holdMs);
      QElapsedTimer sinceAsked;
      qint64 readAfter = -1;
      QObject::connect(&rig.drive, &sim::SimDrive::command, [&](const QByteArray& command) {
        if (command == c.command && readAfter < 0) readAfter = sinceAsked.elapsed();
      });
      sinceAsked.start();
      const QString taken = c.run(rig);
      if (readAfter < 0 || readAfter >= kSerialReplyMs - 50) continue;
      judged = true;
      EXPECT_EQ(taken, c.taken);
      EXPECT_TRUE(rig.prompts.Texts().isEmpty()) << rig.prompts.Texts().join(" | ").toStdString();
    }
    if (!judged) GTEST_SKIP() << c.what << ": the machine never let the drive read the question in time";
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
    rig.drive.answerOut = HoldUpAtOpcode(&rig.drive, c.opcode, holdMs);
    c.run(rig);
    EXPECT_TRUE(rig.prompts.Texts().isEmpty()) << rig.prompts.Texts().join(" | ").toStdString();
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The take-in reads the links and serves nothing else.

namespace {

// Work posted before a take-in (a drive's message and what it starts, a
// question) runs afterwards, from the event loop, never inside a wait's
// decision; the take-in still reads what the port holds.
TEST(TakeIn, ReadsThePortAndLeavesPostedWorkToTheEventLoop) {
  SerialRig rig;
  ASSERT_TRUE(rig.Ready()) << "no pseudo-terminal";
  int ran = 0;
  QTimer::singleShot(0, [&ran] { ++ran; });
  rig.link->Reply().Renew();
  rig.link->WriteRaw("C");
  // The drive answers when a take-in finds the command at its end of the line.
  QElapsedTimer clock;
  clock.start();
  while (rig.link->Reply().Count() < 2 && clock.elapsed() < 5000) {
    TakeWhatHasArrived();
    QThread::msleep(2);
  }
  EXPECT_EQ(ran, 0);
  ASSERT_EQ(rig.link->Reply().Count(), 2);
  EXPECT_EQ(rig.link->Reply().Item(2), 20);  // the model number
  DelayMs(20);
  EXPECT_EQ(ran, 1);
}

// The event loop may have polled the port, and hold its notice of the bytes,
// before a take-in reads them (the take-in runs from posted work in the same
// pass). That notice, served after the take-in, finds the line empty: the
// port is not lost for it, and goes on reading.
TEST(TakeIn, NoticeServedAfterTheTakeInLeavesThePortWorking) {
  SerialRig rig;
  ASSERT_TRUE(rig.Ready()) << "no pseudo-terminal";
  rig.link->Reply().Renew();
  rig.drive.Send(QByteArray("\x07\x14", 2));  // an identity answer
  ASSERT_TRUE(rig.drive.ReachedProgram(5000));
  int taken = -1;
  QTimer::singleShot(0, [&] {
    TakeWhatHasArrived();
    taken = rig.link->Reply().Count();
  });
  DelayMs(50);
  EXPECT_EQ(taken, 2);
  EXPECT_TRUE(rig.Ready());
  EXPECT_TRUE(rig.prompts.Texts().isEmpty()) << rig.prompts.Texts().join(" | ").toStdString();
  const DriveAnswer id = rig.link->CheckDrive(false, false, false);
  EXPECT_TRUE(id.Answered());
}

}  // namespace
