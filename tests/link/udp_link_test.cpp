/*
 * Checks the UDP link from the address text up to the windows its answers reach: parsing
 * addresses, summing images, binding a local port, framing what is sent, waiting for replies and
 * sorting incoming datagrams. Most tests run a link against a simulated drive on the loopback, and
 * either let real datagrams travel or hand bytes straight to HandleDatagram to fix their content
 * and sender. A link has to be bound by InitWSock before it can send. Prompts and fault notices
 * come from the event loop, so tests let it run before they look. The last test checks the
 * simulated drive itself, on whose bouncing other tests can build.
 */
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>
#include <QWidget>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/FormRegistry.h"
#include "common/SettingsStore.h"
#include "common/Wait.h"
#include "link/UdpFrame.h"
#include "udp_test_support.h"

using namespace zq;
using zq::test::Bytes;
using zq::test::UdpRig;

namespace {

// Waits until the drive has logged `n` datagrams.
bool DriveGot(sim::UdpDrive& d, int n) {
  // At least n is enough, so extra datagrams don't fail the wait. It gives up with false after
  // 1000 ms.
  return WaitUntil([&] { return d.received.size() >= n; }, 1000);
}

}  // namespace

TEST(ValidIP, AcceptsFourGroupsOfAtMost255) {
  struct Case {
    const char* text;
    bool valid;
    uint32_t address;
  };
  // The first group lands in the highest byte: 192, 168, 0, 20 are C0, A8, 00, 14, giving
  // 0xC0A80014. Leading zeros don't make a group octal, as 010 gives 0x0A, and the number of
  // digits isn't limited, just the value.
  const Case cases[] = {
      {"192.168.0.20", true, 0xC0A80014},
      {"010.001.000.020", true, 0x0A010014},
      {"0.0.0.0", true, 0},
      {"255.255.255.255", true, 0xFFFFFFFF},
      {"192.168..20", false, 0},
      {"192.168.0.", false, 0},
      {".168.0.1", false, 0},
      {"300.1.1.1", false, 0},
      {"192.168.0.256", false, 0},
      {"192.168.0.2a", false, 0},
      {"", false, 0},
      {" 192.168.0.1", false, 0},
      // Not an address of a drive, though a loose scan would pass them.
      {"192.168", false, 0},
      {"1.2.3.4.5", false, 0},
      {"192.168.0.0000000000001", true, 0xC0A80001},
  };
  for (const Case& c : cases) {
    uint32_t a = 0xDEADBEEF;
    EXPECT_EQ(ValidIP(QString::fromLatin1(c.text), &a), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(a, c.address) << c.text;
    }
  }
}

TEST(ImageSum, LastTwoBytesHoldTheSumHighFirst) {
  // An image is 161 bytes: 159 of data and two for the sum.
  QByteArray img(161, '\0');
  for (int i = 0; i < 159; ++i) img[i] = static_cast<char>(0xFF);
  PutImageSum(img);
  // 159 * 255 = 40545 = 0x9E61
  EXPECT_EQ(static_cast<uint8_t>(img[159]), 0x9E);
  EXPECT_EQ(static_cast<uint8_t>(img[160]), 0x61);
  EXPECT_TRUE(ImageSumOk(img));
  // Clearing one 0xFF lowers the data's sum by 255 to 40290, or 0x9D62, while the image still
  // carries 0x9E61.
  img[3] = 0;
  EXPECT_FALSE(ImageSumOk(img));
  // Two bytes are just the room for the sum, with no data ahead of it, so the result is 0 although
  // the bytes add up to 32.
  EXPECT_EQ(ByteSum(QByteArray(2, '\x10')), 0);
}

TEST(UdpBind, TakesTheNextFreePortOfTheRange) {
  AppState state;
  UdpConfig cfg = zq::test::LoopbackConfig(kDriveUdpPort);
  cfg.firstLocalPort = kFirstLocalUdpPort;
  cfg.lastLocalPort = kLastLocalUdpPort;
  // Both links share one port range, so the second has to step past the port the first holds.
  UdpLink first(state, cfg), second(state, cfg);
  first.SetSettingsProbe([] { return true; });
  second.SetSettingsProbe([] { return true; });
  ASSERT_TRUE(first.InitWSock());
  ASSERT_TRUE(second.InitWSock());
  EXPECT_GE(first.LocalPort(), kFirstLocalUdpPort);
  EXPECT_LE(second.LocalPort(), kLastLocalUdpPort);
  // Greater, not merely different: ports are tried from the low end of the range upwards.
  EXPECT_GT(second.LocalPort(), first.LocalPort());

  // A second call while bound keeps the port.
  const uint16_t port = first.LocalPort();
  EXPECT_TRUE(first.InitWSock());
  EXPECT_EQ(first.LocalPort(), port);

  // Closing frees it for the next one.
  first.Close();
  EXPECT_FALSE(first.IsBound());
  UdpLink third(state, cfg);
  third.SetSettingsProbe([] { return true; });
  ASSERT_TRUE(third.InitWSock());
  // The freed port can be had again, so the third link gets that one at the latest. A lower one is
  // accepted too, since another program may have let it go meanwhile.
  EXPECT_LE(third.LocalPort(), port);
}

TEST(UdpBind, FailsWhenEveryPortOfTheRangeIsTaken) {
  QUdpSocket a, b;
  // Port 0 lets the system pick a free port. The range is then narrowed to that one port, which
  // this socket keeps taken for the whole test.
  ASSERT_TRUE(a.bind(QHostAddress(QHostAddress::LocalHost), 0));
  const uint16_t p = a.localPort();
  AppState state;
  UdpConfig cfg = zq::test::LoopbackConfig(kDriveUdpPort);
  cfg.firstLocalPort = cfg.lastLocalPort = p;
  UdpLink link(state, cfg);
  link.SetSettingsProbe([] { return true; });
  EXPECT_FALSE(link.InitWSock());
  EXPECT_FALSE(link.IsBound());
  EXPECT_FALSE(link.SendOK(UdpFrame(UdpOpUploadImage)));
}

TEST(UdpBind, UnwritableSettingsStoreIsToldOnce) {
  AppState state;
  ScriptedPrompt prompts;
  UdpLink link(state, zq::test::LoopbackConfig(kDriveUdpPort));
  // No folder can be made under /proc, whatever the user's rights, so writing this store fails
  // even for root.
  SettingsStore store(QStringLiteral("/proc/zq-no-such-folder/settings.ini"));
  int notWritable = 0;
  QObject::connect(&link, &UdpLink::settingsNotWritable, [&] { ++notWritable; });
  link.SetSettingsProbe([&] { return TestRegistryAccess(store); });
  // An unwritable store costs the IP history but not the connection: binding still succeeds, with
  // one signal and one prompt.
  EXPECT_TRUE(link.InitWSock());
  EXPECT_EQ(notWritable, 1);
  ASSERT_EQ(prompts.Texts().size(), 1);
  EXPECT_EQ(prompts.Texts()[0],
            "DI Zavodizuzaze does not have write permission to the system registry, IP history can not "
            "be saved. Contact your system administrator for write access.");
  EXPECT_EQ(prompts.Titles()[0], "Information");
}

// Bound to every address, the link names the PC's address towards the drive:
// the loopback's for a drive on this PC, an interface's for one elsewhere
// (found without sending anything), never the "any" address.
TEST(UdpBind, LocalAddressIsTheOneTowardsTheDrive) {
  AppState state;
  UdpConfig c = zq::test::LoopbackConfig(7775);
  c.bindAddress = QHostAddress(QHostAddress::AnyIPv4);
  UdpLink link(state, c);
  QString address;
  // Captured by reference, so each assignment to address below changes the drive the bound link
  // looks towards.
  link.SetAddressSource([&address] { return address; });
  link.SetSettingsProbe([] { return true; });
  ASSERT_TRUE(link.InitWSock());

  address = QStringLiteral("127.0.0.1");
  EXPECT_EQ(link.LocalAddressText(), QStringLiteral("127.0.0.1"));

  // On a machine with nothing but the loopback, the loopback is the sole answer possible, so the
  // stricter check below is made just when another IPv4 interface is up.
  bool elsewhere = false;  // an interface other than the loopback is up
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
    for (const QNetworkAddressEntry& e : i.addressEntries())
      elsewhere = elsewhere || ((i.flags() & QNetworkInterface::IsUp) && !e.ip().isLoopback() &&
                                e.ip().protocol() == QAbstractSocket::IPv4Protocol);
  const QList<QHostAddress> mine = QNetworkInterface::allAddresses();
  for (const QString& drive : {QStringLiteral("198.51.100.1"), QString()}) {
    SCOPED_TRACE(drive.toStdString());
    address = drive;
    const QHostAddress shown(link.LocalAddressText());
    EXPECT_TRUE(mine.contains(shown)) << shown.toString().toStdString();
    EXPECT_NE(shown, QHostAddress(QHostAddress::AnyIPv4));
    if (elsewhere) {
      EXPECT_FALSE(shown.isLoopback()) << shown.toString().toStdString();
    }
  }

  // Bound to one address, that one.
  UdpConfig one = zq::test::LoopbackConfig(7775);
  // The bind address wins here even though the drive's address lies outside the loopback.
  UdpLink loopOnly(state, one);
  loopOnly.SetAddressSource([] { return QStringLiteral("198.51.100.1"); });
  loopOnly.SetSettingsProbe([] { return true; });
  ASSERT_TRUE(loopOnly.InitWSock());
  EXPECT_EQ(loopOnly.LocalAddressText(), QStringLiteral("127.0.0.1"));
}

TEST(UdpSend, FramesGoToTheDriveAsGiven) {
  UdpRig rig;
  // Each frame starts with a zero byte and the opcode: 7 for text, 8 for a binary command, 25 for
  // reading a slot. The payload follows.
  rig.link->SendKWL(QStringLiteral("SK\r"));
  rig.link->SendACLpacket('z', 0, QByteArray("zzn"));
  // The first data byte gives way to the letter and the second argument, so {'y', 0x90} with 4
  // travels as 'y', 4, 0x90.
  rig.link->SendACLpacket('y', 4, Bytes({'y', 0x90}));
  EXPECT_TRUE(rig.link->SendOK(UdpFrame(UdpOpReadConfigSlot, Bytes({3}))));
  ASSERT_TRUE(DriveGot(rig.drive, 4));
  EXPECT_EQ(rig.drive.received[0], Bytes({0, 7, 'S', 'K', 13}));
  // Only the letter travels of "zzn"; element 0 of the data is the letter.
  EXPECT_EQ(rig.drive.received[1], Bytes({0, 8, 'z', 0, 'z', 'n'}));
  EXPECT_EQ(rig.drive.received[2], Bytes({0, 8, 'y', 4, 0x90}));
  EXPECT_EQ(rig.drive.received[3], Bytes({0, 25, 3}));
}

TEST(UdpSend, InvalidAddressSendsNothing) {
  UdpRig rig;
  rig.address = QStringLiteral("192.168.0.300");
  EXPECT_FALSE(rig.link->SendOK(UdpFrame(UdpOpUploadImage)));
  rig.link->SendKWL(QStringLiteral("SK\r"));
  EXPECT_TRUE(rig.link->ACLcommand(QByteArray("C"), 2).isEmpty());
  // Sending returns before a datagram would arrive, so the drive gets time to log one before its
  // log is found empty.
  DelayMs(50);
  EXPECT_TRUE(rig.drive.received.isEmpty());
}

TEST(UdpExchange, BinaryCommandCollectsItsReplyBytes) {
  UdpRig rig(1000);
  rig.drive.firmwareCode = 7;
  rig.drive.modelNumber = 49;
  // The second argument is the number of reply bytes wanted: two here, the firmware code and the
  // model number.
  EXPECT_EQ(rig.link->ACLcommand(QByteArray("C"), 2), Bytes({7, 49}));
  rig.drive.yValues[0x90] = 13;
  // A 'y' value comes back as four hexadecimal digits in text, so 13 reads "000D".
  EXPECT_EQ(rig.link->ACLcommand(Bytes({'y', 0x90}), 4), QByteArray("000D"));
  // Count 0 returns right after sending, long before the wait would end.
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(rig.link->ACLcommand(QByteArray("o"), 0).isEmpty());
  EXPECT_LT(t.elapsed(), 500);
  // No answer: nothing after the wait.
  t.restart();
  EXPECT_TRUE(rig.link->ACLcommand(Bytes({'y', 0x77}), 4).isEmpty());
  // The full wait is 1000 ms; the 5 ms below it allow for a timer that ends slightly early.
  EXPECT_GE(t.elapsed(), 995);
}

TEST(UdpExchange, TooShortBinaryReplyGivesNothing) {
  UdpRig rig;
  // A 3-byte answer where 4 are expected.
  QTimer::singleShot(20, [&] {
    rig.link->HandleDatagram(Bytes({0, 8, '0', '0', '1'}), QHostAddress(QHostAddress::LocalHost),
                             rig.drive.Port());
  });
  // With no value for 0x80 the simulated drive stays silent, so the short answer from the timer is
  // the one reply. It arrives while ACLcommand waits, which works because that wait runs the event
  // loop.
  rig.drive.yValues.remove(0x80);
  EXPECT_TRUE(rig.link->ACLcommand(Bytes({'y', 0x80}), 4).isEmpty());
}

TEST(UdpExchange, EtherNetIpQueries) {
  struct Case {
    QByteArray reply;
    bool eip;
  };
  // Blanks around the answer don't matter, but its case does: "  IP  " counts and "ip" doesn't.
  const Case cases[] = {{"EIP", true}, {"  IP  ", true}, {"ip", false}, {"MODBUS", false}, {"", false}};
  for (const Case& c : cases) {
    UdpRig rig(500);
    rig.drive.eipText = c.reply;
    EXPECT_EQ(rig.link->QueryEIP(), c.eip) << c.reply.constData();
  }
  UdpRig rig(500);
  // With the Ethernet test saying no, QueryEIP answers false without asking the drive, as the
  // empty log below shows.
  rig.link->SetEthernetTest([] { return false; });
  EXPECT_FALSE(rig.link->QueryEIP());
  DelayMs(30);
  EXPECT_TRUE(rig.drive.received.isEmpty());

  // The state poll still goes out although the Ethernet test says no. State 0 means not connected,
  // while 3 and silence both count as connected.
  rig.drive.eipState = 0;
  EXPECT_FALSE(rig.link->QueryEIPState());
  rig.drive.eipState = 3;
  EXPECT_TRUE(rig.link->QueryEIPState());
  rig.drive.eipState = -1;  // silent: taken as still connected
  EXPECT_TRUE(rig.link->QueryEIPState());
}

// The dispatcher's stores, one datagram at a time from the drive.
TEST(UdpDispatch, StoresEachOpcodeWhereItsSenderLooks) {
  UdpRig rig;
  auto feed = [&](const QByteArray& d) {
    rig.link->HandleDatagram(d, QHostAddress(QHostAddress::LocalHost), rig.drive.Port());
  };
  UdpReplies& r = rig.link->Replies();

  // The bytes are written in hexadecimal with the second one first, so 0x12, 0x34 become "3412".
  feed(Bytes({0, 0, 0x12, 0x34}));
  EXPECT_EQ(r.udpText, "3412");
  feed(Bytes({0, 5, 6}));
  EXPECT_EQ(r.acks[5], "6");
  feed(Bytes({0, 5, 21}));
  EXPECT_EQ(r.acks[5], "21");
  // Acknowledgements are not stored alike: opcode 5 keeps the byte as decimal text, "6", while 24
  // keeps it as the character with code 6. Code that compares them has to use the matching form.
  feed(Bytes({0, 24, 6}));
  EXPECT_EQ(r.acks[24], QString(QChar(6)));
  feed(Bytes({0, 26}));
  EXPECT_EQ(r.acks[26], "?");
  feed(Bytes({0, 6}));
  EXPECT_EQ(r.uploadCount, 0);
  feed(Bytes({0, 8, 1, 2, 3}));
  EXPECT_EQ(r.binaryReply, Bytes({1, 2, 3}));
  feed(Bytes({0, 8}));  // without payload: kept
  EXPECT_EQ(r.binaryReply, Bytes({1, 2, 3}));
  // The byte is read as unsigned; as a signed char, 200 would come out as -56.
  feed(Bytes({0, 10, 200}));
  EXPECT_EQ(r.mainEEdata, "200");
  feed(Bytes({0, 12, 17}));
  EXPECT_EQ(r.idxData, "17");
  feed(Bytes({0, 80, 'I'}));
  EXPECT_EQ(r.eipReply, "");
  feed(Bytes({0, 80, 'I', 'P'}));
  EXPECT_EQ(r.eipReply, "IP");
  // Without a payload the state stays -1, unknown, and is not mistaken for 0, which means not
  // connected.
  feed(Bytes({0, 81}));
  EXPECT_EQ(r.eipState, -1);
  feed(Bytes({0, 81, 0}));
  EXPECT_EQ(r.eipState, 0);

  // The payload is 4 + 223 + 32 = 259 bytes. Its first four are not stored; the other 255 go in
  // behind one zero byte, which makes 256 and leaves the name in the last 32.
  QByteArray slot = Bytes({0, 25, 4, 0, 0, 161}) + QByteArray(223, 'x') + QByteArray("Cell 4").leftJustified(32, ' ');
  feed(slot);
  EXPECT_EQ(r.slotCount, 256);
  EXPECT_EQ(r.slotBytes.size(), 256);
  EXPECT_EQ(r.slotBytes.right(32), QByteArray("Cell 4").leftJustified(32, ' '));
}

TEST(UdpDispatch, StrayDatagramsLeaveTheUploadedImage) {
  UdpRig rig;
  auto feed = [&](const QByteArray& d) {
    rig.link->HandleDatagram(d, QHostAddress(QHostAddress::LocalHost), rig.drive.Port());
  };
  const QByteArray img = sim::UdpDrive::CountingImage();
  feed(UdpFrame(UdpOpUploadImage, img));
  // These are too short, carry an unlisted opcode, or have a high byte that isn't zero. None may
  // touch an image already received.
  for (const QByteArray& stray : {Bytes({0, 0, 1}), Bytes({0, 100}), Bytes({1, 0}), Bytes({0})})
    feed(stray);
  EXPECT_EQ(rig.link->Replies().uploadImage, img);
  EXPECT_EQ(rig.link->Replies().uploadCount, 161);
}

TEST(UdpDispatch, TakesDatagramsOnlyFromTheDriveInUse) {
  UdpRig rig;
  UdpReplies& r = rig.link->Replies();
  const QHostAddress drive(QHostAddress::LocalHost);
  struct Case {
    const char* what;
    QHostAddress from;
    uint16_t port;
    bool taken;
  };
  const Case cases[] = {
      {"drive", drive, rig.drive.Port(), true},
      {"other port", drive, static_cast<uint16_t>(rig.drive.Port() + 1), false},
      {"other host", QHostAddress(QStringLiteral("127.0.0.2")), rig.drive.Port(), false},
  };
  for (const Case& c : cases) {
    // Emptied for each case, or the acknowledgement taken from the drive would make the refused
    // senders look accepted.
    r.acks.clear();
    rig.link->HandleDatagram(Bytes({0, 5, 6}), c.from, c.port);
    EXPECT_EQ(r.acks.count(5) > 0, c.taken) << c.what;
  }

  // Discovery replies come from the probed host as well.
  const QHostAddress probed(QStringLiteral("127.0.0.9"));
  rig.link->HandleDatagram(Bytes({0, 99, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), probed, rig.drive.Port());
  EXPECT_TRUE(r.infoBytes.isEmpty());
  // The same datagram was dropped just before; naming the probed host is what lets it in. Of its
  // 12 bytes two are the header, which leaves 10.
  rig.link->SetProbeTarget(probed);
  rig.link->HandleDatagram(Bytes({0, 99, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), probed, rig.drive.Port());
  EXPECT_EQ(r.infoBytes.size(), 10);
  EXPECT_EQ(r.infoSender, probed);
  // ... but nothing else from it.
  rig.link->HandleDatagram(Bytes({0, 5, 21}), probed, rig.drive.Port());
  EXPECT_NE(r.acks[5], "21");

  // End to end: a datagram from another port of this PC is dropped.
  rig.drive.SendToPeer(Bytes({0, 5, 6}));  // teaches the drive our port
  rig.link->SendOK(UdpFrame(UdpOpEipState));
  ASSERT_TRUE(DriveGot(rig.drive, 1));
  // Reading acks[5] above adds an empty entry when there is none, so the map is emptied before
  // entries are counted.
  r.acks.clear();
  rig.drive.SendForeign(Bytes({0, 5, 21}));
  DelayMs(50);
  EXPECT_EQ(r.acks.count(5), 0u);
  // The same kind of datagram from the drive's own port gets through, so the one before was
  // dropped for its sender and not because the link had stopped receiving.
  rig.drive.SendToPeer(Bytes({0, 5, 6}));
  EXPECT_TRUE(WaitUntil([&] { return r.acks[5] == "6"; }, 1000));
}

namespace {
// It is a widget so that it can be registered and made active, and a CharSink so that the link can
// pass it bytes one by one.
class SinkForm : public QWidget, public CharSink {
 public:
  QByteArray got;
  void ProcessChar(uint8_t c) override { got.append(static_cast<char>(c)); }
};
}  // namespace

TEST(UdpDispatch, TextRepliesGoToTheActiveListedWindow) {
  UdpRig rig;
  SinkForm terminal, other;
  FormRegistry::instance().Register(&terminal, QStringLiteral("KWLterm"));
  FormRegistry::instance().Register(&other, QStringLiteral("MainForm"));
  terminal.show();
  FormRegistry::instance().SetActive(&terminal);
  auto feed = [&](const QByteArray& d) {
    rig.link->HandleDatagram(d, QHostAddress(QHostAddress::LocalHost), rig.drive.Port());
  };
  // All seven payload bytes arrive unchanged, including 255 and the final 0, which doesn't end the
  // text.
  feed(Bytes({0, 7, 'H', 'G', '=', '1', 13, 255, 0}));
  EXPECT_EQ(terminal.got, Bytes({'H', 'G', '=', '1', 13, 255, 0}));

  other.show();
  FormRegistry::instance().SetActive(&other);
  feed(Bytes({0, 7, 'X'}));
  // The active window isn't one that takes text, so the 'X' is dropped and doesn't fall back to
  // the terminal.
  EXPECT_EQ(terminal.got.size(), 7);
  EXPECT_TRUE(other.got.isEmpty());
  // The registry outlives this test while both forms are locals, so they are taken out before they
  // are destroyed.
  FormRegistry::instance().Unregister(&terminal);
  FormRegistry::instance().Unregister(&other);
}

TEST(UdpDispatch, FaultNoticeRaisesTheFaultWindowOutsideTheHandler) {
  struct Case {
    bool ethernet;
    bool clearing;
    QByteArray datagram;
    int expected;  // -1: not raised
  };
  // The first case raises the fault; each other one changes a single thing: a fault being cleared,
  // Ethernet not in use, a different first byte, or a datagram one byte short.
  const Case cases[] = {
      {true, false, Bytes({0, 33, 252, 1, 24}), 152},
      {true, true, Bytes({0, 33, 252, 1, 24}), -1},
      {false, false, Bytes({0, 33, 252, 1, 24}), -1},
      {true, false, Bytes({0, 33, 251, 1, 24}), -1},
      {true, false, Bytes({0, 33, 252, 1}), -1},
  };
  for (const Case& c : cases) {
    UdpRig rig;
    int raised = -1;
    bool inHandler = true;
    rig.link->SetFaultHandler([&](int code) { raised = code; });
    rig.link->SetEthernetTest([&] { return c.ethernet; });
    rig.state.guards.ClearingFault = c.clearing;
    rig.link->HandleDatagram(c.datagram, QHostAddress(QHostAddress::LocalHost), rig.drive.Port());
    // Looked at before the event loop runs again: a code set by now would have come from within
    // HandleDatagram. The delay below then lets the postponed call happen.
    inHandler = raised != -1;
    EXPECT_FALSE(inHandler) << "raised inside the receive handler";
    DelayMs(20);
    EXPECT_EQ(raised, c.expected);
  }
}

TEST(UdpDispatch, UnreachableDriveIsToldOnceUntilCleared) {
  UdpRig rig;
  rig.link->HandleUnreachable();
  rig.link->HandleUnreachable();
  DelayMs(20);
  EXPECT_EQ(rig.prompts.Texts().size(), 1);
  // The first message sets this flag, which silences later ones; resetting it allows exactly one
  // more.
  rig.link->Replies().suppressConnectError = false;
  rig.link->HandleUnreachable();
  DelayMs(20);
  ASSERT_EQ(rig.prompts.Texts().size(), 2);
  EXPECT_TRUE(rig.prompts.Texts()[1].startsWith("Cannot connect to drive. Make sure the IP address"));
}

// The simulated drive's pulled plug: datagrams bounce, yet no other socket on
// the machine can take its port meanwhile (parallel tests bind many), so the
// drive always comes back where the program sends.
TEST(SimulatedUdpDrive, UnpluggedItBouncesAndKeepsItsPortUntilReplugged) {
  sim::UdpDrive drive{0};
  const uint16_t port = drive.Port();
  ASSERT_NE(port, 0);
  drive.Unplug();
  EXPECT_FALSE(drive.IsListening());

  QUdpSocket other;
  // The bind must fail: the unplugged drive doesn't listen, yet it still holds its port.
  EXPECT_FALSE(other.bind(QHostAddress(QHostAddress::LocalHost), port, QAbstractSocket::DontShareAddress));

  // A connected sender is told of the bounce (the kernel queues the error).
  {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Connecting a UDP socket sends nothing, but it lets the kernel tie the bounce to this socket
    // and report it.
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    ASSERT_EQ(::send(fd, "\x00\x07SC\r", 5, 0), 5);
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, 3000);
    char c;
    // The queued error is returned at once as ECONNREFUSED. Had no bounce come, MSG_DONTWAIT would
    // give EAGAIN instead of blocking the test, and the next check would fail.
    EXPECT_EQ(::recv(fd, &c, 1, MSG_DONTWAIT), -1);
    EXPECT_EQ(errno, ECONNREFUSED);
    ::close(fd);
  }
  DelayMs(50);
  EXPECT_TRUE(drive.received.isEmpty());

  QUdpSocket sender;
  ASSERT_TRUE(sender.bind(QHostAddress(QHostAddress::LocalHost), 0));

  ASSERT_TRUE(drive.Replug());
  EXPECT_TRUE(drive.IsListening());
  EXPECT_EQ(drive.Port(), port);
  // The length is given because the frame starts with a zero byte, which would end it as a C
  // string.
  sender.writeDatagram(QByteArray("\x00\x07SC\r", 5), QHostAddress(QHostAddress::LocalHost), port);
  EXPECT_TRUE(DriveGot(drive, 1));
}
