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
// blocked wait is still told from a held-up process. So is the time the
// watching thread alone stood ready to run while the machine served others
// (the kernel counts it per thread): a blocked wait sleeps, it does not stand
// ready, so it is still told.
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>

#include "support/hold_ups.h"

namespace zq::test {

// How much longer the program's own code computes in this build than in the
// plain one: the sanitizers' checks make every step several times as long.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kComputeScale = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr int kComputeScale = 3;
#else
inline constexpr int kComputeScale = 1;
#endif
#else
inline constexpr int kComputeScale = 1;
#endif

struct TickWatch {
  QTimer timer;
  QElapsedTimer clock;
  qint64 last = 0, maxGap = 0;
  // The longest gap between ticks on the processor time the watching (main)
  // thread itself used: what code that kept the loop from turning computed,
  // however long a loaded machine or a stop held the thread off meanwhile.
  qint64 lastRunUs = RunUs(), maxRunGapUs = 0;
  int ticks = 0;
  HoldUps held;
  const qint64 readyStartMs = ReadyMs();
  TickWatch() {
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      const qint64 now = clock.elapsed();
      maxGap = std::max(maxGap, now - last);
      last = now;
      const qint64 run = RunUs();
      maxRunGapUs = std::max(maxRunGapUs, run - lastRunUs);
      lastRunUs = run;
      ++ticks;
    });
    clock.start();
    timer.start(10);
  }
  static qint64 RunUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
  }
  // How long this thread stood ready to run without running, in ms (0 where
  // the kernel does not tell).
  static qint64 ReadyMs() {
    std::ifstream stat("/proc/thread-self/schedstat");
    long long runNs = 0, waitNs = 0;
    if (!(stat >> runNs >> waitNs)) return 0;
    return static_cast<qint64>(waitNs / 1000000);
  }
  qint64 HeldOffMs() const { return held.HeldMs() + (ReadyMs() - readyStartMs); }
  qint64 MaxRunGapMs() const { return maxRunGapUs / 1000; }
  // At least a quarter of the ticks an idle machine would have given by now.
  bool KeptTicking() const { return ticks * 4 >= (clock.elapsed() - HeldOffMs()) / 10; }
  // The time the loop ticked through: what waits that serve the loop took,
  // without the stretches a loaded machine held the process off.
  qint64 TickedMs() const { return static_cast<qint64>(ticks) * 10; }
  std::string Report() const {
    return QStringLiteral("%1 ticks in %2 ms, longest gap %3 ms (%4 ms run), held off %5 ms, ready %6 ms")
        .arg(ticks)
        .arg(clock.elapsed())
        .arg(maxGap)
        .arg(MaxRunGapMs())
        .arg(held.HeldMs())
        .arg(ReadyMs() - readyStartMs)
        .toStdString();
  }
};

}  // namespace zq::test
