// Auto Offset against the simulated drive, over the serial link and over UDP.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "link/AutoOffset.h"
#include "serial_test_support.h"
#include "udp_test_support.h"

using namespace zq;
using namespace zq::test;
using F = DriveFamilyCode;

namespace {

// The serial rig's link with a UDP link beside it on the same state: the
// interface option decides which one the exchange uses.
struct OffsetRig {
  // The UDP link shares the serial rig's state, and the exchange gets both links at once, so a
  // test changes interface by the option alone. Passing false keeps the serial port closed for the
  // no-link case.
  explicit OffsetRig(bool openPort = true) : serial(openPort) {
    udp = std::make_unique<UdpLink>(serial.state, LoopbackConfig(udpDrive.Port()));
    // The address is read through the rig at call time, so a test can change it after
    // construction. The lambdas hold this, so the rig has to stay where it was built.
    udp->SetAddressSource([this] { return address; });
    udp->SetSettingsProbe([] { return true; });
    udp->InitWSock();
    exchange = std::make_unique<AutoOffsetExchange>(*serial.link, udp.get());
    // Short enough that the silent cases end soon. The late-answer test counts on it too: its
    // drive replies after 600 ms, when this wait has already given up.
    exchange->SetReplyMs(400);
    udpDrive.textReplies["AV"] = "AV=123\r";
  }
  void UseEthernet(bool on) { serial.view.ethernet = on; }

  // Order matters here: the exchange refers to both links and the UDP link talks to the simulated
  // drive's port, so the exchange is declared last and destroyed first.
  SerialRig serial;
  sim::UdpDrive udpDrive{0};
  QString address = QStringLiteral("127.0.0.1");
  std::unique_ptr<UdpLink> udp;
  std::unique_ptr<AutoOffsetExchange> exchange;
};

// A serial answer is a signed 16-bit count, high byte first. Two(0x13, 0x89) is 0x1389, which is
// 5001.
QByteArray Two(int hi, int lo) {
  QByteArray b;
  b.append(static_cast<char>(hi)).append(static_cast<char>(lo));
  return b;
}

}  // namespace

// A count is worth half a millivolt: 0xFFF6 is -10 and gives -5 mV, 5001 gives 2500.5. The result
// is then held to the range: 0x4E21 is 20001, or 10000.5 mV, and is cut to 10000, while a negative
// count on KOB becomes 0. A third byte is ignored, and a single byte counts as no reply.
TEST(AutoOffsetSerial, AnswersAndFailures) {
  const struct {
    const char* what;
    QByteArray reply;
    sim::Failure failure;
    F family;
    int range;
    AutoOffsetStatus status;
    double mv;
  } cases[] = {
      {"kob negative", Two(0xFF, 0xF6), sim::Failure::None, F::KOB, 0, AutoOffsetStatus::Measured, 0},
      {"zvx negative", Two(0xFF, 0xF6), sim::Failure::None, F::ZVx, 0, AutoOffsetStatus::Measured, -5},
      {"over 0..10V", Two(0x4E, 0x21), sim::Failure::None, F::ZVx, 1, AutoOffsetStatus::Measured, 10000},
      {"odd count", Two(0x13, 0x89), sim::Failure::None, F::ZVx, 2, AutoOffsetStatus::Measured, 2500.5},
      {"three bytes", Two(0x00, 0x64) + "X", sim::Failure::None, F::ZVx, 0, AutoOffsetStatus::Measured, 50},
      {"silent", Two(1, 2), sim::Failure::Silent, F::ZVx, 0, AutoOffsetStatus::NoReply, 0},
      {"one byte only", Two(1, 2), sim::Failure::CutOff, F::ZVx, 0, AutoOffsetStatus::NoReply, 0},
  };
  for (const auto& c : cases) {
    // A new rig for each row keeps the drive's log, its failure mode and the receive threshold
    // from carrying over.
    OffsetRig rig;
    ASSERT_TRUE(rig.serial.Ready());
    rig.serial.drive.id.autoOffsetReply = c.reply;
    rig.serial.drive.failure = c.failure;
    // Read before the measurement, because the exchange changes the threshold while it waits and
    // has to put this same value back on success and on failure.
    const int thresholdBefore = rig.serial.link->RThreshold();
    const AutoOffsetResult r = rig.exchange->Measure(MeasuredOffsetRange(c.family, c.range), nullptr);
    EXPECT_EQ(r.status, c.status) << c.what;
    // A failed measurement must report 0, not a half-built value.
    EXPECT_DOUBLE_EQ(r.millivolts, c.mv) << c.what;
    // "O", then "O" with the confirmation code, and nothing else.
    EXPECT_EQ(rig.serial.drive.Received(), QByteArray("O") + "O" + rig.serial.drive.id.confirmCode) << c.what;
    // The code sent with the second "O" has to be the one the drive expects, otherwise the drive
    // would count it as bad.
    EXPECT_EQ(rig.serial.drive.BadCodes(), 0) << c.what;
    // Receive events are back on, whatever happened.
    EXPECT_EQ(rig.serial.link->RThreshold(), thresholdBefore) << c.what;
    EXPECT_TRUE(rig.udpDrive.received.isEmpty()) << c.what;
  }
}

TEST(AutoOffsetSerial, NoOpenPortSendsNothing) {
  OffsetRig rig(false);
  ASSERT_TRUE(rig.serial.link);
  EXPECT_FALSE(rig.exchange->LinkOpen());
  EXPECT_EQ(rig.exchange->Measure(MeasuredOffsetRange(F::ZVx, 0), nullptr).status, AutoOffsetStatus::NoLink);
  // Wait before looking at the logs, so that a byte wrongly sent would have had time to arrive.
  rig.serial.Settle();
  EXPECT_TRUE(rig.serial.drive.Received().isEmpty());
  EXPECT_TRUE(rig.udpDrive.received.isEmpty());
}

// The owner window is hidden 50 ms into a 5 s wait on a silent drive. Ended, not NoReply, tells
// the caller that the user left and that the drive did not fail.
TEST(AutoOffsetSerial, ClosingTheWindowEndsTheWait) {
  OffsetRig rig;
  ASSERT_TRUE(rig.serial.Ready());
  rig.serial.drive.failure = sim::Failure::Silent;
  rig.exchange->SetReplyMs(5000);
  QWidget owner;
  owner.show();
  // The timer can fire only because the wait inside Measure keeps the event loop running.
  QTimer::singleShot(50, &owner, [&owner] { owner.hide(); });
  QElapsedTimer clock;
  clock.start();
  const AutoOffsetResult r = rig.exchange->Measure(MeasuredOffsetRange(F::ZVx, 0), &owner);
  EXPECT_EQ(r.status, AutoOffsetStatus::Ended);
  // Well below the 5 s reply time, so the wait cannot have simply run out, yet with room for a
  // slow machine.
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_EQ(rig.serial.link->RThreshold(), 1);
}

// Over UDP the answer is text and already in millivolts, so 123 stays 123 where the serial count
// would be halved. The range limits still apply: -40 on KOB becomes 0 and -7000 becomes -5000.
// Text without its closing CR is no reply, but a damaged one is reported as Garbled.
TEST(AutoOffsetUdp, AnswersAndFailures) {
  const struct {
    const char* what;
    QByteArray reply;
    sim::UdpDrive::Reply mode;
    F family;
    int range;
    AutoOffsetStatus status;
    double mv;
  } cases[] = {
      {"plain", "AV=123\r", sim::UdpDrive::Reply::Normal, F::ZVx, 0, AutoOffsetStatus::Measured, 123},
      {"negative on KOB", "AV=-40\r", sim::UdpDrive::Reply::Normal, F::KOB, 0, AutoOffsetStatus::Measured, 0},
      {"beyond +-5V", "AV=-7000\r", sim::UdpDrive::Reply::Normal, F::ZVx, 2, AutoOffsetStatus::Measured, -5000},
      {"garbled", "AV=123\r", sim::UdpDrive::Reply::Garbled, F::ZVx, 0, AutoOffsetStatus::Garbled, 0},
      {"no CR", "AV=123", sim::UdpDrive::Reply::Normal, F::ZVx, 0, AutoOffsetStatus::NoReply, 0},
      {"silent", "AV=123\r", sim::UdpDrive::Reply::Silent, F::ZVx, 0, AutoOffsetStatus::NoReply, 0},
  };
  for (const auto& c : cases) {
    OffsetRig rig;
    rig.UseEthernet(true);
    rig.udpDrive.textReplies["AV"] = c.reply;
    rig.udpDrive.textReply = c.mode;
    const AutoOffsetResult r = rig.exchange->Measure(MeasuredOffsetRange(c.family, c.range), nullptr);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_DOUBLE_EQ(r.millivolts, c.mv) << c.what;
    // The zeroing command goes first and the query second, and both are sent even when the drive
    // stays silent or garbles its answer.
    EXPECT_EQ(rig.udpDrive.TextCommands(), (QList<QByteArray>{"AZ\r", "AV\r"})) << c.what;
    EXPECT_TRUE(rig.serial.drive.Received().isEmpty()) << c.what;
  }
}

TEST(AutoOffsetUdp, AnswerTakenWhateverWindowIsActive) {
  OffsetRig rig;
  rig.UseEthernet(true);
  // No form of ours is active: the answer still reaches the exchange.
  EXPECT_EQ(rig.exchange->Measure(MeasuredOffsetRange(F::ZVx, 0), nullptr).status, AutoOffsetStatus::Measured);
}

// Two separate ways to have no link: an address that does not parse, then a closed socket with a
// good address. Both must give NoLink before a datagram leaves.
TEST(AutoOffsetUdp, NoDriveAddressSendsNothing) {
  OffsetRig rig;
  rig.UseEthernet(true);
  rig.address = QStringLiteral("not an address");
  EXPECT_FALSE(rig.exchange->LinkOpen());
  EXPECT_EQ(rig.exchange->Measure(MeasuredOffsetRange(F::ZVx, 0), nullptr).status, AutoOffsetStatus::NoLink);
  rig.udp->Close();
  rig.address = QStringLiteral("127.0.0.1");
  EXPECT_EQ(rig.exchange->Measure(MeasuredOffsetRange(F::ZVx, 0), nullptr).status, AutoOffsetStatus::NoLink);
  DelayMs(50);
  EXPECT_TRUE(rig.udpDrive.received.isEmpty());
}

TEST(AutoOffsetUdp, QuittingEndsTheWaitWithoutAMessageToGive) {
  OffsetRig rig;
  rig.UseEthernet(true);
  rig.udpDrive.textReply = sim::UdpDrive::Reply::Silent;
  rig.exchange->SetReplyMs(5000);
  QTimer::singleShot(50, [] { AbortAllWaits(); });
  QElapsedTimer clock;
  clock.start();
  const AutoOffsetResult r = rig.exchange->Measure(MeasuredOffsetRange(F::ZVx, 0), nullptr);
  // The abort was raised by a free function and not on this rig, so it is taken back here before
  // other tests in the same process start to wait.
  ResetWaitAbort();
  EXPECT_EQ(r.status, AutoOffsetStatus::Ended);
  EXPECT_LT(clock.elapsed(), 3000);
}

// Two bytes that come after the wait has given up are the late answer: a 255
// in them must not become a power-up greeting with the next reply's byte, and
// the next question is answered as usual.
TEST(AutoOffsetSerial, ALateAnswerIsNoDriveMessage) {
  OffsetRig rig;
  ASSERT_TRUE(rig.serial.Ready());
  rig.serial.drive.id.autoOffsetReply = Two(255, 7);  // a negative count
  // Longer than the 400 ms reply time, so the first measurement ends in NoReply while its answer
  // is still on the way.
  rig.serial.drive.replyDelayMs = 600;
  EXPECT_EQ(rig.exchange->Measure(MeasuredOffsetRange(F::ZVx, 0), nullptr).status, AutoOffsetStatus::NoReply);
  // Lets the late bytes arrive while no question is open. The delay is then removed so that the
  // next check gets its answer in time.
  SerialRig::Settle(1000);
  rig.serial.drive.replyDelayMs = 0;
  const DriveAnswer answer = rig.serial.link->SilentCheckDrive(false);
  SerialRig::Settle(300);
  EXPECT_TRUE(answer.Answered());
  EXPECT_EQ(rig.serial.link->HelloCount, 0);
  EXPECT_TRUE(rig.serial.prompts.Texts().isEmpty()) << rig.serial.prompts.Texts().join(" | ").toStdString();
}
