/*
 * Plays a drive that answers UDP datagrams on the loopback address, where the first two bytes of a
 * datagram are its opcode, high byte first. OnReadyRead logs each datagram, remembers its sender
 * as the peer and passes it to Handle; the reply then runs through Answer and SendAnswer to
 * SendToPeer. On that way it can be delayed, held back in late_ or handed to answerOut. Nothing
 * can be sent until a first datagram has made the peer known.
 */
#include "sim/UdpDrive.h"
#include "sim/DriveFrame.h"

#include "common/Wait.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace zq::sim {
namespace {

// Adds the bytes from `from` up to but not including `to`. The cast matters where char is signed:
// 0xFF must count as 255, not -1.
int Sum(const QByteArray& a, int from, int to) {
  int s = 0;
  for (int i = from; i < to; ++i) s += static_cast<uint8_t>(a[i]);
  return s;
}

// The last two bytes hold the 16-bit sum of those before them, high byte first: 01 02 00 03
// passes, since 1 + 2 = 0 * 256 + 3.
bool SumOk(const QByteArray& img) {
  const int n = img.size();
  if (n < 3) return false;
  return (Sum(img, 0, n - 2) & 0xFFFF) ==
         static_cast<uint8_t>(img[n - 2]) * 256 + static_cast<uint8_t>(img[n - 1]);
}

}  // namespace

// The bytes run 3, 10, 17 and so on, wrapping at 256, and repeat only after 256 places, so a
// shifted or cut image shows. `size` must be at least 2 to hold the sum.
QByteArray UdpDrive::CountingImage(int size) {
  QByteArray img(size, '\0');
  for (int i = 0; i < size - 2; ++i) img[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  const int s = Sum(img, 0, size - 2) & 0xFFFF;
  img[size - 2] = static_cast<char>(s >> 8);
  img[size - 1] = static_cast<char>(s & 0xFF);
  return img;
}

UdpDrive::UdpDrive(uint16_t port, QObject* parent) : QObject(parent) {
  clock_.start();
  image = CountingImage();
  for (auto& s : flashSlots) s.name = QByteArray(32, ' ');
  socket_ = new QUdpSocket(this);
  // The port is bound by number even when any will do: only a port bound by
  // number survives the disconnect that ends an Unplug (see there).
  for (int tries = 0; tries < 50 && port == 0; ++tries) {
    // The probe only learns a free number. It must be closed before the real bind, which shares
    // the address with nobody; another process may take the port in between, hence the repeated
    // tries.
    QUdpSocket probe;
    probe.bind(QHostAddress(QHostAddress::LocalHost), 0, QAbstractSocket::DontShareAddress);
    const uint16_t free = probe.localPort();
    probe.close();
    if (socket_->bind(QHostAddress(QHostAddress::LocalHost), free, QAbstractSocket::DontShareAddress)) break;
  }
  // Reached unbound when the caller named a port, or when all tries failed; port 0 then leaves the
  // choice to the system.
  if (socket_->state() != QAbstractSocket::BoundState)
    socket_->bind(QHostAddress(QHostAddress::LocalHost), port, QAbstractSocket::DontShareAddress);
  port_ = socket_->localPort();
  connect(socket_, &QUdpSocket::readyRead, this, &UdpDrive::OnReadyRead);
  // A second socket with a port of its own, so what it sends carries a sender port other than the
  // drive's.
  foreign_ = new QUdpSocket(this);
  foreign_->bind(QHostAddress(QHostAddress::LocalHost), 0);
  arrivalHook_ = AddArrivalHook([this] {
    if (IsListening()) OnReadyRead();
  });
}

// The hook's lambda holds `this`, so it must not outlive the drive.
UdpDrive::~UdpDrive() { RemoveArrivalHook(arrivalHook_); }

bool UdpDrive::IsListening() const { return !unplugged_ && socket_->state() == QAbstractSocket::BoundState; }
uint16_t UdpDrive::Port() const { return socket_->localPort(); }

QList<QByteArray> UdpDrive::ReceivedWith(int opcode) const {
  QList<QByteArray> out;
  for (const auto& d : received)
    if (d.size() >= 2 && static_cast<uint8_t>(d[0]) * 256 + static_cast<uint8_t>(d[1]) == opcode)
      out.append(d);
  return out;
}

// One entry per datagram, so several lines sent together stay joined here; textLines has them
// apart.
QList<QByteArray> UdpDrive::TextCommands() const {
  QList<QByteArray> out;
  for (const QByteArray& d : ReceivedWith(7)) out.append(d.mid(2));
  return out;
}

QByteArray UdpDrive::BinaryLetters() const {
  QByteArray letters;
  for (const QByteArray& d : ReceivedWith(8))
    if (d.size() >= 3) letters += d.at(2);
  return letters;
}

// Closing the socket would free the port for any other socket on the machine
// (parallel tests bind many), and Replug could then find it taken. Instead the
// socket stays bound and is connected to itself: the kernel delivers it only
// datagrams from its own port, so the program's bounce (port unreachable) as
// if nothing listened, and the port stays ours.
void UdpDrive::Unplug() {
  if (unplugged_ || socket_->state() != QAbstractSocket::BoundState) return;
  sockaddr_in self{};
  self.sin_family = AF_INET;
  self.sin_port = htons(port_);
  self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // This goes past QUdpSocket, whose state stays BoundState; that is why IsListening looks at
  // unplugged_ too. If the call fails, the drive stays plugged in.
  if (::connect(static_cast<int>(socket_->socketDescriptor()), reinterpret_cast<sockaddr*>(&self), sizeof self) != 0)
    return;
  unplugged_ = true;
  // What had come before the plug was pulled is lost with it.
  while (socket_->hasPendingDatagrams()) socket_->receiveDatagram();
}

bool UdpDrive::Replug() {
  if (!unplugged_) return IsListening();
  // Connecting to AF_UNSPEC ends the connection to itself, so datagrams from other ports arrive
  // again.
  sockaddr unspec{};
  unspec.sa_family = AF_UNSPEC;
  if (::connect(static_cast<int>(socket_->socketDescriptor()), &unspec, sizeof unspec) != 0) return false;
  unplugged_ = false;
  return socket_->localPort() == port_;
}

void UdpDrive::HandleText(const QByteArray& payload) {
  for (const QByteArray& raw : payload.split('\r')) {
    const QByteArray line = raw.trimmed();
    if (line.isEmpty()) continue;
    textLines.append(line);
    textLineTimes.append(clock_.elapsed());
    // Time the process was held up is taken off, leaving the time it really ran.
    textLineRunTimes.append(textLineTimes.last() - held_.HeldMs());
    // An override counts even when empty: it silences the line, and the persona neither sees it
    // nor changes. Otherwise the persona takes the line before the silence checks, so a silent
    // drive still changes its settings.
    QByteArray reply = textReplies.contains(line) ? textReplies.value(line) : persona.Answer(line);
    if (reply.isEmpty() || silent || textReply == Reply::Silent) continue;
    if (textReply == Reply::Garbled)
      for (char& c : reply)
        if (c >= '0' && c <= '9') c = '?';
    // A late text reply bypasses Answer, so replyDelayMs and late_ do not touch it, and Handle
    // counts the request as unanswered unless another line in it was answered.
    const int late = lateTextReplyMs.value(line, 0);
    if (late > 0) {
      const QByteArray d = DriveFrame(7, reply);
      QTimer::singleShot(late, this, [this, d] { SendAnswer(d, [this, d] { SendToPeer(d); }); });
    } else {
      Answer(DriveFrame(7, reply));
    }
  }
}

void UdpDrive::SendToPeer(const QByteArray& datagram) {
  if (peerPort_) socket_->writeDatagram(datagram, peer_, peerPort_);
}

// The motor stops, and the greeting 255, firmware code, model goes out unasked as a text frame.
void UdpDrive::Restart(uint8_t firmwareCode, uint8_t model) {
  persona.jogging = false;
  const char greeting[3] = {static_cast<char>(255), static_cast<char>(firmwareCode), static_cast<char>(model)};
  SendToPeer(DriveFrame(7, QByteArray(greeting, 3)));
}

void UdpDrive::SendForeign(const QByteArray& datagram) {
  if (peerPort_) foreign_->writeDatagram(datagram, peer_, peerPort_);
}

void UdpDrive::OnReadyRead() {
  // Code called while a datagram is handled may lead back here, for instance through the arrival
  // hook. The inner call returns at once and the outer loop takes what is still waiting, so
  // requests are handled in order.
  if (reading_ || unplugged_) return;
  reading_ = true;
  while (socket_->hasPendingDatagrams()) {
    const QNetworkDatagram d = socket_->receiveDatagram();
    if (!d.isValid()) continue;
    peer_ = d.senderAddress();
    peerPort_ = static_cast<uint16_t>(d.senderPort());
    received.append(d.data());
    Handle(d.data());
  }
  reading_ = false;
}

// The first late_ entry for this opcode that holds nothing yet keeps the reply back until its
// timer fires or the answer it waits behind goes out. With no such entry the reply goes now, or
// after replyDelayMs.
void UdpDrive::Answer(const QByteArray& d) {
  answered_ = true;
  const int op = d.size() >= 2 ? static_cast<uint8_t>(d[0]) * 256 + static_cast<uint8_t>(d[1]) : -1;
  for (Late& late : late_) {
    if (late.opcode != op || !late.held.isEmpty()) continue;
    late.held = d;
    // The timer carries the id, not the index, because sending another late answer shifts the
    // list.
    QTimer::singleShot(late.ms, this, [this, id = late.id] { SendLate(id); });
    return;
  }
  auto send = [this, d, op] {
    SendToPeer(d);
    if (strayAfterReply) {
      strayAfterReply = false;
      SendToPeer(DriveFrame(0, QByteArray("\x12\x34", 2)));
    }
    // The ids are gathered first, since SendLate removes entries from the list being walked.
    QList<int> behind;
    for (const Late& late : late_)
      if (late.behind == op && !late.held.isEmpty()) behind << late.id;
    for (int id : behind) SendLate(id);
  };
  if (replyDelayMs > 0)
    QTimer::singleShot(replyDelayMs, this, [this, d, send] { SendAnswer(d, send); });
  else
    SendAnswer(d, send);
}

// Both the timer and the answer or request it waits behind may call this. The first call takes the
// entry out; a later one finds no such id and sends nothing.
void UdpDrive::SendLate(int id) {
  for (qsizetype i = 0; i < late_.size(); ++i) {
    if (late_[i].id != id) continue;
    const QByteArray d = late_.takeAt(i).held;
    SendToPeer(d);
    ++lateAnswersSent;
    return;
  }
}

void UdpDrive::SendAnswer(const QByteArray& d, const std::function<void()>& send) {
  if (!answerOut || d.size() < 2) {
    send();
    return;
  }
  // answerOut may call back much later, when the drive could be gone; the guarded pointer then
  // turns the call into nothing.
  QPointer<UdpDrive> self(this);
  answerOut(static_cast<uint8_t>(d[0]) * 256 + static_cast<uint8_t>(d[1]), [self, send] {
    if (self) send();
  });
}

void UdpDrive::Handle(const QByteArray& d) {
  if (d.size() < 2) return;
  const int op = static_cast<uint8_t>(d[0]) * 256 + static_cast<uint8_t>(d[1]);
  // Answer sets this flag even for a reply it delays or holds back, so it tells whether a reply
  // was made, not whether it was sent.
  answered_ = false;
  HandleRequest(op, d);
  if (answered_) return;
  // Unanswered: the late answers meant for its wait go now.
  QList<int> behind;
  for (const Late& late : late_)
    if (late.behind == op && !late.held.isEmpty()) behind << late.id;
  for (int id : behind) SendLate(id);
}

void UdpDrive::HandleRequest(int op, const QByteArray& d) {
  // Text is taken before the silent check, so its lines are logged and settings change even when
  // no reply goes out.
  if (op == 7) HandleText(d.mid(2));
  emit datagramReceived(op);
  if (silent) return;
  // Gives the answer byte, or -1 for none. 6 comes only in the default case with a good request,
  // so the cases that store data on 6 never store a bad one.
  auto ack = [](Reply mode, bool good) -> int {
    switch (mode) {
      case Reply::Silent: return -1;
      case Reply::Nak: return 21;
      case Reply::Garbled: return 7;
      default: return good ? 6 : 21;
    }
  };
  switch (op) {
    case 5: {  // download: 0,5,0,161,image
      const QByteArray img = d.mid(4);
      const int len = d.size() >= 4 ? static_cast<uint8_t>(d[2]) * 256 + static_cast<uint8_t>(d[3]) : -1;
      const bool good = len == img.size() && SumOk(img);
      const int a = ack(downloadReply, good);
      if (a == 6) image = img;
      if (a >= 0) Answer(DriveFrame(5, QByteArray(1, static_cast<char>(a))));
      break;
    }
    case 6: {  // upload
      if (uploadReply == Reply::Silent) break;
      // The damage is done to a copy; the stored image stays whole for the next upload.
      QByteArray img = image;
      if (uploadReply == Reply::BadSum) img[0] = static_cast<char>(img[0] + 1);
      if (uploadReply == Reply::Short) img = img.left(100);
      if (strayAroundUpload) {
        SendToPeer(DriveFrame(0, QByteArray("\x01\x02", 2)));
        // The forged image has a valid sum (159 * 0x55 = 0x34CB) and the right opcode; only its
        // sender port gives it away.
        QByteArray forged(161, '\x55');
        const int fs = Sum(forged, 0, 159) & 0xFFFF;
        forged[159] = static_cast<char>(fs >> 8);
        forged[160] = static_cast<char>(fs & 0xFF);
        SendForeign(DriveFrame(6, forged));
      }
      Answer(DriveFrame(6, img));
      break;
    }
    case 7:  // text command: answered above
      break;
    case 8: {  // binary command: letter, count, rest
      if (d.size() < 4) break;
      const char letter = d[2];
      const int count = static_cast<uint8_t>(d[3]);
      QByteArray reply;
      if (letter == 'C') {
        reply.append(static_cast<char>(firmwareCode));
        reply.append(static_cast<char>(modelNumber));
      } else if (letter == 'y' && d.size() >= 5) {
        const uint8_t sel = static_cast<uint8_t>(d[4]);
        if (!yValues.contains(sel)) break;
        reply = QByteArray::number(yValues.value(sel), 16).rightJustified(4, '0').toUpper();
      } else if (letter == 'a') {
        reply = alarmHistory;
      } else if (letter == 'o' && clearHistoryOnO) {
        alarmHistory.fill('\0');
      }
      // "o" has already cleared the history here, whatever count was asked for.
      if (count <= 0 || reply.isEmpty()) break;
      reply = reply.left(count);
      // The key leaves out the count byte: 'y', 4, 0x90 is looked up as "y\x90".
      const QByteArray command = d.mid(2, 1) + d.mid(4);
      auto stray = strays_.find(command);
      // A negative count never runs out, and a position past the end adds the byte behind the
      // reply.
      if (stray != strays_.end() && stray->left != 0) {
        if (stray->left > 0) --stray->left;
        reply.insert(std::min<qsizetype>(stray->position, reply.size()), stray->byte);
      }
      Answer(DriveFrame(8, reply));
      break;
    }
    case 25: {  // slot read: 0,25,slot,0,0,161,image,62 zeros,name = 261 bytes
      if (d.size() < 3 || slotReply == Reply::Silent) break;
      const int n = static_cast<uint8_t>(d[2]);
      if (n > 15) break;
      const Slot& s = flashSlots[n];
      // The length must be given, because the literal begins with zero bytes.
      QByteArray r = DriveFrame(25, QByteArray(1, static_cast<char>(n)) + QByteArray("\0\0\xA1", 3));
      r += s.image.isEmpty() ? QByteArray(161, '\0') : s.image.left(161).leftJustified(161, '\0');
      r += QByteArray(62, '\0');
      r += s.name.left(32).leftJustified(32, ' ');
      if (slotReply == Reply::Short) r = r.left(200);
      Answer(r);
      break;
    }
    case 26: {  // slot write, 260 bytes
      if (d.size() < 5) break;
      const int n = static_cast<uint8_t>(d[2]);
      const QByteArray img = d.mid(5, 161);
      const bool good = d.size() == 260 && n <= 15 && SumOk(img);
      const int a = ack(slotReply, good);
      // 6 implies n <= 15, so the index is in range. The name starts at 5 + 161 + 62 = 228; the
      // read reply has one header byte more.
      if (a == 6) flashSlots[n] = Slot{img, d.mid(228, 32)};
      if (a >= 0) Answer(DriveFrame(26, QByteArray(1, static_cast<char>(a))));
      break;
    }
    case 80:
      if (!eipText.isEmpty()) Answer(DriveFrame(80, eipText));
      break;
    case 81:
      // A negative state means no answer.
      if (eipState >= 0) Answer(DriveFrame(81, QByteArray(1, static_cast<char>(eipState))));
      break;
    default:
      HandleTools(op, d);
      break;
  }
}

}  // namespace zq::sim
