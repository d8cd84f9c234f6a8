// Configuration names in the drive's flash slots: one Windows-1252 byte per
// character both ways, and a name without such bytes refused before sending.
#include <gtest/gtest.h>

#include "common/Wait.h"
#include "transfer_test_support.h"

using namespace zq;
using namespace zq::test;

namespace {

// Sends a name to a slot of the simulated drive and reads it back, then tries one that
// Windows-1252 cannot hold.
TEST(FlashSlotNames, NamesTravelInWindows1252) {
  TransferRig rig;
  rig.state.doc.Configs[5].ConfigName = "Caf\xC3\xA9 \xE2\x82\xAC" "5";  // "Café €5"
  ASSERT_EQ(rig.transfer.UDPdownloadFlashConfig(5), TransferOutcome::Done);
  const auto sent = rig.udp.drive.ReceivedWith(UdpOpWriteConfigSlot);
  ASSERT_EQ(sent.size(), 1);
  // Seven characters become seven bytes, é as E9 and € as 80, and 25 blanks fill the field to 32.
  EXPECT_EQ(sent[0].mid(228), QByteArray("Caf\xE9 \x80" "5") + QByteArray(25, ' '));

  // Overwritten so that the name found after the upload can only have come from the drive.
  rig.state.doc.Configs[5].ConfigName = "changed";
  ASSERT_EQ(rig.transfer.UDPuploadFlashConfig(5), TransferOutcome::Done);
  EXPECT_EQ(rig.state.doc.Configs[5].ConfigName, "Caf\xC3\xA9 \xE2\x82\xAC" "5");
}

TEST(FlashSlotNames, ANameWithoutWindows1252BytesIsRefusedBeforeSending) {
  TransferRig rig;
  rig.state.doc.Configs[6].ConfigName = "Arm \xCE\xA9";  // omega
  EXPECT_EQ(rig.transfer.UDPdownloadFlashConfig(6), TransferOutcome::Refused);
  // Gives a datagram sent by mistake time to arrive before the check that none did.
  DelayMs(30);
  EXPECT_TRUE(rig.udp.drive.received.isEmpty());
  ASSERT_EQ(rig.udp.prompts.Texts().size(), 1);
  EXPECT_EQ(rig.udp.prompts.Texts()[0],
            QString::fromUtf8("The config name holds the character \"\xCE\xA9\", which the Windows-1252 character set "
                              "does not hold."));
}

}  // namespace
