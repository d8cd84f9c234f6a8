#pragma once
// The text-command session that the status monitors and the wizards hold with
// the drive. The window that owns the session takes every received byte
// through ProcessChar (the link routes them to the active window by name);
// the session keeps the reply bytes in `RxBuffer`, catches the drive's
// three-byte power-up message, and runs queries: renew the buffer, send the
// command with its CR, wait (events keep flowing) until the reply is complete
// or its time is up, hand back the text, renew again. A reply that comes after
// its time lands in a buffer the next query renews, so it is never taken for
// another query's answer unless it carries that query's key.
//
// Stop() ends every wait of the session at once (its window is closing); a
// wait also ends when the link can no longer carry commands (a pulled cable).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace zq {

class SessionLink;

// How a window's commands reach the drive.
enum class SendPath {
  Kwl,   // source.SendKWL: address character rule on the serial link, or UDP
  Port,  // straight to the serial port, never over UDP
  // Straight to the serial port on the serial link (no address character);
  // the UDP link when it is chosen, so nothing goes to a serial port then.
  PortOrUdp,
};

// How the answer "00" to a power-up message goes out.
// PortOnSerial: to the serial port, and only while the serial link is chosen.
enum class PowerUpAnswer { Port, Acl, KwlNoCr, PortOnSerial };

struct SessionRules {
  int keptHigh = 194;   // bytes 32..keptHigh are kept (with 10, and 13 when keepCR)
  bool keepCR = true;
  PowerUpAnswer powerUpAnswer = PowerUpAnswer::Port;
};

class TextSession {
 public:
  using Complete = std::function<bool(const QByteArray& reply)>;

  TextSession(SessionLink& link, SessionRules rules = {});

  SessionLink& link() { return link_; }
  const SessionRules& Rules() const { return rules_; }

  // One received byte.
  void ProcessChar(uint8_t c);
  // Acts on a collected power-up message (its three bytes).
  void DoPowerUp(const std::vector<uint8_t>& msg);
  bool CapturingPowerUp() const { return capturing_; }
  void SetCapturingPowerUp(bool on) { capturing_ = on; }

  // The reply text: the kept bytes since the last renewal.
  const QByteArray& RxBuffer() const { return rx_; }
  void Renew() { rx_.clear(); }

  // One command followed by its CR.
  void Send(const QByteArray& command, SendPath path);
  // A text without CR (the caller's CRs stand inside it).
  void SendText(const QByteArray& text, SendPath path);
  // Told each text right after it went out (tests follow a session's steps by it).
  std::function<void(const QByteArray& text)> sent;

  struct Reply {
    QByteArray text;        // what had been collected when the wait ended
    bool complete = false;  // the completion rule held
  };
  // The text query. `renewBefore` false keeps what the buffer holds (the
  // queries that rely on the one before them having renewed it).
  Reply Query(const QByteArray& command, const Complete& complete, int timeoutMs, SendPath path,
              bool renewBefore = true);
  // The usual rule: the command's key ("SC=") and a CR after it.
  static Complete KeyAndCRRule(const QByteArray& key);
  static Complete AnyByteRule();
  static Complete AnyCRRule();
  static Complete KeyRule(const QByteArray& key);

  // Waits until `done` or `timeoutMs`; false when it ended otherwise.
  // `reply` gets the collected text as it stood when the wait ended.
  bool WaitFor(const Complete& done, int timeoutMs, QByteArray* reply = nullptr);
  // A pause; false when the session was stopped or the link went away meanwhile.
  bool Pause(int ms);

  void Stop();
  void Resume() { stopped_ = false; }
  bool Stopped() const { return stopped_; }
  // The link can no longer carry commands.
  bool LinkLost() const;
  // Neither stopped nor lost: a caller goes on after a wait only then.
  bool Going() const { return !stopped_ && !LinkLost(); }

 private:
  SessionLink& link_;
  SessionRules rules_;
  QByteArray rx_;
  std::vector<uint8_t> powerUp_;
  bool capturing_ = false;
  bool stopped_ = false;
};

}  // namespace zq
