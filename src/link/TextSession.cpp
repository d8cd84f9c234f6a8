#include "link/TextSession.h"

#include <QElapsedTimer>

#include "common/Wait.h"
#include "link/ReplyText.h"
#include "link/SessionLink.h"

namespace zq {

TextSession::TextSession(SessionLink& link, SessionRules rules) : link_(link), rules_(rules) {}

void TextSession::ProcessChar(uint8_t c) {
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

void TextSession::DoPowerUp(const std::vector<uint8_t>& msg) {
  if (!msg.empty() && msg[0] == 255) {
    const int model = msg.size() > 2 ? msg[2] : 0;
    const int fw = msg.size() > 1 ? msg[1] : 0;
    if (model < 200) {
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
    if (link_.setDriveVersion) link_.setDriveVersion(QString::number((fw + 100) / 100.0, 'f', 2));
  }
  capturing_ = false;
  powerUp_.clear();
}

void TextSession::SendText(const QByteArray& text, SendPath path) {
  if (path == SendPath::Port || (path == SendPath::PortOrUdp && !link_.IsEthernet())) link_.WritePort(text);
  else link_.SendKWL(text);
  if (sent) sent(text);
}

void TextSession::Send(const QByteArray& command, SendPath path) { SendText(command + '\r', path); }

TextSession::Reply TextSession::Query(const QByteArray& command, const Complete& complete, int timeoutMs,
                                      SendPath path, bool renewBefore) {
  if (renewBefore) Renew();
  Send(command, path);
  Reply r;
  r.complete = WaitFor(complete, timeoutMs, &r.text);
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
    if (clock.elapsed() >= timeoutMs) return decide(false);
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
  NotifyWaiters();
}

}  // namespace zq
