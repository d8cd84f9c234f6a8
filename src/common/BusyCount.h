#pragma once
// How deep a window's waiting code runs: a request to close that comes while
// it waits is put off until the outermost wait has ended, so a window is never
// taken down under its own waiting code.
#include <functional>
#include <utility>

namespace zq {

class BusyCount {
 public:
  // `afterLast` runs each time the outermost scope ends.
  explicit BusyCount(std::function<void()> afterLast) : afterLast_(std::move(afterLast)) {}
  BusyCount(const BusyCount&) = delete;
  BusyCount& operator=(const BusyCount&) = delete;

  bool Busy() const { return depth_ > 0; }

  class Scope {
   public:
    explicit Scope(BusyCount& count) : count_(count) { ++count_.depth_; }
    ~Scope() {
      if (--count_.depth_ == 0 && count_.afterLast_) count_.afterLast_();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    BusyCount& count_;
  };

 private:
  int depth_ = 0;
  std::function<void()> afterLast_;
};

}  // namespace zq
