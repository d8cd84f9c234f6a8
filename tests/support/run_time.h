#pragma once
// The time the program has run since Restart(), on a 10 ms tick: a hold-up of
// the process (a loaded machine, a stop) counts as one tick, so the bounds and
// the moments of a test's clicks hold however the machine holds the test up.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

namespace zq::test {

class RunTime {
 public:
  RunTime() {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Take(); });
    clock_.start();
    timer_.start(10);
  }
  void Restart() {
    ms_ = 0;
    last_ = clock_.elapsed();
  }
  qint64 Ms() {
    Take();
    return ms_;
  }

 private:
  void Take() {
    const qint64 now = clock_.elapsed();
    ms_ += std::min<qint64>(now - last_, 50);
    last_ = now;
  }
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 ms_ = 0, last_ = 0;
};

}  // namespace zq::test
