#pragma once
// What a text-command session uses of the link: the send procedures of the
// serial link (which also carry UDP), the UDP link's EtherNet/IP queries, the
// `HostMode` guard and the main window's firmware label and beep. Writes go
// only to a link that is open: the serial link's own procedures drop what
// cannot be sent.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace zq {

struct AppState;
class DriveLink;
class UdpLink;

class SessionLink {
 public:
  SessionLink(AppState& state, DriveLink& serial, UdpLink* udp);

  AppState& state() { return state_; }
  DriveLink& serial() { return serial_; }
  UdpLink* udp() { return udp_; }

  bool IsEthernet() const;
  bool PortOpen() const;
  // The link a session runs on can still carry commands: the serial port is
  // open, or the UDP link is chosen and bound.
  bool Usable() const;

  // `source.SendKWL`: the caller adds the CR.
  void SendKWL(const QByteArray& text);
  // Straight to the serial port, unchanged; nothing when it is not open.
  void WritePort(const QByteArray& bytes);
  // `source.SendACL`.
  void SendACL(const QByteArray& text);
  // Reads and drops what waits in the serial port's input (nothing over UDP).
  void Flush();
  void RenewReplyBytes();
  // A query whose answer is a line went out, due within `timeMs`, and its
  // answer came: one left out when the session ends drains (serial link).
  void TextAsked(int timeMs);
  void TextAnswered();
  // A 255 and the two bytes behind it are the connected drive's own power-up
  // greeting (DriveLink::IsOwnGreeting).
  bool IsOwnGreeting(uint8_t fwCode, uint8_t model) const;
  void SetHostMode(bool on);
  bool HostMode() const;

  // EtherNet/IP presence and connection state (false at once on the serial
  // link); their waits end early when `abandon` holds. A query that cannot be
  // sent is not told here: LastUdpSendFailed says so, and the session tells.
  // While an earlier query's answer may still come, the next one of its kind
  // is not sent: the EtherNet/IP query then says no, the state query
  // connected, as when unanswered.
  bool QueryEIP(const std::function<bool()>& abandon = nullptr);
  bool QueryEIPState(const std::function<bool()>& abandon = nullptr);
  // The last UDP packet could not be sent (bad address, socket not bound,
  // the system refused it).
  bool LastUdpSendFailed() const;
  // The drive address the UDP link sends to, as the address box holds it.
  QString UdpAddressText() const;
  // The UDP link told the user it cannot reach the drive; ResetLinkFailureTold
  // lets it tell once more.
  bool LinkFailureTold() const;
  void ResetLinkFailureTold();

  // The main window's firmware label and its beep.
  std::function<void(const QString&)> setDriveVersion;
  std::function<void()> beep;

 private:
  AppState& state_;
  DriveLink& serial_;
  UdpLink* udp_;  // outlives the session, as the main window holds it
};

}  // namespace zq
