#include "common/Wait.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/tick_watch.h"

using namespace zq;
using zq::test::TickWatch;


TEST(Wait, DelayKeepsTimersTickingAndLastsItsTime) {
  TickWatch watch;
  QElapsedTimer t;
  t.start();
  DelayMs(600);
  EXPECT_GE(t.elapsed(), 595);
  EXPECT_LT(t.elapsed(), 1500);
  EXPECT_TRUE(watch.KeptTicking()) << watch.Report();
}

TEST(Wait, WaitSecondsTakesFractions) {
  TickWatch watch;
  QElapsedTimer t;
  t.start();
  WaitSeconds(0.6);
  EXPECT_GE(t.elapsed(), 595);
  EXPECT_TRUE(watch.KeptTicking()) << watch.Report();
}

TEST(Wait, EndsAsSoonAsConditionHoldsAfterAWake) {
  bool ready = false;
  QTimer::singleShot(30, [&] {
    ready = true;
    NotifyWaiters();
  });
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(WaitUntil([&] { return ready; }, 5000));
  EXPECT_LT(t.elapsed(), 1500);  // long before the time-out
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
  EXPECT_FALSE(WaitUntil([] { return false; }, 5000, &w));
  EXPECT_LT(t.elapsed(), 1500);
}

TEST(Wait, AbortEndsRunningAndLaterWaits) {
  QTimer::singleShot(30, [] { AbortAllWaits(); });
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(WaitUntil([] { return false; }, 5000));
  EXPECT_LT(t.elapsed(), 1500);
  EXPECT_FALSE(WaitUntil([] { return false; }, 5000));
  ResetWaitAbort();
  EXPECT_FALSE(WaitsAborted());
}

// A wait that runs out of time first takes what has arrived, through the hooks
// the ports and sockets register, and decides on that; a wait ended by a
// closed window or by the program quitting takes nothing.
TEST(Wait, TimeOutTakesWhatHasArrivedBeforeItDecides) {
  bool arrived = false;  // stands for bytes waiting behind their port's notice
  int taken = 0;
  const int hook = AddArrivalHook([&] {
    ++taken;
    arrived = true;
  });
  EXPECT_TRUE(WaitUntil([&] { return arrived; }, 60));
  EXPECT_EQ(taken, 1);

  // A plain pause takes it too, for the check that follows it.
  arrived = false;
  DelayMs(30);
  EXPECT_TRUE(arrived);
  EXPECT_EQ(taken, 2);

  QWidget w;
  w.show();
  QTimer::singleShot(20, [&] { w.hide(); });
  arrived = false;
  EXPECT_FALSE(WaitUntil([&] { return arrived; }, 5000, &w));
  QTimer::singleShot(20, [] { AbortAllWaits(); });
  EXPECT_FALSE(WaitUntil([&] { return arrived; }, 5000));
  ResetWaitAbort();
  EXPECT_EQ(taken, 2);

  RemoveArrivalHook(hook);
  EXPECT_FALSE(WaitUntil([&] { return arrived; }, 30));
  EXPECT_EQ(taken, 2);
}
