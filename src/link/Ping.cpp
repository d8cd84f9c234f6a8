/*
 * Asks in two independent ways whether a drive is reachable, and turns the drive's own answer into
 * text. IcmpPing builds an echo request by hand, sends it on a socket opened for that one call and
 * waits until a matching reply sets a flag shared with the reading lambda. DrivePing::PingDrive
 * sends the discover frame through UdpLink, waits a fixed time and then looks at the shared reply
 * record, which it must reset before sending. PingMessage formats that record with MacText and
 * BuildNumber.
 */
#include "link/Ping.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/Conversation.h"
#include "common/Prompt.h"
#include "common/Wait.h"
#include "link/UdpFrame.h"
#include "link/UdpLink.h"

namespace zq {
namespace {

// One text shared by the functions here: OpenIcmpSocket writes it on failure and IcmpPing clears
// it once a socket opens.
QString& UnavailableReason() {
  static QString reason;
  return reason;
}

// Ones' complement sum over big-endian 16-bit words, an odd last byte counting as the high half of
// a word. For an echo with id 1, sequence 1 and "hello" the words add up to 0x14BD3, the carry
// folds in to give 0x4BD4, and the inverse 0xB42B is returned.
uint16_t Checksum(const uint8_t* p, size_t n) {
  uint32_t s = 0;
  for (size_t i = 0; i + 1 < n; i += 2) s += static_cast<uint32_t>(p[i] << 8 | p[i + 1]);
  if (n & 1) s += static_cast<uint32_t>(p[n - 1] << 8);
  while (s >> 16) s = (s & 0xFFFF) + (s >> 16);
  return static_cast<uint16_t>(~s);
}

// The ICMP socket: unprivileged datagram socket first, raw socket second.
int OpenIcmpSocket(bool* raw) {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd >= 0) {
    *raw = false;
    return fd;
  }
  // Saved at once, because the second socket call may overwrite errno; the message reports why the
  // unprivileged socket failed.
  const int dgramErrno = errno;
  fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd >= 0) {
    *raw = true;
    return fd;
  }
  UnavailableReason() =
      QStringLiteral("No ICMP socket: %1 (the user's group is not in net.ipv4.ping_group_range, "
                     "and the program has no CAP_NET_RAW)")
          .arg(QString::fromLocal8Bit(std::strerror(dgramErrno)));
  qWarning("%s", qPrintable(UnavailableReason()));
  return -1;
}

// The first number is 1, and after 65535 it wraps to 0.
uint16_t NextSequence() {
  static uint16_t seq = 0;
  return ++seq;
}

}  // namespace

QString IcmpUnavailableReason() { return UnavailableReason(); }

int IcmpPing(const QString& address, IcmpEchoReply& reply, int timeoutMs) {
  const QByteArray text = address.toLatin1();
  const in_addr_t to = ::inet_addr(text.constData());
  if (address.isEmpty() || to == INADDR_NONE || to == 0) return -1;

  bool raw = false;
  const int fd = OpenIcmpSocket(&raw);
  if (fd < 0) return -1;
  UnavailableReason().clear();

  static const char kData[] = "hello";
  const uint16_t id = static_cast<uint16_t>(::getpid() & 0xFFFF);
  const uint16_t seq = NextSequence();
  // Eight header bytes plus five of data. The checksum field must be zero while the sum is taken
  // and is filled in afterwards.
  uint8_t packet[8 + 5] = {ICMP_ECHO, 0, 0, 0, static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id),
                           static_cast<uint8_t>(seq >> 8), static_cast<uint8_t>(seq)};
  std::memcpy(packet + 8, kData, 5);
  const uint16_t sum = Checksum(packet, sizeof packet);
  packet[2] = static_cast<uint8_t>(sum >> 8);
  packet[3] = static_cast<uint8_t>(sum);

  sockaddr_in dest{};
  dest.sin_family = AF_INET;
  dest.sin_addr.s_addr = to;
  QElapsedTimer clock;
  clock.start();
  if (::sendto(fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&dest), sizeof dest) < 0) {
    ::close(fd);
    return -1;
  }

  bool answered = false;
  IcmpEchoReply got;
  // Reads the non-blocking socket until it is empty or the matching reply turns up, passing over
  // everything else. It has to cope with being called when nothing is waiting.
  auto readAll = [&] {
    uint8_t buf[1500];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    for (;;) {
      const ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n <= 0) return;
      size_t off = 0;
      if (raw) {
        // A raw socket hands over the IP header too, and every ICMP packet.
        if (n < 20) continue;
        // The low four bits give the header length in 32-bit words: a first byte of 0x45 means 5 *
        // 4 = 20 bytes to skip.
        off = static_cast<size_t>(buf[0] & 0x0F) * 4;
      }
      // Keeps the header reads below inside the received bytes and the data length from going
      // negative.
      if (static_cast<size_t>(n) < off + 8) continue;
      const uint8_t* icmp = buf + off;
      const uint16_t rid = static_cast<uint16_t>(icmp[4] << 8 | icmp[5]);
      const uint16_t rseq = static_cast<uint16_t>(icmp[6] << 8 | icmp[7]);
      // The datagram socket's identifier is its own; the kernel already sorted them.
      if (icmp[0] != ICMP_ECHOREPLY || rseq != seq || (raw && rid != id)) continue;
      got.address = QHostAddress(ntohl(from.sin_addr.s_addr));
      got.data = QByteArray(reinterpret_cast<const char*>(icmp + 8), static_cast<int>(n - off - 8));
      answered = true;
      NotifyWaiters();
      return;
    }
  };
  {
    // Notifier and arrival hook both lead to readAll, and the flag ends the wait whichever comes
    // first. Both are gone before the descriptor is closed.
    QSocketNotifier notifier(fd, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &notifier, [&] { readAll(); });
    const int hook = AddArrivalHook(readAll);
    WaitUntil([&] { return answered; }, timeoutMs);
    RemoveArrivalHook(hook);
  }
  ::close(fd);
  // Without an answer this is the time spent waiting.
  got.roundTripMs = static_cast<int>(clock.elapsed());
  got.status = answered ? kIcmpSuccess : kIcmpTimedOut;
  if (!answered) got.address = QHostAddress(ntohl(to));
  reply = got;
  return got.status;
}

QString MacText(const QByteArray& payload, int from) {
  QStringList parts;
  // A payload that ends early gives fewer parts instead of reading past the end. Bytes 00 1A 0B
  // come out as "0-1A-B".
  for (int i = from; i < from + 6 && i < payload.size(); ++i)
    parts << QString::number(static_cast<uint8_t>(payload[i]), 16).toUpper();
  return parts.join(QLatin1Char('-'));
}

uint32_t BuildNumber(const QByteArray& payload) {
  uint32_t v = 0;
  // Fewer than four bytes give a smaller number: 01 02 yields 258.
  for (int i = 0; i < 4 && i < payload.size(); ++i) v = v << 8 | static_cast<uint8_t>(payload[i]);
  return v;
}

QString PingMessage(const QByteArray& payload) {
  auto word = [&payload](int i) {
    return static_cast<uint32_t>(static_cast<uint8_t>(payload[i]) << 8 | static_cast<uint8_t>(payload[i + 1]));
  };
  uint32_t f = 0, g = 0;
  // Two leading zero bytes mark a single 32-bit number; otherwise the bytes are two 16-bit words,
  // version and subversion. So 00 00 00 64 gives firmware "100", while 00 76 00 03 gives "118.3".
  if (payload[0] == 0 && payload[1] == 0) {
    f = BuildNumber(payload);
  } else {
    f = word(0);
    g = word(2);
  }
  const QString protocol =
      payload.size() >= 12 || f >= 100 ? QStringLiteral("Ethernet/IP") : QStringLiteral("eKWL");
  const QString firmware = f >= 118 ? QStringLiteral("%1.%2").arg(f).arg(g) : QString::number(f);
  // A line break a message box shows as one (a carriage return alone is none here).
  const QChar nl(QLatin1Char('\n'));
  return QStringLiteral("Drive Response:") + nl + nl + QStringLiteral("MAC ID:") + QString(40, QLatin1Char(' ')) +
         MacText(payload) + nl + QStringLiteral("ARM Protocol:") + QString(30, QLatin1Char(' ')) + protocol + nl +
         QStringLiteral("Ethernet ARM Board Firmware:  ") + firmware;
}

DrivePing::DrivePing(UdpLink& udp, std::function<bool()> isSerial)
    : udp_(udp), isSerial_(std::move(isSerial)) {}

bool DrivePing::PingDrive() {
  if (isSerial_ && isSerial_()) {
    Prompt::Message(QStringLiteral("Ping not available in serial interface mode."), QString());
    return false;
  }
  Conversation talk(QStringLiteral("Ping Drive"));
  if (!talk.Taken()) return false;
  UdpReplies& r = udp_.Replies();
  // Unanswered probes are expected here: no "Cannot connect" notice.
  r.suppressConnectError = true;
  // One byte is below the ten asked for further down, so an answer left from an earlier ping
  // cannot pass for a new one.
  r.infoBytes = QByteArray(1, '\0');
  bool answered = false;
  uint32_t target = 0;
  if (!ValidIP(udp_.AddressText(), &target)) {
    Prompt::Message(QStringLiteral("Invalid drive IP address"), QString());
  } else {
    udp_.SetProbeTarget(QHostAddress(target));
    // Counted before sending, so that an arrival during the wait shows as a difference.
    const int before = udp_.Arrivals(UdpOpDiscover);
    const bool sent = udp_.SendOK(UdpFrame(UdpOpDiscover));
    QElapsedTimer clock;
    clock.start();
    DelayMs(probeWaitMs_);
    udp_.ClearProbeTarget();
    // Unanswered in its time: should the answer still come, it is no later request's.
    if (sent && udp_.Arrivals(UdpOpDiscover) == before)
      udp_.DrainReply(UdpOpDiscover, static_cast<int>(probeWaitMs_ - clock.elapsed()));
    // What the ping found is told once the EtherNet/IP query after it is done.
    // Cancel ends the query (or the wait for the answer), never an answer that
    // came: it is what the user pinged for. Its absence is the exchange's own
    // word, which a Cancel anywhere silences.
    QString said;
    QString title;
    if (r.infoBytes.size() >= 10) {
      answered = true;
      said = PingMessage(r.infoBytes);
      title = QStringLiteral("Ping Message");
    }
    udp_.QueryEIP();
    if (!answered && !Conversation::CurrentCancelled()) said = QStringLiteral("Ping: No response from drive.");
    if (!said.isEmpty()) Prompt::Message(said, title);
  }
  // Both branches above come through here; the early returns happen before the flag is set.
  r.suppressConnectError = false;
  return answered;
}

}  // namespace zq
