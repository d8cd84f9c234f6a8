// The test clocks that leave out the stretches a process was held off: a
// process stopped by another one is held off; a main thread that blocks is not,
// so a wait that blocks the event loop still shows in the tick watch.
#include "support/hold_ups.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QThread>

#include "common/Wait.h"
#include "support/tick_watch.h"

using namespace zq;
using namespace zq::test;

namespace {

void SleepMs(int ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0) {
  }
}

// Another process stops this one `afterMs` from now for `forMs`, as a shell's
// kill -STOP / kill -CONT would; the child only sleeps and signals.
class Stopper {
 public:
  Stopper(int afterMs, int forMs) {
    const pid_t parent = getpid();
    child_ = fork();
    if (child_ == 0) {
      SleepMs(afterMs);
      kill(parent, SIGSTOP);
      SleepMs(forMs);
      kill(parent, SIGCONT);
      _exit(0);
    }
  }
  ~Stopper() { Done(); }
  bool Started() const { return child_ > 0; }
  void Done() {
    if (child_ <= 0) return;
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = 0;
  }

 private:
  pid_t child_ = 0;
};

// Stops from outside (a loaded machine, a test run that stops this one) only add
// to what is held: a case that shows a blocked thread gets a few tries, and one
// stretch without them shows it.
constexpr int kTries = 6;

TEST(HoldUps, CountTheStopsOfTheProcessAndNotABlockedThread) {
  qint64 blockedHeld = 0;
  for (int i = 0; i < kTries; ++i) {
    HoldUps held;
    QThread::msleep(400);
    blockedHeld = held.HeldMs();
    if (blockedHeld < 100) break;
  }
  EXPECT_LT(blockedHeld, 100);

  HoldUps held;
  QElapsedTimer clock;
  clock.start();
  Stopper stop(50, 400);
  ASSERT_TRUE(stop.Started());
  stop.Done();
  EXPECT_GE(held.HeldMs(), 300);
  EXPECT_LE(held.HeldMs(), clock.elapsed());
}

// A wait that serves the loop keeps ticking though the process was stopped for
// most of it; a wait that blocks the loop is caught though it was stopped too.
TEST(TickWatchOfAStoppedProcess, TellsAServingWaitFromABlockingOne) {
  {
    TickWatch watch;
    Stopper stop(25, 450);
    ASSERT_TRUE(stop.Started());
    DelayMs(500);
    stop.Done();
    EXPECT_TRUE(watch.KeptTicking()) << watch.Report();
  }
  bool kept = true;
  std::string report;
  for (int i = 0; i < kTries && kept; ++i) {
    TickWatch watch;
    Stopper stop(25, 300);
    ASSERT_TRUE(stop.Started());
    QThread::msleep(900);
    stop.Done();
    kept = watch.KeptTicking();
    report = watch.Report();
  }
  EXPECT_FALSE(kept) << report;
}

}  // namespace
