#pragma once
// How long the whole process was held off the processor (stopped with SIGSTOP,
// or not scheduled on a loaded machine). One thread of the process wakes every
// few milliseconds: a gap between its wake-ups well over that is time no thread
// of the process ran. A main thread that blocks (a wait that does not serve
// events) leaves this thread running, so its time does not count as held.
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace zq::test {

class HoldUps {
 public:
  // Counts from now.
  HoldUps() : start_(TotalMs()) {}
  // Held off since this was made, in ms.
  qint64 HeldMs() const { return TotalMs() - start_; }

  // Held off since the watch of the process began (its first use), in ms; a
  // hold-up the watching thread has not yet seen end counts too, so a caller
  // that runs on first after one sees it.
  static qint64 TotalMs() { return Watcher::Get().HeldUs() / 1000; }

 private:
  class Watcher {
   public:
    static Watcher& Get() {
      static Watcher w;
      return w;
    }
    qint64 HeldUs() const {
      const std::lock_guard<std::mutex> hold(mutex_);
      return heldUs_ + Held(NowUs() - lastUs_);
    }

   private:
    using Clock = std::chrono::steady_clock;
    static constexpr qint64 kStepUs = 5000;
    // Gaps shorter than this are a sleep's usual lateness, not a hold-up.
    static constexpr qint64 kSlackUs = 30000;
    Watcher() {
      thread_ = std::thread([this] {
        while (!stop_.load()) {
          std::this_thread::sleep_for(std::chrono::microseconds(kStepUs));
          const std::lock_guard<std::mutex> hold(mutex_);
          const qint64 now = NowUs();
          heldUs_ += Held(now - lastUs_);
          lastUs_ = now;
        }
      });
    }
    ~Watcher() {
      stop_ = true;
      thread_.join();
    }
    static qint64 NowUs() {
      return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
    }
    static qint64 Held(qint64 gapUs) { return gapUs > kSlackUs ? gapUs - kStepUs : 0; }
    mutable std::mutex mutex_;
    qint64 heldUs_ = 0;
    qint64 lastUs_ = NowUs();
    std::atomic<bool> stop_{false};
    std::thread thread_;
  };
  qint64 start_;
};

}  // namespace zq::test
