// Answers of each kind that come after their request gave up: while the link
// still drains the answer it is dropped, stored nowhere and counted as no
// arrival; once the drain's hold is over, it is an answer like any other,
// taken into the store of its own kind and no other.
#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/Wait.h"
#include "link/UdpFrame.h"
#include "udp_test_support.h"

namespace udp_late_store_test {
using namespace zq;
using zq::test::Bytes;
using zq::test::UdpRig;

namespace {

// Every store of the dispatcher, as text, and the count of arrivals of every kind.
QString Stores(const UdpReplies& r) {
  QString acks;
  for (const auto& [opcode, text] : r.acks) acks += QStringLiteral("%1=%2 ").arg(opcode).arg(text);
  return QStringList{QString::fromLatin1(r.uploadImage.toHex()), QString::number(r.uploadCount),
                     QString::fromLatin1(r.slotBytes.toHex()), QString::number(r.slotCount), acks,
                     QString::fromLatin1(r.binaryReply.toHex()), QString::fromLatin1(r.ipTable.toHex()),
                     QString::fromLatin1(r.infoBytes.toHex()), r.infoSender.toString(), r.eipReply,
                     QString::number(r.eipState), r.udpText, r.udpAckNak, r.mainEEdata, r.idxData}
      .join(QStringLiteral(" | "));
}

std::vector<int> ArrivalsOfEveryKind(const UdpLink& link) {
  std::vector<int> n;
  for (int op = 0; op < 100; ++op) n.push_back(link.Arrivals(op));
  return n;
}

struct StoreCase {
  const char* name;
  int opcode;
  QByteArray datagram;
  // The store of its kind, as text, and what it holds once the answer came.
  std::function<QString(const UdpReplies&)> store;
  QString stored;
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

const QByteArray kPayload = Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});

QString Hex(const QByteArray& b) { return QString::fromLatin1(b.toHex()); }

std::vector<StoreCase> Cases() {
  const QString payload = Hex(kPayload);
  return {
      {"IpTable", UdpOpReadIpTable, UdpFrame(UdpOpReadIpTable, kPayload),
       [](const UdpReplies& r) { return Hex(r.ipTable); }, payload},
      {"Discovery", UdpOpDiscover, UdpFrame(UdpOpDiscover, kPayload),
       [](const UdpReplies& r) { return Hex(r.infoBytes) + QStringLiteral(" from ") + r.infoSender.toString(); },
       payload + QStringLiteral(" from 127.0.0.1")},
      {"Presence", UdpOpEipQuery, UdpFrame(UdpOpEipQuery, QByteArray("EIP")),
       [](const UdpReplies& r) { return r.eipReply; }, QStringLiteral("EIP")},
      {"State", UdpOpEipState, UdpFrame(UdpOpEipState, Bytes({0})),
       [](const UdpReplies& r) { return QString::number(r.eipState); }, QStringLiteral("0")},
      {"BinaryReply", UdpOpBinaryCommand, UdpFrame(UdpOpBinaryCommand, kPayload),
       [](const UdpReplies& r) { return Hex(r.binaryReply); }, payload},
      {"SlotRead", UdpOpReadConfigSlot, UdpFrame(UdpOpReadConfigSlot, kPayload),
       [](const UdpReplies& r) { return QString::number(r.slotCount) + QLatin1Char(' ') + Hex(r.slotBytes); },
       QStringLiteral("9 00") + Hex(kPayload.mid(4))},
      {"Image", UdpOpUploadImage, UdpFrame(UdpOpUploadImage, kPayload),
       [](const UdpReplies& r) { return QString::number(r.uploadCount) + QLatin1Char(' ') + Hex(r.uploadImage); },
       QStringLiteral("12 ") + payload},
      {"SlotWriteAck", UdpOpWriteConfigSlot, UdpFrame(UdpOpWriteConfigSlot, Bytes({6})),
       [](const UdpReplies& r) {
         const auto it = r.acks.find(UdpOpWriteConfigSlot);
         return it == r.acks.end() ? QString() : Hex(it->second.toLatin1());
       },
       QStringLiteral("06")},
  };
}

class LateStore : public ::testing::TestWithParam<StoreCase> {
 protected:
  void FromTheDrive(const QByteArray& datagram) {
    rig.link->HandleDatagram(datagram, QHostAddress(QHostAddress::LocalHost), rig.drive.Port());
  }
  UdpRig rig;
};

// The answer comes while the link drains it: it changes no store and counts
// as no arrival, of its kind or another.
TEST_P(LateStore, WhileDrainedItIsStoredNowhereAndCountsNot) {
  const StoreCase& c = GetParam();
  rig.link->DrainReply(c.opcode, 2000);
  const QString stores = Stores(rig.link->Replies());
  const std::vector<int> arrivals = ArrivalsOfEveryKind(*rig.link);
  FromTheDrive(c.datagram);
  EXPECT_EQ(Stores(rig.link->Replies()).toStdString(), stores.toStdString());
  EXPECT_EQ(ArrivalsOfEveryKind(*rig.link), arrivals);
}

// The answer comes after the drain's hold: it goes to its own store, and
// counts as one arrival of its kind only.
TEST_P(LateStore, AfterTheDrainsHoldItGoesToItsOwnStoreOnly) {
  const StoreCase& c = GetParam();
  rig.link->SetDrainHoldMs(50);
  rig.link->DrainReply(c.opcode, 0);
  ASSERT_TRUE(WaitUntil([&] { return !rig.link->Draining(); }, 3000));
  std::vector<int> arrivals = ArrivalsOfEveryKind(*rig.link);
  const UdpReplies before = rig.link->Replies();
  FromTheDrive(c.datagram);
  ++arrivals[static_cast<size_t>(c.opcode)];
  EXPECT_EQ(ArrivalsOfEveryKind(*rig.link), arrivals);
  EXPECT_EQ(c.store(rig.link->Replies()).toStdString(), c.stored.toStdString());
  // No other kind's store took it.
  for (const StoreCase& other : Cases()) {
    if (other.opcode != c.opcode) {
      EXPECT_EQ(other.store(rig.link->Replies()).toStdString(), other.store(before).toStdString())
          << "the store of " << other.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(UdpAnswers, LateStore, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The drive's EtherNet/IP state poll left unanswered: its answer, when it
// comes late, is no later poll's. It is dropped (the state stays unknown,
// no arrival counted), and the next poll takes the drive's answer to it.
TEST(UdpStatePoll, AnUnansweredPollsLateAnswerIsNoLaterPolls) {
  UdpRig rig;  // a poll waits 300 ms
  rig.drive.eipState = 0;
  rig.drive.AnswerLate(UdpOpEipState, 900);
  EXPECT_TRUE(rig.link->QueryEIPState());  // no answer counts as connected
  const int before = rig.link->Arrivals(UdpOpEipState);
  ASSERT_TRUE(WaitUntil([&] { return rig.drive.lateAnswersSent == 1; }, 5000));
  // Time for the answer to come in: were it taken, it would show at once.
  WaitUntil([&] { return rig.link->Replies().eipState != -1; }, 1000);
  EXPECT_EQ(rig.link->Replies().eipState, -1);
  EXPECT_EQ(rig.link->Arrivals(UdpOpEipState), before);

  rig.drive.eipState = 1;
  EXPECT_TRUE(rig.link->QueryEIPState());
  EXPECT_EQ(rig.link->Replies().eipState, 1);
  EXPECT_EQ(rig.drive.ReceivedWith(UdpOpEipState).size(), 2);
}

}  // namespace
}  // namespace udp_late_store_test
