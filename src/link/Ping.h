#pragma once
// Asking whether an Ethernet drive is there.
// - The UDP ping sends the drive's own probe (opcode 99) to the address in the
//   drive address box and shows what the drive reports about its Ethernet
//   processor: MAC address, protocol and firmware.
// - The ICMP echo asks the PC's network stack to ping an address. It uses an
//   ICMP datagram socket, which needs no privileges when the user's group is in
//   net.ipv4.ping_group_range; failing that, a raw ICMP socket (needs
//   CAP_NET_RAW). No shell and no outside program are involved. The wait for
//   the answer lets events flow.
#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <cstdint>
#include <functional>

namespace zq {

class UdpLink;

// Status values of the echo that callers test.
constexpr int kIcmpSuccess = 0;
constexpr int kIcmpTimedOut = 11010;

// What the echo reports; only the status is read by the program.
struct IcmpEchoReply {
  QHostAddress address;  // who answered
  int status = -1;
  int roundTripMs = 0;
  QByteArray data;       // the echoed data
};

// One ICMP echo with the data "hello" to `address` (dotted text as inet_addr
// reads it). Returns the reply's status (0 answered, 11010 no answer within
// `timeoutMs`), or -1 when no echo could be sent (not an address, 0.0.0.0, or no
// ICMP socket could be made); with -1 `reply` is left as it was.
int IcmpPing(const QString& address, IcmpEchoReply& reply, int timeoutMs = 1000);
// Why the last echo could not be sent (empty when it could).
QString IcmpUnavailableReason();

// Texts of the probe's answer (payload = the bytes after the opcode).
// MAC: six bytes from `from`, upper-case hexadecimal without leading zeros, "-" between.
QString MacText(const QByteArray& payload, int from = 4);
// Bytes 0-3 as an unsigned 32-bit big-endian number.
uint32_t BuildNumber(const QByteArray& payload);
// The menu ping's message for an answer of at least 10 payload bytes.
QString PingMessage(const QByteArray& payload);

class DrivePing {
 public:
  // `isSerial`: the serial interface is chosen.
  DrivePing(UdpLink& udp, std::function<bool()> isSerial);

  // The fixed wait after the probe (ms); tests lengthen or shorten it.
  void SetProbeWaitMs(int ms) { probeWaitMs_ = ms; }

  // The Drive menu's "Ping Drive". Returns true when the drive answered.
  bool PingDrive();

 private:
  UdpLink& udp_;
  std::function<bool()> isSerial_;
  int probeWaitMs_ = 100;
};

}  // namespace zq
