// The port list, opening ports, port trouble and reconnecting.
#include <gtest/gtest.h>

#include "serial_test_support.h"
#include "support/contested_port.h"

using namespace zq;
using namespace zq::test;

namespace {

// Exercises how the link lists, opens, loses and reconnects serial ports, and what the user is
// told each time. Some tests run over a pseudo-terminal with the simulated drive behind it, others
// use port objects that refuse, get lost or count their opens. A test typically loads the port
// list, then starts up or clicks an entry, and compares the link's state with what the host and
// the prompts recorded. Entry 0 of the list is "NONE", so the first port name is entry 1.
TEST(PortFailures, TellBusyFromNoPermission) {
  // The rows fix the precedence. A missing device, or an open that reports not found, is
  // NoSuchPort whatever else holds. A permission error then depends on the device file: not
  // accessible gives NoPermission, while accessible gives InUse.
  const struct { bool exists, accessible, notFound, permission; PortFailure why; } table[] = {
      {false, false, false, false, PortFailure::NoSuchPort},
      {true, true, true, false, PortFailure::NoSuchPort},
      {true, false, false, true, PortFailure::NoPermission},
      {true, true, false, true, PortFailure::InUse},
      {true, true, false, false, PortFailure::Other},
  };
  for (const auto& t : table)
    EXPECT_EQ(ClassifyOpenFailure(t.exists, t.accessible, t.notFound, t.permission), t.why);
  EXPECT_TRUE(PortFailureText(PortFailure::NoPermission).contains("dialout group"));
}

TEST(StartComm, OpensTheFirstPortThatWorks) {
  SerialRig rig(false);
  ASSERT_TRUE(rig.link);
  // The dead name comes first, so start-up has to move on to the next one. With "NONE" at 0 and
  // the dead port at 1, the working port is entry 2.
  rig.ports.names = {"/dev/zq-no-such-port", rig.drive.PortName()};
  rig.link->LoadCommList();
  EXPECT_EQ(rig.host.entries, (QStringList{"NONE", "/dev/zq-no-such-port", rig.drive.PortName()}));
  rig.link->StartComm();
  EXPECT_FALSE(rig.link->NoCommPort());
  EXPECT_EQ(rig.link->CommListIndex(), 2);
  EXPECT_EQ(rig.host.chosen, 2);
  EXPECT_TRUE(rig.host.reconnectEnabled);
  EXPECT_EQ(rig.host.title, rig.drive.PortName());
  EXPECT_EQ(rig.host.ethernetChosen, 0);
  EXPECT_TRUE(rig.prompts.Texts().isEmpty());  // a port that fails at start-up is skipped silently
  // A working port is always greeted with "0".
  ASSERT_TRUE(rig.DriveGot(1));
  EXPECT_EQ(rig.drive.Received(), QByteArray("0"));
}

TEST(StartComm, NoPortMeansEthernet) {
  SerialRig rig(false);
  ASSERT_TRUE(rig.link);
  // Emptied before the list is loaded, because the entries are built from these names. With only
  // "NONE" left, start-up chooses Ethernet once and shows no prompt.
  rig.ports.names.clear();
  rig.link->LoadCommList();
  EXPECT_EQ(rig.host.entries, QStringList{"NONE"});
  rig.link->StartComm();
  EXPECT_TRUE(rig.link->NoCommPort());
  EXPECT_EQ(rig.host.ethernetChosen, 1);
  EXPECT_TRUE(rig.prompts.Texts().isEmpty());
}

// A port that refuses to open for a given reason, or dies once open.
struct FailingPort : PortIo {
  // None and Lost both open normally. Lost does nothing by itself: the test emits the failed
  // signal once the port is open.
  PortFailure why;
  bool open = false;
  explicit FailingPort(PortFailure w) : why(w) {}
  bool Open(const QString&, PortFailure* out) override {
    // Assigns and returns true in one step. The out parameter is left untouched on success, so it
    // means something only after a false return.
    if (why == PortFailure::None || why == PortFailure::Lost) return open = true;
    *out = why;
    return false;
  }
  void Close() override { open = false; }
  bool IsOpen() const override { return open; }
  qint64 Write(const QByteArray& b) override { return b.size(); }
  QByteArray ReadAll() override { return {}; }
  qint64 BytesAvailable() const override { return 0; }
};

// Offers one port, ttyUSB0. Exists reads the reason at each call, while a created port keeps the
// reason it was built with, so a test can make the device vanish under a port that is already
// open.
struct FailingPorts : PortProvider {
  PortFailure why;
  // Points at the newest port without owning it, and is null until the first Create. Use it only
  // while the link still holds that port. It is mutable because Create is const.
  mutable FailingPort* last = nullptr;
  QStringList PortNames() const override { return {"ttyUSB0"}; }
  bool Exists(const QString&) const override { return why != PortFailure::NoSuchPort; }
  std::unique_ptr<PortIo> Create() const override {
    auto p = std::make_unique<FailingPort>(why);
    last = p.get();
    return p;
  }
};

// The port that opens at start-up is kept, not let go and opened again; so is
// the open port when its entry is chosen again (the serial interface chosen).
TEST(StartComm, OpensThePortOnceAndKeepsIt) {
  AppState state;
  ContestedPorts ports;
  RecordingHost host;
  ScriptedPrompt prompts;
  // Declared last so that it is destroyed first, while the state, ports, host and prompts it works
  // with still exist.
  DriveLink link(state, ports);
  link.SetHost(&host);
  link.LoadCommList();
  link.StartComm();
  ASSERT_FALSE(link.NoCommPort());
  // A trial open followed by a second one for real use would count 2 here.
  EXPECT_EQ(ports.opens, 1);
  EXPECT_TRUE(prompts.Texts().isEmpty());
  EXPECT_EQ(link.CommListIndex(), 1);
  EXPECT_EQ(host.chosen, 1);
  EXPECT_EQ(host.title, "ttyUSB0");
  EXPECT_TRUE(host.reconnectEnabled);
  EXPECT_EQ(host.summaryCleared, 1);
  EXPECT_EQ(ports.last->written, QByteArray("0"));

  // Entry 1 is already open, so the click must not reopen it. The greeting is still sent, and
  // since it is the same port object the second "0" adds to the first.
  link.CommList_Click(1);
  EXPECT_FALSE(link.NoCommPort());
  EXPECT_EQ(ports.opens, 1);
  EXPECT_TRUE(prompts.Texts().isEmpty());
  EXPECT_EQ(ports.last->written, QByteArray("00"));  // greeted again all the same

  // "NONE" lets it go; choosing it then finds it taken and says so.
  link.CommList_Click(0);
  EXPECT_TRUE(link.NoCommPort());
  link.CommList_Click(1);
  // The refused attempt counts as an open too, which shows that the port really was tried again.
  EXPECT_EQ(ports.opens, 2);
  ASSERT_EQ(prompts.Texts().size(), 1);
  EXPECT_TRUE(prompts.Texts()[0].startsWith("Port ttyUSB0 is not available."));
  EXPECT_EQ(link.CommListIndex(), 0);
}

TEST(CommList, EachPortProblemHasItsOwnMessageAndFallsBackToNone) {
  const struct { PortFailure why; const char* says; } table[] = {
      {PortFailure::NoSuchPort, "no such port"},
      {PortFailure::InUse, "in use by another program"},
      {PortFailure::NoPermission, "add your user to the dialout group"},
  };
  for (const auto& t : table) {
    // Everything is built anew for each reason, so exactly one prompt can be expected on every
    // pass.
    AppState state;
    FailingPorts ports;
    ports.why = t.why;
    RecordingHost host;
    ScriptedPrompt prompts;
    DriveLink link(state, ports);
    link.SetHost(&host);
    link.LoadCommList();
    link.CommList_Click(1);
    ASSERT_EQ(prompts.Requests().size(), 1u);
    const PromptRequest& r = prompts.Requests()[0];
    EXPECT_TRUE(r.text.startsWith("Port ttyUSB0 is not available.")) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains(t.says)) << r.text.toStdString();
    EXPECT_EQ(r.title, "COM Error");
    // The link and the host each keep a selection. Both must return to 0, or the list would show a
    // port that is not open.
    EXPECT_EQ(link.CommListIndex(), 0);
    EXPECT_EQ(host.chosen, 0);
    EXPECT_FALSE(host.reconnectEnabled);
    EXPECT_EQ(host.title, "NONE");
    EXPECT_TRUE(link.NoCommPort());
  }
}

TEST(CommList, PortHeldByAnotherProgram) {
  SerialRig rig(false);
  ASSERT_TRUE(rig.link);
  QtPortIo other;
  PortFailure why;
  ASSERT_TRUE(other.Open(rig.drive.PortName(), &why));
  QtPortIo second;
  // Finds out whether the system enforces exclusive opening. If this second open succeeds, the
  // link's own open would too, and there would be no refusal to test. Otherwise the first object
  // keeps the port held until the test ends.
  if (second.Open(rig.drive.PortName(), &why))
    GTEST_SKIP() << "this system lets a port be opened twice (no locking)";
  EXPECT_EQ(why, PortFailure::InUse);
  rig.link->CommList_Click(1);
  ASSERT_EQ(rig.prompts.Texts().size(), 1);
  EXPECT_TRUE(rig.prompts.Texts()[0].contains("in use by another program"));
  EXPECT_TRUE(rig.link->NoCommPort());
}

TEST(CommList, LostPortIsClosedAndToldOnce) {
  AppState state;
  FailingPorts ports;
  ports.why = PortFailure::Lost;
  ScriptedPrompt prompts;
  // No host is set here, so opening and losing the port must both work without one.
  DriveLink link(state, ports);
  link.LoadCommList();
  link.CommList_Click(1);
  ASSERT_FALSE(link.NoCommPort());
  // A dying line can report its failure many times over. The port is read through the pointer on
  // every pass, so the object must outlive the first report.
  for (int i = 0; i < 5; ++i) emit ports.last->failed(PortFailure::Lost);
  // Lets the event loop run, so that a late close or a repeated prompt shows up before the checks.
  DelayMs(30);
  EXPECT_TRUE(link.NoCommPort());
  ASSERT_EQ(prompts.Requests().size(), 1u);
  EXPECT_TRUE(prompts.Requests()[0].text.contains("was lost")) << prompts.Requests()[0].text.toStdString();
  EXPECT_EQ(prompts.Requests()[0].title, "COM Error");
}

TEST(CommList, PulledCableOnARealLine) {
  SerialRig rig;
  ASSERT_TRUE(rig.Ready());
  rig.drive.PullCable();
  // The result is ignored on purpose: whether a hang-up is reported depends on the system, and the
  // next line decides between going on and skipping.
  WaitUntil([&] { return rig.link->NoCommPort(); }, 1000);
  if (!rig.link->NoCommPort()) GTEST_SKIP() << "the pseudo-terminal reports no hang-up here";
  DelayMs(50);
  EXPECT_EQ(rig.prompts.Texts().size(), 1);
  // Nothing more is said while the line stays dead.
  rig.link->SendACL("C");
  DelayMs(50);
  EXPECT_EQ(rig.prompts.Texts().size(), 1);
}

// Gives every test a fresh rig, so a silent drive or queued answers do not carry over to the next
// one.
class Reconnect : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an open
  // line.
  void SetUp() override { ASSERT_TRUE(rig.Ready()) << "no pseudo-terminal"; }
  SerialRig rig;
};

TEST_F(Reconnect, SilentDriveEndsWithTheFailureTextAfterItsPauses) {
  rig.drive.failure = sim::Failure::Silent;
  const LinkTimings& t = rig.link->Timings();
  TickWatch ticks;
  QElapsedTimer clock;
  clock.start();
  rig.link->Reconnect_Click();
  const qint64 took = clock.elapsed();
  // Two pauses, one full reply wait and two settling times. With 100, 200 and 50 ms, for example,
  // the floor is 500 ms: at least 495 must pass on the clock, the 5 allowing for timer rounding,
  // and fewer than 900 may be ticked.
  const int floor = 2 * t.reconnectPauseMs + t.replyMs + 2 * t.reconnectSettleMs;
  EXPECT_GE(took, floor - 5);
  // No wait beyond the pauses and the one reply wait: counted in the loop's
  // ticks, which a loaded machine holding the process off does not add to.
  EXPECT_LT(ticks.TickedMs(), floor + 400) << ticks.Report();
  EXPECT_EQ(rig.prompts.Texts(),
            QStringList{"Failed to reconnect. If you are trying to reconnect to a CANOpen drive, ensure "
                        "that it is in \"non-operational\" CANOpen mode or it will not communicate over "
                        "RS-232. If necessary, cycling power will typically restore serial communication "
                        "with a drive."});
  EXPECT_TRUE(rig.drive.Received().startsWith("QT\rHM\rC"));
  EXPECT_TRUE(ticks.KeptTicking()) << ticks.Report();
}

TEST_F(Reconnect, AnsweringDriveIsIdentifiedAndOffersUpload) {
  rig.drive.id.model = 41;
  // Queued before the click, because the question is asked and answered inside that call.
  rig.prompts.Push(PromptAnswer::Ok);
  rig.link->Reconnect_Click();
  EXPECT_EQ(rig.link->ReconnectedModel, 41);
  EXPECT_EQ(rig.prompts.Texts(), QStringList{" Drive connected.Do you want to upload data from drive?"});
  EXPECT_EQ(rig.host.uploads, 1);
  ASSERT_TRUE(rig.DriveGot(1));
  rig.Settle(30);
  // The whole list is compared, so an additional, missing or reordered command fails. The settling
  // time above lets the last bytes reach the drive first.
  EXPECT_EQ(rig.drive.Commands(),
            (QList<QByteArray>{"QT", "HM", "C", "C", "C", "y\x8E", "y\x92", "S"}));
  EXPECT_EQ(rig.selector.selections, std::vector<int>{1});
}

TEST_F(Reconnect, StaleBytesDoNotPassForAnAnswer) {
  rig.drive.failure = sim::Failure::Silent;
  // An answer to "C" can be just two bytes, firmware code and model, so these two would pass for
  // one if the reply were not emptied before asking.
  rig.link->Reply().Add(1);
  rig.link->Reply().Add(2);
  rig.link->Reconnect_Click();
  EXPECT_EQ(rig.prompts.Texts().size(), 1);
  EXPECT_TRUE(rig.prompts.Texts()[0].startsWith("Failed to reconnect."));
  EXPECT_EQ(rig.host.uploads, 0);
}

TEST_F(Reconnect, UploadReconnectionSaysDriveConnected) {
  EXPECT_TRUE(rig.link->ReconnectSerial(true));
  EXPECT_EQ(rig.prompts.Texts(), QStringList{"     Drive connected."});
  // Here "HM" goes out before "QT", the reverse of the order Reconnect_Click uses.
  EXPECT_TRUE(rig.drive.Received().startsWith("HM\rQT\rC"));

  rig.prompts.Clear();
  rig.drive.failure = sim::Failure::Silent;
  // With false and a silent drive, the return value is the only sign of failure; nothing is shown.
  EXPECT_FALSE(rig.link->ReconnectSerial(false));
  EXPECT_TRUE(rig.prompts.Texts().isEmpty());
}

TEST(ReconnectGone, PortThatDisappearedIsNamed) {
  AppState state;
  FailingPorts ports;
  ports.why = PortFailure::None;
  ScriptedPrompt prompts;
  DriveLink link(state, ports);
  link.LoadCommList();
  link.CommList_Click(1);
  // Changed after the port has opened, so the open port still works but the provider now says the
  // device is gone. Reconnecting must notice that, name the port and end with none open.
  ports.why = PortFailure::NoSuchPort;
  link.Reconnect_Click();
  EXPECT_EQ(prompts.Texts(), QStringList{"Comm port ttyUSB0 is no longer available."});
  EXPECT_TRUE(link.NoCommPort());
}

}  // namespace
