// The UDP ping against the simulated drive, the message it shows, and the ICMP echo.
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/Wait.h"
#include "link/Ping.h"
#include "link/UdpFrame.h"
#include "support/tick_watch.h"
#include "udp_test_support.h"

using namespace zq;
using zq::test::Bytes;
using zq::test::UdpRig;

namespace {

const QByteArray kMac = Bytes({0x00, 0x0C, 0x2F, 0x01, 0xA0, 0xFF});

// The lines of the message, each ended by a real line break (a lone CR is no
// line break in a Qt message box).
QString Message(const QString& mac, const QString& protocol, const QString& firmware) {
  return QStringLiteral("Drive Response:\n\nMAC ID:") + QString(40, QLatin1Char(' ')) + mac +
         QStringLiteral("\nARM Protocol:") + QString(30, QLatin1Char(' ')) + protocol +
         QStringLiteral("\nEthernet ARM Board Firmware:  ") + firmware;
}


struct PingRig : UdpRig {
  bool serial = false;
  DrivePing ping{*link, [this] { return serial; }};
  // The probe waits long enough for the answer on a loaded machine too.
  PingRig() : UdpRig(400) { ping.SetProbeWaitMs(400); }
};

}  // namespace

TEST(PingMessageText, FirmwareProtocolAndMac) {
  struct Case {
    QByteArray payload;
    QString protocol, firmware;
  };
  const Case cases[] = {
      {Bytes({0, 0, 0, 0x5A}) + kMac, QStringLiteral("eKWL"), QStringLiteral("90")},
      {Bytes({0, 0, 0, 0x78}) + kMac, QStringLiteral("Ethernet/IP"), QStringLiteral("120.0")},
      {Bytes({0, 1, 0, 5}) + kMac + Bytes({0, 0}), QStringLiteral("Ethernet/IP"), QStringLiteral("1")},
      {Bytes({0, 0x76, 0, 3}) + kMac, QStringLiteral("Ethernet/IP"), QStringLiteral("118.3")},
      {Bytes({0, 0, 0, 99}) + kMac, QStringLiteral("eKWL"), QStringLiteral("99")},
      // A build number of 0: below every threshold.
      {Bytes({0, 0, 0, 0}) + kMac, QStringLiteral("eKWL"), QStringLiteral("0")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PingMessage(c.payload), Message(QStringLiteral("0-C-2F-1-A0-FF"), c.protocol, c.firmware))
        << c.payload.toHex().constData();
  // A build number of 2^31 or more stays unsigned.
  EXPECT_EQ(BuildNumber(Bytes({0x80, 0, 0, 1})), 2147483649u);
  EXPECT_EQ(BuildNumber(Bytes({0, 0, 1, 0x2C})), 300u);
  EXPECT_EQ(MacText(Bytes({0, 0, 0, 0, 0xAB, 0x10, 0, 1, 2, 0xF0})), QStringLiteral("AB-10-0-1-2-F0"));
}

TEST(UdpPing, SimulatedDriveAnswers) {
  PingRig rig;
  EXPECT_TRUE(rig.ping.PingDrive());
  // The simulated drive reports build 300: 100 or more is EtherNet/IP, 118 or more shows ".0".
  ASSERT_GE(rig.prompts.Texts().size(), 1);
  EXPECT_EQ(rig.prompts.Texts().first(),
            Message(QStringLiteral("0-C-2F-1-A0-FF"), QStringLiteral("Ethernet/IP"), QStringLiteral("300.0")));
  EXPECT_EQ(rig.prompts.Titles().first(), QStringLiteral("Ping Message"));
  EXPECT_EQ(rig.drive.ReceivedWith(99), QList<QByteArray>{Bytes({0, 99})});
  // The EtherNet/IP query follows whatever the answer.
  EXPECT_EQ(rig.drive.ReceivedWith(80).size(), 1);
  EXPECT_FALSE(rig.link->Replies().suppressConnectError);
}

TEST(UdpPing, SilentAddressAndShortAnswerCountAsNoResponse) {
  {
    PingRig rig;
    rig.drive.discoverReply = sim::UdpDrive::Reply::Short;  // 8 payload bytes
    EXPECT_FALSE(rig.ping.PingDrive());
    EXPECT_EQ(rig.prompts.Texts().first(), QStringLiteral("Ping: No response from drive."));
  }
  PingRig rig;
  rig.address = QStringLiteral("127.0.0.2");  // nothing listens there
  rig.ping.SetProbeWaitMs(1000);
  bool suppressedDuring = false;
  QTimer::singleShot(300, [&] { suppressedDuring = rig.link->Replies().suppressConnectError; });
  QElapsedTimer took;
  took.start();
  zq::test::TickWatch ticks;
  EXPECT_FALSE(rig.ping.PingDrive());
  EXPECT_GE(took.elapsed(), 1000);
  EXPECT_TRUE(ticks.KeptTicking()) << ticks.Report();
  EXPECT_TRUE(suppressedDuring);
  EXPECT_FALSE(rig.link->Replies().suppressConnectError);
  // Only the ping's own message: the refused datagram raised no "Cannot connect" notice.
  DelayMs(50);
  EXPECT_EQ(rig.prompts.Texts(), QStringList{QStringLiteral("Ping: No response from drive.")});
  EXPECT_TRUE(rig.drive.ReceivedWith(99).isEmpty());
}

TEST(UdpPing, RefusedOnSerialAndForAnInvalidAddress) {
  struct Case {
    bool serial;
    const char* address;
    QString message;
  };
  const Case cases[] = {
      {true, "127.0.0.1", QStringLiteral("Ping not available in serial interface mode.")},
      {false, "127.0.0.300", QStringLiteral("Invalid drive IP address")},
  };
  for (const Case& c : cases) {
    PingRig rig;
    rig.serial = c.serial;
    rig.address = QString::fromLatin1(c.address);
    EXPECT_FALSE(rig.ping.PingDrive());
    EXPECT_EQ(rig.prompts.Texts(), QStringList{c.message});
    DelayMs(30);
    EXPECT_TRUE(rig.drive.received.isEmpty());
  }
}

TEST(IcmpEcho, LoopbackAnswersWhileEventsFlow) {
  IcmpEchoReply reply;
  bool ranDuring = false;
  QTimer::singleShot(0, [&] { ranDuring = true; });
  const int status = IcmpPing(QStringLiteral("127.0.0.1"), reply);
  // Without root, ICMP sockets need net.ipv4.ping_group_range to include the
  // user's group; where the system allows neither socket there is nothing to test.
  if (status == -1 && ::geteuid() != 0)
    GTEST_SKIP() << IcmpUnavailableReason().toStdString();
  ASSERT_NE(status, -1) << IcmpUnavailableReason().toStdString();
  EXPECT_EQ(status, kIcmpSuccess);
  EXPECT_EQ(reply.status, kIcmpSuccess);
  EXPECT_EQ(reply.address, QHostAddress(QStringLiteral("127.0.0.1")));
  EXPECT_EQ(reply.data, QByteArray("hello"));
  EXPECT_TRUE(ranDuring);  // the wait let the event loop run
}

TEST(IcmpEcho, NoAddressSendsNothing) {
  for (const char* text : {"", "abc", "0.0.0.0", "255.255.255.255", "1.2.3.4.5"}) {
    IcmpEchoReply reply;
    reply.status = 1234;
    EXPECT_EQ(IcmpPing(QString::fromLatin1(text), reply), -1) << text;
    EXPECT_EQ(reply.status, 1234) << text;
  }
}
