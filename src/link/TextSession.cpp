#include "link/TextSession.h"

#include <algorithm>

#include "common/Wait.h"
#include "link/CommandSet.h"
#include "link/DriveLink.h"
#include "link/ReplyText.h"
#include "link/SessionLink.h"

namespace zq {

TextSession::TextSession(SessionLink& link, SessionRules rules)
    : link_(link), rules_(rules), asker_(DriveLink::NewAsker()) {
  clock_.start();
  pump_.setSingleShot(true);
  pump_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&pump_, &QTimer::timeout, [this] {
    Pump();
    // Waits for a text sent late, or for the queue to go idle, look again.
    NotifyWaiters();
  });
}

void TextSession::ProcessChar(uint8_t c) {
  ++received_;
  Take(c);
}

void TextSession::Take(uint8_t c) {
  if (capturing_) {
    powerUp_.push_back(c);
    if (powerUp_.size() >= 3) DoPowerUp(powerUp_);
    return;
  }
  if (c == 255) {
    capturing_ = true;
    powerUp_.assign(1, c);
    return;
  }
  const bool kept = (c == 13 && rules_.keepCR) || c == 10 || (c >= 32 && c <= rules_.keptHigh);
  if (!kept) return;
  rx_.append(static_cast<char>(c));
  // A waiting query looks at once rather than at its next re-check.
  NotifyWaiters();
}

void TextSession::DoPowerUp(const std::vector<uint8_t>& bytes) {
  const std::vector<uint8_t> msg = bytes;  // may be the capture itself
  capturing_ = false;
  powerUp_.clear();
  if (msg.empty() || msg[0] != 255) return;
  if (msg.size() < 3 || !link_.IsOwnGreeting(msg[1], msg[2])) {
    // A stray 255 in a line (digits are model numbers too): what follows it
    // is the line's own text.
    for (size_t i = 1; i < msg.size(); ++i) Take(msg[i]);
    return;
  }
  if (msg[2] < 200) {
    switch (rules_.powerUpAnswer) {
      case PowerUpAnswer::Port: link_.WritePort(QByteArrayLiteral("00")); break;
      case PowerUpAnswer::Acl: link_.SendACL(QByteArrayLiteral("00")); break;
      case PowerUpAnswer::KwlNoCr: link_.SendKWL(QByteArrayLiteral("00")); break;
      case PowerUpAnswer::PortOnSerial:
        if (!link_.IsEthernet()) link_.WritePort(QByteArrayLiteral("00"));
        break;
    }
  }
  if (link_.beep) link_.beep();
  if (link_.setDriveVersion) link_.setDriveVersion(QString::fromStdString(FirmwareVersionText(msg[1])));
  if (restarted) restarted();
}

void TextSession::Write(const QByteArray& text, SendPath path) {
  if (path == SendPath::Port || (path == SendPath::PortOrUdp && !link_.IsEthernet())) link_.WritePort(text);
  else link_.SendKWL(text);
  if (sent) sent(text);
}

TextSession::Ticket TextSession::Enqueue(Outgoing item) {
  const qint64 due = clock_.elapsed() + std::max(0, item.delayMs);
  const Ticket t = ++nextTicket_;
  if (queued && !item.text.isEmpty()) queued(item.text);
  queue_.push_back(Item{std::move(item), t, due});
  Pump();
  return t;
}

void TextSession::Pump() {
  // A text's own steps (a message box of the link, say) may run events: the
  // outer pass goes on with the queue afterwards.
  if (pumping_) return;
  pumping_ = true;
  for (;;) {
    const qint64 now = clock_.elapsed();
    if (afterGap_) {
      if (now < freeAt_) break;
      const std::function<void()> after = std::move(afterGap_);
      afterGap_ = nullptr;
      after();
      continue;
    }
    if (queue_.empty() || now < queue_.front().due || now < freeAt_) break;
    Item item = std::move(queue_.front());
    queue_.pop_front();
    {
      const DriveLink::AskerScope asking(link_.serial(), asker_);
      if (item.out.before) item.out.before();
      if (!item.out.text.isEmpty()) Write(item.out.text, item.out.path);
    }
    lastSent_ = item.ticket;
    freeAt_ = now + std::max(0, item.out.gapMs);
    afterGap_ = std::move(item.out.after);
  }
  pumping_ = false;
  Arm();
}

void TextSession::Arm() {
  const qint64 now = clock_.elapsed();
  qint64 wake = -1;
  if (afterGap_) wake = freeAt_;
  else if (!queue_.empty()) wake = std::max(queue_.front().due, freeAt_);
  else if (now < freeAt_) wake = freeAt_;  // Flush waits the gap out
  if (wake < 0) {
    pump_.stop();
    return;
  }
  pump_.start(static_cast<int>(std::max<qint64>(0, wake - now)));
}

bool TextSession::Queued() const { return !queue_.empty() || afterGap_ || clock_.elapsed() < freeAt_; }

bool TextSession::Flush(int timeoutMs) {
  if (!Queued()) return true;
  return WaitUntil([this] { return !Queued(); }, timeoutMs);
}

bool TextSession::WaitSent(Ticket t) {
  if (!IsSent(t)) WaitUntil([this, t] { return IsSent(t) || !Going(); }, 30000);
  return IsSent(t);
}

TextSession::Ticket TextSession::SendText(const QByteArray& text, SendPath path) {
  Outgoing o;
  o.text = text;
  o.path = path;
  return Enqueue(std::move(o));
}

TextSession::Ticket TextSession::Send(const QByteArray& command, SendPath path) {
  return SendText(command + '\r', path);
}

TextSession::Ticket TextSession::Ask(const QByteArray& command, SendPath path, int timeoutMs, bool renewBefore) {
  Outgoing o;
  o.text = command + '\r';
  o.path = path;
  o.poll = true;
  o.before = [this, renewBefore, timeoutMs] {
    // Renewed when it goes out: what came before belongs to earlier texts.
    if (renewBefore) Renew();
    link_.TextAsked(timeoutMs);
  };
  return Enqueue(std::move(o));
}

TextSession::Reply TextSession::Query(const QByteArray& command, const Complete& complete, int timeoutMs,
                                      SendPath path, bool renewBefore) {
  const Ticket t = Ask(command, path, timeoutMs, renewBefore);
  Reply r;
  if (WaitSent(t)) r.complete = WaitFor(complete, timeoutMs, &r.text);
  if (r.complete) link_.TextAnswered();
  Renew();
  return r;
}

TextSession::Complete TextSession::KeyAndCRRule(const QByteArray& key) {
  return [key](const QByteArray& reply) { return KeyAndCR(reply, key); };
}

TextSession::Complete TextSession::AnyByteRule() {
  return [](const QByteArray& reply) { return !reply.isEmpty(); };
}

TextSession::Complete TextSession::AnyCRRule() {
  return [](const QByteArray& reply) { return reply.contains('\r'); };
}

TextSession::Complete TextSession::KeyRule(const QByteArray& key) {
  return [key](const QByteArray& reply) { return KeyAt(reply, key) >= 0; };
}

bool TextSession::LinkLost() const { return !link_.Usable(); }

bool TextSession::WaitFor(const Complete& done, int timeoutMs, QByteArray* reply) {
  // Our clock starts before the wait's own, so it has passed the time limit
  // whenever the wait has: what arrives later (while a nested wait of other
  // code held this one up) does not count as the answer.
  QElapsedTimer clock;
  clock.start();
  bool decided = false, complete = false;
  QByteArray seen;
  auto decide = [&](bool ok) {
    decided = true;
    complete = ok;
    seen = rx_;
    return true;
  };
  auto check = [&] {
    if (decided) return true;
    if (!Going()) return decide(false);
    if (done && done(rx_)) return decide(true);
    if (clock.elapsed() >= timeoutMs) {
      // What came in time counts, even when its notice is not in yet.
      TakeWhatHasArrived();
      return decide(Going() && done && done(rx_));
    }
    return false;
  };
  if (!check()) WaitUntil(check, timeoutMs);
  if (!decided) decide(false);
  if (reply) *reply = seen;
  return complete;
}

bool TextSession::Pause(int ms) {
  if (!Going()) return false;
  if (ms > 0) WaitUntil([this] { return !Going(); }, ms);
  return Going();
}

void TextSession::Stop() {
  stopped_ = true;
  // The queries not yet sent have no one to wait for their replies.
  queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [](const Item& i) { return i.out.poll; }), queue_.end());
  Arm();
  NotifyWaiters();
}

}  // namespace zq
