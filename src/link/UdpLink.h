#pragma once
// The UDP link to an Ethernet drive: one socket bound to local port 7777 (or the
// next free one up to 7787), the send primitives, the binary-command exchange,
// the EtherNet/IP queries and the receive dispatcher with its per-opcode stores.
//
// Only datagrams from the drive address in use and the drive port are taken;
// discovery and ping replies (opcode 99) are also taken from the probe target.
// Each reply goes to the store of its own opcode: a request takes only a
// reply of its own kind.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <optional>

#include "link/LinkHooks.h"
#include "link/UdpFrame.h"

class QUdpSocket;

namespace zq {

struct AppState;

struct UdpConfig {
  uint16_t firstLocalPort = kFirstLocalUdpPort;
  uint16_t lastLocalPort = kLastLocalUdpPort;
  uint16_t drivePort = kDriveUdpPort;
  QHostAddress bindAddress = QHostAddress(QHostAddress::AnyIPv4);
  // Waits (ms); tests shorten them.
  int replyWaitMs = 2000;  // acknowledgements, binary replies, EtherNet/IP queries
  // After a Cancel or a time-out (as the serial link's): the gap that ends a
  // drained reply, and how long past the request's time its reply may still come.
  int drainQuietMs = 200;
  int drainHoldMs = 5000;
};

// What the receive dispatcher stores for the waiting senders.
struct UdpReplies {
  QByteArray uploadImage;   // payload of the last opcode-6 reply (the image)
  int uploadCount = 0;      // its length
  QByteArray slotBytes;     // opcode-25 reply: element 0 is 0, then bytes 6 onward
  int slotCount = 0;        // datagram length - 5
  // The one-byte answers, by opcode: a download's (5) as the byte's decimal
  // text, the others' (24, 26, 27, 29, 86) as the character.
  std::map<int, QString> acks;
  QByteArray binaryReply;   // payload of opcode 8
  QByteArray ipTable;       // payload of opcode 23 (the IP address table)
  QByteArray infoBytes;     // payload of opcode 99 (ping and discovery)
  QHostAddress infoSender;  // who sent infoBytes
  QString eipReply;         // opcode 80
  int eipState = -1;        // opcode 81
  bool suppressConnectError = false;
  // Engineering displays.
  QString udpText, udpAckNak, mainEEdata, idxData;
};

class UdpLink : public QObject, public EthernetTransport {
  Q_OBJECT
 public:
  explicit UdpLink(AppState& state, UdpConfig config = UdpConfig(), QObject* parent = nullptr);
  ~UdpLink() override;

  // Binds the socket (first free port of the range) and probes the settings
  // store. False when every port of the range is taken or the bind failed.
  bool InitWSock();
  void Close();
  bool IsBound() const;
  uint16_t LocalPort() const;
  // This PC's address that datagrams to the drive leave from (the `myIP`
  // label); without a drive address, that of the first interface that is up.
  // Empty while the socket is closed.
  QString LocalAddressText() const;

  // Where the text of the drive address box comes from (read at every send).
  void SetAddressSource(std::function<QString()> source);
  QString AddressText() const;
  QString DriveAddressText() const override { return AddressText(); }
  // The address box holds a valid drive address.
  bool HasDriveAddress() const;
  // The settings-store write probe, run at every bind; it tells the user itself
  // and returns false when the store is not writable.
  void SetSettingsProbe(std::function<bool()> probe);
  // The drive's fault notice (opcode 33), posted out of the receive handler.
  void SetFaultHandler(std::function<void(int)> handler);
  // Whether the Ethernet interface is chosen (for the fault notice).
  void SetEthernetTest(std::function<bool()> isEthernet);
  // Discovery and ping: opcode-99 replies are taken from this address too.
  void SetProbeTarget(const QHostAddress& target);
  void ClearProbeTarget();

  // UDPsendOK: false (nothing sent) when the address is not valid or the
  // socket could not send.
  bool SendOK(const QByteArray& datagram);
  // The last SendOK sent nothing (a repeating sender stops rather than tell
  // the user again every time).
  bool LastSendFailed() const { return lastSendFailed_; }
  // A datagram to `to` at the drive port, whatever the address box holds
  // (discovery probes); false when the socket could not send.
  bool SendTo(const QByteArray& datagram, const QHostAddress& to);
  // UDPSendKWL: opcode 7 and the text; the caller adds the carriage return.
  void SendKWL(const QString& text);
  // UDPSendACLpacket: 0, 8, letter, bytesBack, data[1..] (data[0] is the letter).
  void SendACLpacket(uint8_t letter, int bytesBack, const QByteArray& data);
  // UDP_ACLcommand(Buf): sends `command` (letter first) and waits for
  // `bytesBack` reply bytes; returns them, or an empty array when too few came.
  QByteArray ACLcommand(const QByteArray& command, int bytesBack);
  bool QueryEIP() override;
  bool QueryEIPState();
  // The same; the wait for the answer also ends as soon as `abandon` holds
  // (the asking window is closing): the answer then counts as not come.
  // Without `tellSendFailure` a query that cannot be sent is not told: the
  // caller reads LastSendFailed and says it in its own words. A query left
  // unanswered (time-out, Cancel, abandoned) drains its answer, as every
  // request does.
  bool QueryEIP(const std::function<bool()>& abandon, bool tellSendFailure = true);
  bool QueryEIPState(const std::function<bool()>& abandon, bool tellSendFailure = true);
  // The one-byte answer (acks) to the request of `opcode` just sent, come
  // after it went; none within `timeoutMs`, and should it still come, it is
  // no later request's answer.
  std::optional<QString> AwaitAck(int opcode, int timeoutMs);

  // The send procedures and identification use the link through these.
  void UDPSendKWL(const QByteArray& text) override;
  void UDPSendACLpacket(uint8_t c) override;
  void UDP_ACLcommand(const QByteArray& bytes, int replyCount, ReplyBytes& reply) override;
  void UDP_ACLcommandBuf(const QByteArray& bytes, int replyCount, ReplyBytes& reply) override;

  // After a Cancel or a time-out of a request whose reply is one datagram of
  // `opcode`, due within `timeLeftMs`: that reply, should it still come, is
  // dropped and stored nowhere. The drain ends once it came and the link has
  // been quiet for a moment, or when nothing came long past the request's
  // time. Another exchange's request with that opcode first waits until the
  // request's time is up or the reply came, and the quiet after it has
  // passed, so the old reply is not taken for the new one's; requests of
  // another opcode do not wait. `to`: where the request went (a discovery
  // probe); by default the drive address. A probe of another host than the
  // drive needs none: the link takes no later answer from that host.
  void DrainReply(int opcode, int timeLeftMs, const QHostAddress& to = QHostAddress());
  bool Draining() const;
  // A request of `opcode` to the drive would wait now for an earlier one's
  // answer to drain (outside a conversation, or in another than the one that
  // armed it).
  bool HoldsBack(int opcode) const;
  // How many datagrams of `opcode` have been taken so far (drained ones not
  // counted): a request that notes the count before it asks sees whether its
  // answer came.
  int Arrivals(int opcode) const { return opcode >= 0 && opcode < kOpcodes ? arrivals_[opcode] : 0; }

  UdpReplies& Replies() { return replies_; }
  const UdpConfig& Config() const { return config_; }
  void SetReplyWaitMs(int ms) { config_.replyWaitMs = ms; }
  void SetDrainHoldMs(int ms) { config_.drainHoldMs = ms; }
  int DrainHoldMs() const { return config_.drainHoldMs; }
  // Tests point the link at a simulated drive on another port.
  void SetDrivePort(uint16_t port) { config_.drivePort = port; }
  // Tests bind elsewhere than the program's range (0: any free port), so test
  // processes side by side do not take each other's ports. Takes effect at the next bind.
  void SetLocalPorts(uint16_t first, uint16_t last) {
    config_.firstLocalPort = first;
    config_.lastLocalPort = last;
  }

  // Names of the windows that take text replies (opcode 7).
  static const QStringList& TextReplyWindows();

  // Handles one datagram as if it came from the socket (the receive path).
  void HandleDatagram(const QByteArray& datagram, const QHostAddress& sender, uint16_t senderPort);
  // The socket reported the drive's port unreachable.
  void HandleUnreachable();

 signals:
  void datagramHandled(int opcode);
  // A text-command reply (opcode 7) from the drive, whichever window is active.
  void textReceived(const QByteArray& text);
  void settingsNotWritable();

 private:
  void OnReadyRead();
  bool Accepts(int opcode, const QHostAddress& sender, uint16_t port) const;
  bool DriveAddress(QHostAddress* out) const;
  struct Drain {
    QHostAddress from;      // who the drained reply comes from
    int left = 0;           // replies still to come
    qint64 deadlineMs = 0;  // the request's time is up (ms on clock_)
    qint64 lastMs = -1;     // the last reply dropped (-1: none yet)
    qint64 blockMs = 0;     // the drain began, or the reply came
    QPointer<QObject> talk;  // the conversation whose request it was
  };
  // True when the datagram belongs to a drained reply (and is dropped).
  bool Drained(int opcode, const QHostAddress& sender);
  bool DrainOver(const Drain& d, qint64 now) const;
  qint64 SettlesAt(const Drain& d) const;
  // The drain of `opcode`'s reply from `from` that is still on, if any.
  Drain* DrainOf(int opcode, const QHostAddress& from);
  const Drain* DrainOf(int opcode, const QHostAddress& from) const;
  // Waits for the answer to the request of `opcode` just sent; the wait also
  // ends when `abandon` holds. Unanswered, its answer is drained should it
  // still come.
  bool AwaitAnswer(int opcode, const std::function<bool()>& abandon);
  // A request to `to` whose reply would be the drained one's waits, under the
  // running conversation, for the drain to settle; false when that
  // conversation's Cancel ended the wait (nothing is sent then).
  bool WaitForDrain(const QByteArray& datagram, const QHostAddress& to);

  AppState& state_;
  UdpConfig config_;
  QUdpSocket* socket_ = nullptr;
  UdpReplies replies_;
  std::function<QString()> addressSource_;
  std::function<bool()> settingsProbe_;
  std::function<void(int)> faultHandler_;
  std::function<bool()> isEthernet_;
  QHostAddress probeTarget_;
  QHostAddress lastSender_;
  int binaryReplies_ = 0;  // opcode-8 replies so far
  bool lastSendFailed_ = false;
  bool receiving_ = false;
  int arrivalHook_ = 0;
  QElapsedTimer clock_;
  // By opcode: a request's reply drains whatever another kind's does.
  std::map<int, Drain> drains_;
  static constexpr int kOpcodes = 100;
  std::array<int, kOpcodes> arrivals_{};
};

}  // namespace zq
