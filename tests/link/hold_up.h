#pragma once
// A test process held up the way a loaded machine holds one up: right after
// the drive's answer went out, the process stops past the wait's time limit,
// and the first thing it serves when it goes on is a wake of the waits. So the
// time limit is judged before the port's or socket's notice of the answer has
// been served, exactly as when the process is stopped between the event
// loop's poll and its timers.
#include <QByteArray>
#include <QThread>
#include <functional>
#include <memory>

#include "common/Wait.h"

namespace zq::test {

inline void HoldUp(int ms) {
  QThread::msleep(static_cast<unsigned long>(ms));
  NotifyWaiters();
}

// For the serial drive's afterReply: holds up once, after the answer to `command`.
inline std::function<void(const QByteArray&)> HoldUpAfter(const QByteArray& command, int ms) {
  auto done = std::make_shared<bool>(false);
  return [command, ms, done](const QByteArray& answered) {
    if (*done || answered != command) return;
    *done = true;
    HoldUp(ms);
  };
}

// For the UDP drive's afterAnswer: holds up once, after the answer with `opcode`.
inline std::function<void(int)> HoldUpAfterOpcode(int opcode, int ms) {
  auto done = std::make_shared<bool>(false);
  return [opcode, ms, done](int answered) {
    if (*done || answered != opcode) return;
    *done = true;
    HoldUp(ms);
  };
}

}  // namespace zq::test
