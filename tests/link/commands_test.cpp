// Every command the program sends, checked byte for byte in the simulated
// drive's log, and the send rules over both interfaces.
#include <gtest/gtest.h>

#include <functional>

#include "link/CommandSet.h"
#include "serial_test_support.h"

using namespace zq;
using namespace zq::test;

namespace {

// The link and the simulated drive get the same confirmation code, so the commands that carry one
// are accepted and show it as 0815 at their end. If the pseudo-terminal cannot be opened, the
// fatal check in SetUp keeps the test body from running.
class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Ready()) << "no pseudo-terminal";
    rig.link->SetConfirmCode("0815");
    rig.drive.id.confirmCode = "0815";
  }
  SerialRig rig;
};

// One row pairs a way of sending with the exact bytes it must put on the line.
struct CommandCase {
  const char* name;
  std::function<void(DriveLink&)> send;
  QByteArray wire;
};

TEST_F(Commands, EachCommandGoesOutExactly) {
  QByteArray image(161, '\0');
  // The cast wraps at 256, so byte 37 is 259 - 256 = 3. As 7 and 256 share no factor, all 161
  // bytes differ, and a lost, doubled or swapped byte shows up in the comparison.
  for (int i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7);
  const CommandCase table[] = {
      {"identify", [](DriveLink& l) { l.SendACL(cmd::Identify); }, "C"},
      {"start", [](DriveLink& l) { l.SendACL(cmd::Start); }, "S"},
      {"download", [&](DriveLink& l) {
         l.WriteByte('d');
         for (char b : image) l.WriteByte(static_cast<uint8_t>(b));
       }, "d" + image},
      {"upload", [](DriveLink& l) { l.SendACL(cmd::Upload); }, "u"},
      {"status", [](DriveLink& l) { l.Write2Bytes('y', 0x80); }, "y\x80"},
      {"revision", [](DriveLink& l) { l.Write2Bytes('y', 0x8E); }, "y\x8E"},
      {"sub-model", [](DriveLink& l) { l.Write2Bytes('y', 0x90); }, "y\x90"},
      {"protocol word", [](DriveLink& l) { l.Write2Bytes('y', 0x92); }, "y\x92"},
      {"address KOB11", [](DriveLink& l) { l.Write2Bytes('y', 0x31); }, "y\x31"},
      {"address", [](DriveLink& l) { l.Write2Bytes('y', 0x39); }, "y\x39"},
      {"hall pattern", [](DriveLink& l) { l.Write2Bytes('y', 0x8F); }, "y\x8F"},
      {"phase A", [](DriveLink& l) { l.Write2Bytes('y', 0x93); }, "y\x93"},
      {"phase C", [](DriveLink& l) { l.Write2Bytes('y', 0x94); }, "y\x94"},
      {"alarm history", [](DriveLink& l) { l.SendACL(cmd::AlarmHistory); }, "a"},
      {"clear history", [](DriveLink& l) { l.SendACL(cmd::ClearAlarmHistory); }, "o"},
      {"clear fault", [](DriveLink& l) { l.SendACL(cmd::ClearFault); }, "z"},
      {"after clear", [](DriveLink& l) { l.SendACL(cmd::AfterFaultClear); }, "n"},
      {"clear from window", [](DriveLink& l) { l.SendACL(cmd::ClearFaultFromWindow); }, "zzn"},
      {"factory reset", [](DriveLink& l) { l.SendFactoryReset(); }, "i0815"},
      {"auto offset", [](DriveLink& l) { l.SendAutoOffset(); }, "OO0815"},
      {"engineering test", [](DriveLink& l) { l.SendEngineeringTest(); }, "B0815"},
      {"CANopen closing", [](DriveLink& l) { l.SendACL(cmd::CanOpenClosing); }, "b"},
      {"port opened", [](DriveLink& l) { l.SendACL(cmd::PortOpened); }, "0"},
      {"power-up answer", [](DriveLink& l) { l.SendACL(cmd::PowerUpAnswer); }, "00"},
      {"host mode", [](DriveLink& l) { l.SendACL(cmd::HostModeNoCr); }, "HM"},
      {"binary mode", [](DriveLink& l) { l.EnterBinaryMode(); }, "QT\rHM\r"},
  };
  for (const CommandCase& c : table) {
    rig.drive.ClearLog();
    // Set again for each row, so that no row depends on the mode the one before it left the drive
    // in.
    rig.drive.binaryMode = true;
    c.send(*rig.link);
    EXPECT_TRUE(rig.DriveGot(c.wire.size())) << c.name;
    // DriveGot returns once enough bytes are there. This extra pause lets surplus bytes arrive
    // too, so the comparison catches a command that is too long as well as one that is too short.
    rig.Settle(20);
    // Compared as hex text, so a mismatch in unprintable bytes can be read in the test output.
    EXPECT_EQ(rig.drive.Received().toHex(' ').toStdString(), c.wire.toHex(' ').toStdString()) << c.name;
  }
  // The log is cleared for each row, but the drive's last download and its counters outlast that,
  // so they are checked once after the whole table. They show that the drive also understood the
  // bytes: one image, one reset and no refused code.
  EXPECT_EQ(rig.drive.LastDownload(), image);
  EXPECT_EQ(rig.drive.FactoryResets(), 1);
  EXPECT_EQ(rig.drive.BadCodes(), 0);
}

// HR, QT and HM go out without the address character. HR stays exempt with one character before
// it, as in xHR, but not with two: xxHR gets the prefix.
TEST_F(Commands, AddressCharacterGoesBeforeTextCommandsOnly) {
  rig.state.AddressPrefix = "!";
  const struct { const char* text; const char* wire; } table[] = {
      {"VE.25\r", "!VE.25\r"}, {"HR\r", "HR\r"}, {"QT\r", "QT\r"}, {"HM\r", "HM\r"},
      {"xHR\r", "xHR\r"}, {"xxHR\r", "!xxHR\r"}};
  for (const auto& t : table) {
    rig.drive.ClearLog();
    rig.link->SendKWL(t.text);
    // The length of the expected wire text is used, as it is one longer than the sent text where
    // the prefix is added.
    ASSERT_TRUE(rig.DriveGot(static_cast<int>(strlen(t.wire)))) << t.text;
    rig.Settle(10);
    EXPECT_EQ(rig.drive.Received(), QByteArray(t.wire)) << t.text;
  }
  // Binary commands never carry it.
  rig.drive.ClearLog();
  rig.link->SendACL("C");
  ASSERT_TRUE(rig.DriveGot(1));
  rig.Settle(10);
  // A prefix would come first, so the first byte is enough to tell.
  EXPECT_EQ(rig.drive.Received().left(1), QByteArray("C"));

  // With an empty prefix the text goes out unchanged, all six bytes of it.
  rig.state.AddressPrefix.clear();
  rig.drive.ClearLog();
  rig.link->SendKWL("VE.25\r");
  ASSERT_TRUE(rig.DriveGot(6));
  EXPECT_EQ(rig.drive.Received(), QByteArray("VE.25\r"));
}

// Text, binary, two-byte and single-byte sends are each tried on the closed port. They must drop
// their bytes quietly, without a prompt to the user.
TEST_F(Commands, ClosedPortSendsNothing) {
  rig.link->CommList_Click(0);
  // Cleared after the port is closed, so anything sent while closing is not counted against the
  // calls below.
  rig.drive.ClearLog();
  rig.link->SendKWL("VE.25\r");
  rig.link->SendACL("C");
  rig.link->Write2Bytes('y', 0x90);
  rig.link->WriteByte(1);
  rig.Settle(50);
  EXPECT_TRUE(rig.drive.Received().isEmpty());
  EXPECT_TRUE(rig.prompts.Texts().isEmpty());
}

// Records what the link hands to the UDP side.
struct RecordingUdp : EthernetTransport {
  // Each call stays a separate entry here, so the test sees how many calls were made. The
  // single-character packets are joined into one array instead, in the order they were sent.
  QList<QByteArray> kwl, whole;
  QByteArray packets;
  void UDPSendKWL(const QByteArray& text) override { kwl << text; }
  void UDPSendACLpacket(uint8_t c) override { packets.append(static_cast<char>(c)); }
  // Both whole-command calls land in the same list, so the test does not depend on which of the
  // two the link picks. The reply buffer is left untouched.
  void UDP_ACLcommand(const QByteArray& bytes, int, ReplyBytes&) override { whole << bytes; }
  void UDP_ACLcommandBuf(const QByteArray& bytes, int, ReplyBytes&) override { whole << bytes; }
  bool QueryEIP() override { return false; }
};

// From "zzn" just the first z travels and from "C" the C, which gives "zC". The reset needs its
// code beside it, so it goes as one piece.
TEST_F(Commands, OverEthernetOnlyTheFirstCharacterTravelsButTheResetGoesWhole) {
  RecordingUdp udp;
  rig.link->SetEthernet(&udp);
  // The transport alone is not enough: the interface option has to be on as well for the link to
  // use it.
  rig.view.ethernet = true;
  rig.state.AddressPrefix = "!";
  EXPECT_TRUE(rig.link->IsEthernet());

  rig.link->SendACL("zzn");
  rig.link->SendACL("C");
  rig.link->SendFactoryReset();
  rig.link->SendKWL("VE.25\r");

  EXPECT_EQ(udp.packets, QByteArray("zC"));
  EXPECT_EQ(udp.whole, QList<QByteArray>{"i0815"});
  // The address prefix is set, yet the text reaches the UDP side without it: the prefix belongs to
  // the serial line.
  EXPECT_EQ(udp.kwl, QList<QByteArray>{"VE.25\r"});
  rig.Settle(30);
  EXPECT_TRUE(rig.drive.Received().isEmpty());  // nothing on the serial line
}

}  // namespace
