// The test clocks that leave out the stretches a process was held off: a
// process stopped by another one is held off; a main thread that blocks is not,
// so a wait that blocks the event loop still shows in the tick watch.
#include "support/hold_ups.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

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

// How long the threads of this process other than the main one waited,
// runnable, for a processor (the kernel's count), in ms.
qint64 OtherThreadsQueuedMs() {
  qint64 ns = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return 0;
  const std::string self = std::to_string(getpid());
  while (const dirent* e = readdir(tasks)) {
    const std::string tid = e->d_name;
    if (tid == "." || tid == ".." || tid == self) continue;
    if (FILE* f = std::fopen(("/proc/self/task/" + tid + "/schedstat").c_str(), "r")) {
      long long ran = 0, queued = 0;
      if (std::fscanf(f, "%lld %lld", &ran, &queued) == 2) ns += queued;
      std::fclose(f);
    }
  }
  closedir(tasks);
  return ns / 1000000;
}

// A thread of the test's own that wakes every few ms and adds up the gaps
// between its wake-ups: the stretches the whole process was stopped, or this
// thread was kept from running, as the machine did it. A gap under way when
// it is read counts too (the process may go on and read it before this
// thread has run again).
class Witness {
 public:
  Witness() {
    thread_ = std::thread([this] {
      while (!stop_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const qint64 now = NowMs();
        missedMs_ += Missed(now - lastMs_);
        lastMs_ = now;
      }
    });
  }
  ~Witness() {
    stop_ = true;
    thread_.join();
  }
  qint64 MissedMs() const { return missedMs_ + Missed(NowMs() - lastMs_); }

 private:
  static qint64 NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  static qint64 Missed(qint64 gap) { return gap > 20 ? gap - 5 : 0; }
  std::atomic<bool> stop_{false};
  std::atomic<qint64> missedMs_{0};
  std::atomic<qint64> lastMs_{NowMs()};
  std::thread thread_;
};

TEST(HoldUps, CountTheStopsOfTheProcessAndNotABlockedThread) {
  {
    HoldUps held;
    QElapsedTimer clock;
    clock.start();
    Stopper stop(50, 400);
    ASSERT_TRUE(stop.Started());
    stop.Done();
    EXPECT_GE(held.HeldMs(), 300);
    EXPECT_LE(held.HeldMs(), clock.elapsed());
  }

  // The main thread blocks 400 ms: nothing of it is held, unless the machine
  // held the process meanwhile. A try whose count the machine's own holds
  // (the process stopped, its other threads kept waiting for a processor)
  // account for tells nothing and is tried again; a count beyond them is a
  // fault.
  std::string tries;
  for (int i = 0; i < kTries; ++i) {
    Witness witness;
    const qint64 queuedBefore = OtherThreadsQueuedMs();
    HoldUps held;
    QThread::msleep(400);
    const qint64 counted = held.HeldMs();
    const qint64 machine = witness.MissedMs() + OtherThreadsQueuedMs() - queuedBefore;
    if (counted < 100) return;
    ASSERT_LE(counted, machine + 60) << "held " << counted << " ms of a blocked main thread; the machine held the "
                                     << "process " << machine << " ms";
    tries += " " + std::to_string(counted) + "/" + std::to_string(machine);
  }
  GTEST_SKIP() << "test limit: the machine held the process in every try (counted/machine ms:" << tries << ")";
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
