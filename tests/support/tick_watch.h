#pragma once
// Watches the event loop while code under test waits: a 10 ms timer counts its
// ticks. A wait that blocked the loop would let it tick about once, however
// long the wait lasted.
//
// A loaded machine (several builds and test runs at once, or a virtual machine
// whose processor serves others meanwhile) holds a process off for 100 ms and
// more now and then, so single gaps between ticks prove nothing. What holds on
// any machine: over a watched stretch of waits the timer ticks at least a
// quarter as often as on an idle one. The waits a test watches last long
// enough (hundreds of milliseconds) that a blocked one falls far short of that.
// Stretches the whole process was held off (stopped, or not scheduled) are
// left out of what an idle machine would have given: no thread ran then, so a
// blocked wait is still told from a held-up process.
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <string>

#include "support/hold_ups.h"

namespace zq::test {

struct TickWatch {
  QTimer timer;
  QElapsedTimer clock;
  qint64 last = 0, maxGap = 0;
  int ticks = 0;
  HoldUps held;
  TickWatch() {
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      const qint64 now = clock.elapsed();
      maxGap = std::max(maxGap, now - last);
      last = now;
      ++ticks;
    });
    clock.start();
    timer.start(10);
  }
  // At least a quarter of the ticks an idle machine would have given by now.
  bool KeptTicking() const { return ticks * 4 >= (clock.elapsed() - held.HeldMs()) / 10; }
  // The time the loop ticked through: what waits that serve the loop took,
  // without the stretches a loaded machine held the process off.
  qint64 TickedMs() const { return static_cast<qint64>(ticks) * 10; }
  std::string Report() const {
    return QStringLiteral("%1 ticks in %2 ms, longest gap %3 ms, held off %4 ms")
        .arg(ticks)
        .arg(clock.elapsed())
        .arg(maxGap)
        .arg(held.HeldMs())
        .toStdString();
  }
};

}  // namespace zq::test
