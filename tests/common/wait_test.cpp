#include "common/Wait.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace zq;

namespace {
// Counts the ticks of a 10 ms timer and the longest gap between them.
struct TickWatch {
  QTimer timer;
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 maxGap = 0;
  int ticks = 0;
  TickWatch() {
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      qint64 now = clock.elapsed();
      maxGap = std::max(maxGap, now - last);
      last = now;
      ++ticks;
    });
    clock.start();
    timer.start(10);
  }
};
}  // namespace

TEST(Wait, DelayKeepsTimersTickingAndLastsItsTime) {
  TickWatch watch;
  QElapsedTimer t;
  t.start();
  DelayMs(300);
  EXPECT_GE(t.elapsed(), 295);
  EXPECT_LT(t.elapsed(), 600);
  EXPECT_GE(watch.ticks, 20);
  EXPECT_LT(watch.maxGap, 50);
}

TEST(Wait, WaitSecondsTakesFractions) {
  TickWatch watch;
  QElapsedTimer t;
  t.start();
  WaitSeconds(0.1);
  EXPECT_GE(t.elapsed(), 95);
  EXPECT_GE(watch.ticks, 5);
}

TEST(Wait, EndsAsSoonAsConditionHoldsAfterAWake) {
  bool ready = false;
  QTimer::singleShot(30, [&] {
    ready = true;
    NotifyWaiters();
  });
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(WaitUntil([&] { return ready; }, 2000));
  EXPECT_LT(t.elapsed(), 200);
}

TEST(Wait, TimesOutWhenConditionNeverHolds) {
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(WaitUntil([] { return false; }, 120));
  EXPECT_GE(t.elapsed(), 115);
}

TEST(Wait, EndsWhenOwnerWindowCloses) {
  QWidget w;
  w.show();
  QTimer::singleShot(30, [&] { w.hide(); });
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(WaitUntil([] { return false; }, 3000, &w));
  EXPECT_LT(t.elapsed(), 500);
}

TEST(Wait, AbortEndsRunningAndLaterWaits) {
  QTimer::singleShot(30, [] { AbortAllWaits(); });
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(WaitUntil([] { return false; }, 3000));
  EXPECT_LT(t.elapsed(), 500);
  EXPECT_FALSE(WaitUntil([] { return false; }, 3000));
  ResetWaitAbort();
  EXPECT_FALSE(WaitsAborted());
}
