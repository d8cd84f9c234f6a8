#include "common/Wait.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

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

// A process held up inside a wait past its time limit finds the deadline and
// the recheck both overdue, and perhaps a wake as well: the wait takes in what
// has arrived once, and decides once.
TEST(Wait, HeldUpPastItsTimeItTakesInOnce) {
  int taken = 0;
  const int hook = AddArrivalHook([&] { ++taken; });
  struct Case {
    const char* what;
    bool wake;  // the waits are woken right after the hold-up
    std::function<void()> run;
  };
  const Case cases[] = {
      {"wait for a condition", false, [] { EXPECT_FALSE(WaitUntil([] { return false; }, 40)); }},
      {"wait for a condition, woken", true, [] { EXPECT_FALSE(WaitUntil([] { return false; }, 40)); }},
      {"pause", false, [] { DelayMs(40); }},
      {"pause, woken", true, [] { DelayMs(40); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    taken = 0;
    QTimer::singleShot(0, [wake = c.wake] {
      QThread::msleep(150);
      if (wake) NotifyWaiters();
    });
    c.run();
    EXPECT_EQ(taken, 1);
  }
  RemoveArrivalHook(hook);
}

// A hook is a link's receive path; a wait inside it (a message it shows)
// still takes in from the other links, while the hook itself is not run again
// inside itself.
TEST(Wait, WaitInsideAHookTakesInFromTheOtherLinks) {
  int outer = 0, other = 0;
  bool nestedSaw = false;
  const int first = AddArrivalHook([&] {
    ++outer;
    nestedSaw = WaitUntil([&] { return other > 0; }, 30);
  });
  const int second = AddArrivalHook([&] { ++other; });
  TakeWhatHasArrived();
  EXPECT_EQ(outer, 1);
  EXPECT_TRUE(nestedSaw);
  EXPECT_EQ(other, 2);  // once for the nested wait, once for the take-in around it
  RemoveArrivalHook(first);
  RemoveArrivalHook(second);
}

// A receive path that throws leaves the take-in working for every later wait.
TEST(Wait, HookThatThrowsLeavesTheTakeInWorking) {
  bool fail = true;
  int taken = 0;
  const int failing = AddArrivalHook([&] {
    if (fail) throw std::runtime_error("read failed");
  });
  const int counting = AddArrivalHook([&] { ++taken; });
  EXPECT_THROW(TakeWhatHasArrived(), std::runtime_error);
  fail = false;
  TakeWhatHasArrived();
  EXPECT_EQ(taken, 1);
  DelayMs(20);
  EXPECT_EQ(taken, 2);
  RemoveArrivalHook(failing);
  RemoveArrivalHook(counting);
}
