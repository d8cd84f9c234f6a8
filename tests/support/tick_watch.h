#pragma once
// Watches the event loop while code under test waits: a 10 ms timer counts its
// ticks and the longest gap between them. A wait that blocked the loop would
// stop the timer for as long as it lasts.
//
// A loaded machine (several builds and test runs at once, or a virtual machine
// whose processor serves others meanwhile) holds a process off for 100 ms and
// more now and then. So a gap under kLoadPauseMs proves nothing wrong, and the
// waits a test watches this way last clearly longer than that.
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace zq::test {

constexpr qint64 kLoadPauseMs = 250;

struct TickWatch {
  QTimer timer;
  QElapsedTimer clock;
  qint64 last = 0, maxGap = 0;
  int ticks = 0;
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
};

}  // namespace zq::test
