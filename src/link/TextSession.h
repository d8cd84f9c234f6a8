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
// Every command leaves through one queue, in the order it was given: a
// click's command that has to wait a moment before it goes out still goes
// before anything queued after it, whatever waits run meanwhile. An idle
// queue sends at once, so a plain Send goes out before it returns.
//
// Stop() ends every wait of the session at once (its window is closing) and
// drops the queries not yet sent; commands still go out. A wait also ends
// when the link can no longer carry commands (a pulled cable).
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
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
  // Told once a power-up message has been acted on: the drive restarted, and
  // what the session had set up in it is gone. Runs inside the receive path,
  // so it must not wait.
  std::function<void()> restarted;
  bool CapturingPowerUp() const { return capturing_; }
  void SetCapturingPowerUp(bool on) { capturing_ = on; }

  // The reply text: the kept bytes since the last renewal.
  const QByteArray& RxBuffer() const { return rx_; }
  void Renew() { rx_.clear(); }

  // One text for the outgoing queue.
  struct Outgoing {
    QByteArray text;  // as it stands (CRs inside); empty: a pause only
    SendPath path = SendPath::Kwl;
    int delayMs = 0;    // goes out no sooner than this long after it was queued
    int gapMs = 0;      // nothing goes out for this long after it
    bool poll = false;  // a query: Stop() drops it while it waits
    std::function<void()> before;  // right before it goes out
    std::function<void()> after;   // once its gap has passed
  };
  using Ticket = quint64;
  Ticket Enqueue(Outgoing item);
  bool IsSent(Ticket t) const { return t <= lastSent_; }
  // Something waits to go out, or the gap after the last text still runs.
  bool Queued() const;
  // Waits until the queue is idle; false when `timeoutMs` passed first.
  bool Flush(int timeoutMs = 30000);
  // Waits until `t` went out; false when the session stopped or the link
  // went away first.
  bool WaitSent(Ticket t);

  // One command followed by its CR.
  Ticket Send(const QByteArray& command, SendPath path);
  // A text without CR (the caller's CRs stand inside it).
  Ticket SendText(const QByteArray& text, SendPath path);
  // Told each text right after it went out, and each text as it joins the
  // queue (tests follow a session's steps by them).
  std::function<void(const QByteArray& text)> sent;
  std::function<void(const QByteArray& text)> queued;

  struct Reply {
    QByteArray text;        // what had been collected when the wait ended
    bool complete = false;  // the completion rule held
  };
  // A command whose answer is a line, sent as a query: the buffer is renewed
  // as it goes out (unless `renewBefore` is false), and the link learns that
  // an answer is due within `timeoutMs`, so that one still out when the
  // session ends is drained, whoever waits for it. Every text request goes
  // out through here.
  Ticket Ask(const QByteArray& command, SendPath path, int timeoutMs, bool renewBefore = true);
  // The text query: Ask, then the wait for the answer. `renewBefore` false
  // keeps what the buffer holds (the queries that rely on the one before
  // them having renewed it).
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

  // Bytes received so far (kept or not).
  quint64 Received() const { return received_; }
  // The window's asker number on the link (DriveLink::AskerScope): its
  // texts go out under it.
  quint64 Asker() const { return asker_; }

 private:
  struct Item {
    Outgoing out;
    Ticket ticket;
    qint64 due;
  };
  // One byte, counted already.
  void Take(uint8_t c);
  void Pump();
  void Arm();
  void Write(const QByteArray& text, SendPath path);

  SessionLink& link_;
  SessionRules rules_;
  const quint64 asker_;
  QByteArray rx_;
  std::vector<uint8_t> powerUp_;
  bool capturing_ = false;
  bool stopped_ = false;
  quint64 received_ = 0;

  std::deque<Item> queue_;
  Ticket nextTicket_ = 0;
  Ticket lastSent_ = 0;
  qint64 freeAt_ = 0;  // on clock_: the gap of the last text ends
  std::function<void()> afterGap_;
  bool pumping_ = false;
  QElapsedTimer clock_;
  QTimer pump_;
};

}  // namespace zq
