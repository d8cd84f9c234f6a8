// The simulated drive's Ethernet tools: its IP address table and the answer to
// the discovery probe.
#include "sim/UdpDrive.h"
#include "sim/DriveFrame.h"

namespace zq::sim {
namespace {

// Bytes are added unsigned, so 0xC0 counts as 192. `t` must hold 64 bytes from `from` on; the
// largest sum, 64 x 255 = 16320, fits the two sum bytes.
int AddressSum(const QByteArray& t, int from) {
  int s = 0;
  for (int i = 0; i < 64; ++i) s += static_cast<uint8_t>(t[from + i]);
  return s;
}

}  // namespace

QByteArray UdpDrive::DefaultIPTable() {
  QByteArray t;
  for (int i = 0; i < 16; ++i) t.append("\xC0\xA8\x00\x28", 4);
  // 16 x (192 + 168 + 0 + 40) = 6400 = 0x1900, stored high byte first as 0x19, 0x00.
  const int s = AddressSum(t, 0);
  t.append(static_cast<char>(s >> 8));
  t.append(static_cast<char>(s & 0xFF));
  return t;
}

QByteArray UdpDrive::DefaultDiscoverPayload() {
  // The length is given because the data starts with a zero byte, where a plain C string would
  // end.
  return QByteArray("\x00\x00\x01\x2C\x00\x0C\x2F\x01\xA0\xFF", 10);
}

void UdpDrive::HandleTools(int op, const QByteArray& d) {
  switch (op) {
    case 23: {  // read the table: 0,23 then the 66 bytes
      if (ipTableReply == Reply::Silent) break;
      QByteArray t = ipTable;
      // Changes the sum's low byte in the copy only; `ipTable` keeps its good sum.
      if (ipTableReply == Reply::BadSum) t[65] = static_cast<char>(t[65] + 1);
      if (ipTableReply == Reply::Short) t = t.left(40);
      Answer(DriveFrame(23, t));
      break;
    }
    case 24: {  // write the table: 0,24, 64 bytes, sum high, sum low
      if (ipTableReply == Reply::Silent) break;
      // The size is tested first, so the indexed reads stay inside the datagram.
      const bool good = d.size() == 68 &&
                        AddressSum(d, 2) == static_cast<uint8_t>(d[66]) * 256 + static_cast<uint8_t>(d[67]);
      int a = good ? 6 : 21;
      if (ipTableReply == Reply::Nak) a = 21;
      if (ipTableReply == Reply::Garbled) a = 7;
      // Stored only while `a` is still 6, so the Nak and Garbled modes leave the old table.
      if (a == 6) ipTable = d.mid(2, 66);
      if (ipTableReply == Reply::Short)
        Answer(DriveFrame(24, QByteArray()));
      else
        Answer(DriveFrame(24, QByteArray(1, static_cast<char>(a))));
      break;
    }
    case 99:  // discovery probe
      if (discoverReply == Reply::Silent) break;
      Answer(DriveFrame(99, discoverReply == Reply::Short ? discoverPayload.left(8) : discoverPayload));
      break;
    default:
      break;
  }
}

}  // namespace zq::sim
