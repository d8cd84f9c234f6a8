#include "link/UdpLink.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <optional>
#include <utility>

#include "common/Conversation.h"
#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "common/SettingsStore.h"
#include "common/Wait.h"
#include "link/DrainEnd.h"
#include "link/ReplyBytes.h"
#include "model/AppState.h"

namespace zq {
namespace {

// The user's settings store; tells the user itself when it cannot be written.
bool ProbeSettingsStore() {
  SettingsStore store;
  return TestRegistryAccess(store);
}

QString Hex2(uint8_t b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

UdpLink::UdpLink(AppState& state, UdpConfig config, QObject* parent)
    : QObject(parent), state_(state), config_(std::move(config)) {
  settingsProbe_ = ProbeSettingsStore;
  clock_.start();
  // Datagrams that wait at the socket are taken before a wait decides on time-out.
  arrivalHook_ = AddArrivalHook([this] { OnReadyRead(); });
}

UdpLink::~UdpLink() {
  RemoveArrivalHook(arrivalHook_);
  Close();
}

const QStringList& UdpLink::TextReplyWindows() {
  // ExecStatusNewKOB11 takes its serial replies too, so it takes them here as well.
  static const QStringList names = {
      QStringLiteral("KWLterm"),         QStringLiteral("ExecStatus"),
      QStringLiteral("ExecStatusKEVA"),  QStringLiteral("ExecStatusDD"),
      QStringLiteral("ExecStatusKOB"),   QStringLiteral("ExecStatusFlexIO"),
      QStringLiteral("ExecStatusNewKOB11"), QStringLiteral("Harmonizer"),
      QStringLiteral("SelfTest"),        QStringLiteral("AdvancedSettings")};
  return names;
}

bool UdpLink::InitWSock() {
  if (socket_ && socket_->state() == QAbstractSocket::BoundState) {
    // A second call while bound keeps the port.
    if (settingsProbe_ && !settingsProbe_()) emit settingsNotWritable();
    return true;
  }
  delete socket_;
  socket_ = nullptr;
  bool bound = false;
  for (int p = config_.firstLocalPort; p <= config_.lastLocalPort; ++p) {
    auto* s = new QUdpSocket(this);
    // Exclusive: a second program on this PC must move on to the next port.
    if (s->bind(config_.bindAddress, static_cast<quint16>(p), QAbstractSocket::DontShareAddress)) {
      socket_ = s;
      bound = true;
      break;
    }
    const auto err = s->error();
    delete s;
    if (err != QAbstractSocket::AddressInUseError) break;
  }
  if (socket_) {
    connect(socket_, &QUdpSocket::readyRead, this, &UdpLink::OnReadyRead);
    connect(socket_, &QUdpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
      if (e == QAbstractSocket::ConnectionRefusedError) HandleUnreachable();
    });
  }
  if (settingsProbe_ && !settingsProbe_()) emit settingsNotWritable();
  return bound;
}

void UdpLink::Close() {
  if (!socket_) return;
  socket_->disconnect(this);
  socket_->close();
  socket_->deleteLater();
  socket_ = nullptr;
}

bool UdpLink::IsBound() const {
  return socket_ && socket_->state() == QAbstractSocket::BoundState;
}

uint16_t UdpLink::LocalPort() const { return IsBound() ? socket_->localPort() : 0; }

QString UdpLink::LocalAddressText() const {
  if (!IsBound()) return QString();
  const QHostAddress bound = socket_->localAddress();
  if (bound != QHostAddress(QHostAddress::AnyIPv4) && bound != QHostAddress(QHostAddress::Any)) return bound.toString();
  // Bound to every address of this PC, the socket's own says nothing. A socket
  // connected to the drive (a UDP connect sends nothing) learns the address the
  // route to the drive leaves from.
  QHostAddress drive;
  if (DriveAddress(&drive)) {
    QUdpSocket route;
    // To an address, a datagram socket connects at once or not at all: nothing waits.
    route.connectToHost(drive, config_.drivePort);
    if (route.state() == QAbstractSocket::ConnectedState) {
      const QHostAddress from = route.localAddress();
      if (!from.isNull() && from != QHostAddress(QHostAddress::AnyIPv4)) return from.toString();
    }
  }
  // No drive address, or no route to it: the first address of an interface that
  // is up, the loopback's only when there is no other.
  QString loopback;
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
    const auto flags = i.flags();
    if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)) continue;
    for (const QNetworkAddressEntry& e : i.addressEntries()) {
      if (e.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
      if (!(flags & QNetworkInterface::IsLoopBack)) return e.ip().toString();
      if (loopback.isEmpty()) loopback = e.ip().toString();
    }
  }
  return loopback;
}

void UdpLink::SetAddressSource(std::function<QString()> source) { addressSource_ = std::move(source); }
QString UdpLink::AddressText() const { return addressSource_ ? addressSource_() : QString(); }
void UdpLink::SetSettingsProbe(std::function<bool()> probe) { settingsProbe_ = std::move(probe); }
void UdpLink::SetFaultHandler(std::function<void(int)> handler) { faultHandler_ = std::move(handler); }
void UdpLink::SetEthernetTest(std::function<bool()> isEthernet) { isEthernet_ = std::move(isEthernet); }
void UdpLink::SetProbeTarget(const QHostAddress& target) { probeTarget_ = target; }
void UdpLink::ClearProbeTarget() { probeTarget_.clear(); }

bool UdpLink::DriveAddress(QHostAddress* out) const {
  uint32_t a = 0;
  if (!ValidIP(AddressText(), &a)) return false;
  *out = QHostAddress(a);
  return true;
}

bool UdpLink::HasDriveAddress() const {
  QHostAddress to;
  return DriveAddress(&to);
}

bool UdpLink::SendOK(const QByteArray& datagram) {
  QHostAddress to;
  lastSendFailed_ = true;
  if (!DriveAddress(&to)) return false;
  if (!IsBound()) return false;
  if (!WaitForDrain(datagram, to) || !IsBound()) return false;
  lastSender_ = to;
  lastSendFailed_ = socket_->writeDatagram(datagram, to, config_.drivePort) != datagram.size();
  return !lastSendFailed_;
}

bool UdpLink::SendTo(const QByteArray& datagram, const QHostAddress& to) {
  if (!IsBound() || to.isNull()) return false;
  if (!WaitForDrain(datagram, to) || !IsBound()) return false;
  lastSender_ = to;
  return socket_->writeDatagram(datagram, to, config_.drivePort) == datagram.size();
}

void UdpLink::SendKWL(const QString& text) { SendOK(UdpFrame(UdpOpKwlText, TextBytes(text))); }

void UdpLink::SendACLpacket(uint8_t letter, int bytesBack, const QByteArray& data) {
  QByteArray payload;
  payload.append(static_cast<char>(letter));
  payload.append(static_cast<char>(bytesBack & 0xFF));
  if (data.size() > 1) payload.append(data.mid(1));
  SendOK(UdpFrame(UdpOpBinaryCommand, payload));
}

QByteArray UdpLink::ACLcommand(const QByteArray& command, int bytesBack) {
  // A cancelled conversation asks nothing more.
  if (command.isEmpty() || Conversation::CurrentCancelled()) return {};
  replies_.binaryReply = QByteArray(1, '\0');
  const int before = binaryReplies_;
  QHostAddress to;
  const bool valid = DriveAddress(&to);
  SendACLpacket(static_cast<uint8_t>(command[0]), bytesBack, command);
  if (bytesBack <= 0 || !valid) return {};
  auto enough = [&] { return binaryReplies_ != before && replies_.binaryReply.size() >= bytesBack; };
  QElapsedTimer clock;
  clock.start();
  if (!WaitUntil(enough, config_.replyWaitMs)) {
    // Not come in time (or cancelled): should it still come, it is no later request's reply.
    if (binaryReplies_ == before)
      DrainReply(UdpOpBinaryCommand, static_cast<int>(config_.replyWaitMs - clock.elapsed()));
    return {};
  }
  // The drive sends as many bytes as it is asked for: a reply of another length
  // (a stray byte before or inside it) tells nothing.
  if (replies_.binaryReply.size() != bytesBack) return {};
  return replies_.binaryReply;
}

void UdpLink::UDPSendKWL(const QByteArray& text) { SendOK(UdpFrame(UdpOpKwlText, text)); }

void UdpLink::UDPSendACLpacket(uint8_t c) { SendACLpacket(c, 0, QByteArray(1, static_cast<char>(c))); }

void UdpLink::UDP_ACLcommand(const QByteArray& bytes, int replyCount, ReplyBytes& reply) {
  for (char b : ACLcommand(bytes, replyCount)) reply.Add(static_cast<uint8_t>(b));
}

void UdpLink::UDP_ACLcommandBuf(const QByteArray& bytes, int replyCount, ReplyBytes& reply) {
  UDP_ACLcommand(bytes, replyCount, reply);
}

bool UdpLink::QueryEIP() { return QueryEIP(nullptr); }

bool UdpLink::QueryEIPState() { return QueryEIPState(nullptr); }

bool UdpLink::QueryEIP(const std::function<bool()>& abandon, bool tellSendFailure) {
  if ((isEthernet_ && !isEthernet_()) || Conversation::CurrentCancelled()) return false;
  replies_.eipReply.clear();
  if (!SendOK(UdpFrame(UdpOpEipQuery))) {
    // Cancelled while an earlier answer drained: nothing went, nothing is said.
    if (tellSendFailure && !Conversation::CurrentCancelled())
      Prompt::Message(QStringLiteral("Can't send EIP query command packet to drive"), QString());
    return false;
  }
  if (!AwaitAnswer(UdpOpEipQuery, abandon)) return false;
  return replies_.eipReply.trimmed().contains(QStringLiteral("IP"));
}

bool UdpLink::QueryEIPState(const std::function<bool()>& abandon, bool tellSendFailure) {
  if (Conversation::CurrentCancelled()) return true;
  replies_.eipState = -1;
  if (!SendOK(UdpFrame(UdpOpEipState))) {
    if (tellSendFailure && !Conversation::CurrentCancelled())
      Prompt::Message(QStringLiteral("Can't send EIP state query command packet to drive"), QString());
    return false;
  }
  AwaitAnswer(UdpOpEipState, abandon);
  // No answer counts as connected: callers keep polling rather than drop the link.
  return replies_.eipState != 0;
}

std::optional<QString> UdpLink::AwaitAck(int opcode, int timeoutMs) {
  replies_.acks.erase(opcode);
  QElapsedTimer clock;
  clock.start();
  WaitUntil([this, opcode] { return replies_.acks.count(opcode) > 0; }, timeoutMs);
  const auto it = replies_.acks.find(opcode);
  if (it != replies_.acks.end()) return it->second;
  DrainReply(opcode, static_cast<int>(timeoutMs - clock.elapsed()));
  return std::nullopt;
}

bool UdpLink::AwaitAnswer(int opcode, const std::function<bool()>& abandon) {
  const int before = Arrivals(opcode);
  QElapsedTimer clock;
  clock.start();
  const auto answered = [this, opcode, before] { return Arrivals(opcode) != before; };
  WaitUntil([&] { return answered() || (abandon && abandon()); }, config_.replyWaitMs);
  if (answered()) return true;
  // Timed out, cancelled or given up: should it still come, it is no later request's answer.
  DrainReply(opcode, static_cast<int>(config_.replyWaitMs - clock.elapsed()));
  return false;
}

void UdpLink::OnReadyRead() {
  // Datagrams are handled one after the other, never one inside another.
  if (receiving_) return;
  receiving_ = true;
  while (socket_ && socket_->hasPendingDatagrams()) {
    const QNetworkDatagram d = socket_->receiveDatagram();
    if (!d.isValid()) {
      if (socket_ && socket_->error() == QAbstractSocket::ConnectionRefusedError) HandleUnreachable();
      continue;
    }
    HandleDatagram(d.data(), d.senderAddress(), static_cast<uint16_t>(d.senderPort()));
  }
  receiving_ = false;
}

bool UdpLink::Accepts(int opcode, const QHostAddress& sender, uint16_t port) const {
  if (port != config_.drivePort) return false;
  QHostAddress drive;
  if (DriveAddress(&drive) && sender.isEqual(drive, QHostAddress::TolerantConversion)) return true;
  return opcode == UdpOpDiscover && !probeTarget_.isNull() &&
         sender.isEqual(probeTarget_, QHostAddress::TolerantConversion);
}

void UdpLink::HandleDatagram(const QByteArray& d, const QHostAddress& sender, uint16_t senderPort) {
  const int opcode = UdpFrameOpcode(d);
  if (opcode < 0 || opcode > 99) return;
  if (!Accepts(opcode, sender, senderPort)) return;
  if (Drained(opcode, sender)) {
    NotifyWaiters();  // a request waiting for the drain to settle
    return;
  }
  ++arrivals_[opcode];
  lastSender_ = sender;
  const int n = d.size();
  auto byte = [&](int i) { return static_cast<uint8_t>(d[i]); };
  const QByteArray payload = d.mid(2);

  switch (opcode) {
    case UdpOpRead16:
    case UdpOpRead16Reply: {
      QString text;
      for (char c : payload) text.prepend(Hex2(static_cast<uint8_t>(c)));
      replies_.udpText = text;
      break;
    }
    case UdpOpDownloadImage:
      if (n >= 3) {
        replies_.acks[opcode] = QString::number(byte(2));
        replies_.udpAckNak = replies_.acks[opcode];
      }
      break;
    case UdpOpUploadImage:
      replies_.uploadImage = payload;
      replies_.uploadCount = payload.size();
      break;
    case UdpOpKwlText: {
      emit textReceived(payload);
      FormRegistry& forms = FormRegistry::instance();
      if (!TextReplyWindows().contains(forms.ActiveName())) break;
      if (CharSink* sink = forms.ActiveSink()) {
        for (char c : payload) sink->ProcessChar(static_cast<uint8_t>(c));
      }
      break;
    }
    case UdpOpBinaryCommand:
      if (!payload.isEmpty()) {
        replies_.binaryReply = payload;
        ++binaryReplies_;
      }
      break;
    case UdpOpEepromRead:
      if (n >= 3) replies_.mainEEdata = QString::number(byte(2));
      break;
    case UdpOpIndexRead:
      if (n >= 3) replies_.idxData = QString::number(byte(2));
      break;
    case UdpOpReadIpTable:
      if (!payload.isEmpty()) replies_.ipTable = payload;
      break;
    case UdpOpDiscover:
      if (!payload.isEmpty()) {
        replies_.infoBytes = payload;
        replies_.infoSender = sender;
      }
      break;
    case UdpOpWriteIpTable:
    case UdpOpWriteConfigSlot:
    case UdpOpUnitTest27:
    case UdpOpPtpControl:
    case UdpOpReflash:
      replies_.acks[opcode] = n >= 3 ? QString(QChar(byte(2))) : QStringLiteral("?");
      break;
    case UdpOpReadConfigSlot:
      if (n >= 5) {
        QByteArray b(n - 5, '\0');
        for (int i = 6; i < n; ++i) b[i - 5] = d[i];
        replies_.slotBytes = b;
        replies_.slotCount = n - 5;
      }
      break;
    case UdpOpFaultNotice:
      if (n >= 5 && byte(2) == 252 && (!isEthernet_ || isEthernet_()) && !state_.guards.ClearingFault) {
        const int code = byte(3) * 128 + byte(4);
        // The fault window waits; it must not run inside the receive handler.
        if (faultHandler_) {
          auto handler = faultHandler_;
          QTimer::singleShot(0, this, [handler, code] { handler(code); });
        }
      }
      break;
    case UdpOpEipQuery:
      replies_.eipReply.clear();
      if (n >= 4) replies_.eipReply = QString::fromLatin1(payload);
      break;
    case UdpOpEipState:
      replies_.eipState = n >= 3 ? byte(2) : -1;
      break;
    default:
      break;
  }
  emit datagramHandled(opcode);
  NotifyWaiters();
}

void UdpLink::DrainReply(int opcode, int timeLeftMs, const QHostAddress& to) {
  QHostAddress drive;
  if (!DriveAddress(&drive)) return;  // nothing from anywhere is taken
  if (!to.isNull() && !to.isEqual(drive, QHostAddress::TolerantConversion)) return;
  Drain& d = drains_[opcode];
  d.from = drive;
  d.left = 1;
  d.deadlineMs = clock_.elapsed() + std::max(0, timeLeftMs);
  d.lastMs = -1;
  d.blockMs = clock_.elapsed();
  d.talk = Conversation::Current();
}

bool UdpLink::Draining() const {
  const qint64 now = clock_.elapsed();
  return std::any_of(drains_.begin(), drains_.end(), [&](const auto& d) { return !DrainOver(d.second, now); });
}

UdpLink::Drain* UdpLink::DrainOf(int opcode, const QHostAddress& from) {
  return const_cast<Drain*>(std::as_const(*this).DrainOf(opcode, from));
}

const UdpLink::Drain* UdpLink::DrainOf(int opcode, const QHostAddress& from) const {
  const auto it = drains_.find(opcode);
  if (it == drains_.end() || !from.isEqual(it->second.from, QHostAddress::TolerantConversion)) return nullptr;
  return &it->second;
}

qint64 UdpLink::SettlesAt(const Drain& d) const {
  return DrainSettlesAt(d.left, d.deadlineMs, d.lastMs, d.blockMs, config_.drainQuietMs, config_.drainHoldMs);
}

bool UdpLink::HoldsBack(int opcode) const {
  QHostAddress drive;
  if (!DriveAddress(&drive)) return false;
  const Drain* d = DrainOf(opcode, drive);
  if (!d) return false;
  QObject* talk = Conversation::Current();
  if (talk && talk == d->talk.data()) return false;
  return SettlesAt(*d) > clock_.elapsed();
}

bool UdpLink::WaitForDrain(const QByteArray& datagram, const QHostAddress& to) {
  const int opcode = UdpFrameOpcode(datagram);
  Drain* d = DrainOf(opcode, to);
  if (!d) return true;
  QObject* talk = Conversation::Current();
  if (!(talk && talk == d->talk.data())) {
    // Only a Cancel during this wait stops the request (a cancelled exchange winds up as usual).
    const bool cancelledBefore = Conversation::CurrentCancelled();
    const auto cancelled = [cancelledBefore] { return !cancelledBefore && Conversation::CurrentCancelled(); };
    std::optional<Conversation::EarlierAnswerWait> earlier;
    for (;;) {
      d = DrainOf(opcode, to);
      if (!d || cancelled() || WaitsAborted()) break;
      const qint64 left = SettlesAt(*d) - clock_.elapsed();
      if (left <= 0) break;
      // Whether anything of the earlier answer has come yet.
      const bool arriving = d->lastMs >= 0;
      if (!earlier) earlier.emplace(arriving);
      earlier->Arriving(arriving);
      // A reply that comes moves the moment: the wait ends to take the new one.
      const qint64 seen = d->lastMs;
      WaitUntil(
          [this, &cancelled, opcode, to, seen] {
            const Drain* now = DrainOf(opcode, to);
            return !now || cancelled() || now->lastMs != seen;
          },
          static_cast<int>(left));
    }
    if (cancelled()) return false;
  }
  d = DrainOf(opcode, to);
  if (!d) return true;
  // A binary command that asks for no reply (the "n" after a fault clear)
  // leaves the old reply draining.
  const bool asks = opcode != UdpOpBinaryCommand || (datagram.size() > 3 && datagram.at(3) != 0);
  if (!asks) return true;
  // A new request for the same reply: the old one is no longer waited for.
  d->left = 0;
  if (DrainOver(*d, clock_.elapsed())) drains_.erase(opcode);
  return true;
}

bool UdpLink::DrainOver(const Drain& d, qint64 now) const {
  if (d.left <= 0) return d.lastMs < 0 || now - d.lastMs >= config_.drainQuietMs;
  return now - std::max(d.lastMs, d.deadlineMs) >= config_.drainHoldMs;
}

bool UdpLink::Drained(int opcode, const QHostAddress& sender) {
  Drain* d = DrainOf(opcode, sender);
  if (!d) return false;
  const qint64 now = clock_.elapsed();
  if (DrainOver(*d, now)) {
    drains_.erase(opcode);
    return false;
  }
  d->lastMs = now;
  if (d->left > 0) d->blockMs = now;
  --d->left;
  return true;
}

void UdpLink::HandleUnreachable() {
  if (replies_.suppressConnectError) return;
  replies_.suppressConnectError = true;
  // Shown after the receive handler returns (a message box must not run inside
  // it), and after the exchange that runs: the link's word is said whether the
  // user cancelled that exchange or not.
  Conversation::AfterCurrent(this, [] {
    Prompt::Message(QStringLiteral("Cannot connect to drive. Make sure the IP address is correct. If so, "
                                 "cycle the drive power and wait 5 secs. before turning it back on."),
                    QString());
  });
}

}  // namespace zq
