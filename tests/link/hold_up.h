#pragma once
// A test process held up the way a loaded machine holds one up: the drive's
// answer reaches the port, the process stops past the wait's time limit, and
// the first thing it serves when it goes on is a wake of the waits. The event
// loop has not looked at the port since the answer came, so the wait judges
// its time limit while the answer is only at the port, and nothing serves the
// port's notice before the caller looks: only a wait that takes in what has
// arrived sees the answer.
//
// The answer goes out from the next pass of posted work and the stop follows
// it there; the wake is posted behind them, so it runs in that same pass,
// before the event loop polls the port again. `first`, when given, runs in
// that pass just before the answer goes out (the user's click that came
// before it); `after`, when given, runs at the end of the stop, as the waits
// are about to wake (a test looks there at what reached the port). What is
// posted belongs to `owner` (the drive of the rig): a test that ends before
// it runs leaves nothing to run on a rig that has gone.
#include <QByteArray>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>

#include "common/Wait.h"

namespace zq::test {

inline void HoldUpAround(QObject* owner, const std::function<void()>& send, int ms,
                         const std::function<void()>& first = {}, const std::function<void()>& after = {}) {
  QTimer::singleShot(0, owner, [send, ms, first, after] {
    if (first) first();
    send();
    QThread::msleep(static_cast<unsigned long>(ms));
    if (after) after();
  });
  NotifyWaiters();
}

// For the serial drive's replyOut: holds up once, at the answer to `command`.
inline std::function<void(const QByteArray&, const std::function<void()>&)> HoldUpAt(
    QObject* owner, const QByteArray& command, int ms, const std::function<void()>& first = {},
    const std::function<void()>& after = {}) {
  auto done = std::make_shared<bool>(false);
  return [owner, command, ms, first, after, done](const QByteArray& answering, const std::function<void()>& send) {
    if (*done || answering != command) return send();
    *done = true;
    HoldUpAround(owner, send, ms, first, after);
  };
}

// For the UDP drive's answerOut: holds up once, at the answer with `opcode`.
inline std::function<void(int, const std::function<void()>&)> HoldUpAtOpcode(
    QObject* owner, int opcode, int ms, const std::function<void()>& first = {}) {
  auto done = std::make_shared<bool>(false);
  return [owner, opcode, ms, first, done](int answering, const std::function<void()>& send) {
    if (*done || answering != opcode) return send();
    *done = true;
    HoldUpAround(owner, send, ms, first);
  };
}

}  // namespace zq::test
