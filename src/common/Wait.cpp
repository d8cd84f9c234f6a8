#include "common/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <map>
#include <vector>

namespace zq {
namespace {

// Carries the wake-up signal from receive paths to the running waits.
class WaitHub : public QObject {
  Q_OBJECT
 public:
  static WaitHub& instance() {
    static WaitHub* hub = [] {
      auto* h = new WaitHub;
      if (auto* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, h, [] { AbortAllWaits(); });
      return h;
    }();
    return *hub;
  }
  bool aborted = false;
  int depth = 0;
  std::map<int, std::function<void()>> hooks;
  int nextHook = 0;
  bool taking = false;
  // The conversation that waits begun now belong to (0: none), and the one cancelled.
  int talk = 0;
  int lastTalk = 0;
  int cancelledTalk = 0;
 signals:
  void wake();
};

// A wait still re-checks now and then, in case a store changed without a wake.
constexpr int kRecheckMs = 20;

}  // namespace

bool WaitUntil(const std::function<bool()>& done, int timeoutMs, QWidget* owner) {
  if (done && done()) return true;
  WaitHub& hub = WaitHub::instance();
  if (hub.aborted) return false;

  const int talk = hub.talk;
  QPointer<QWidget> watched(owner);
  const bool watching = owner != nullptr;
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  bool result = false;

  auto check = [&] {
    if (done && done()) {
      result = true;
      loop.quit();
      return;
    }
    if (hub.aborted || (talk != 0 && talk == hub.cancelledTalk) ||
        (watching && (watched.isNull() || !watched->isVisible()))) {
      loop.quit();
      return;
    }
    if (clock.elapsed() >= timeoutMs) {
      // Bytes that came in time may still wait behind their port's notice.
      TakeWhatHasArrived();
      result = done && done();
      loop.quit();
    }
  };

  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.setTimerType(Qt::PreciseTimer);
  QObject::connect(&deadline, &QTimer::timeout, &loop, check);
  deadline.start(std::max(0, timeoutMs));

  QTimer recheck;
  recheck.setTimerType(Qt::PreciseTimer);
  QObject::connect(&recheck, &QTimer::timeout, &loop, check);
  recheck.start(kRecheckMs);

  QObject::connect(&hub, &WaitHub::wake, &loop, check, Qt::QueuedConnection);

  ++hub.depth;
  loop.exec(QEventLoop::AllEvents);
  --hub.depth;
  return result || (done && done());
}

int AddArrivalHook(std::function<void()> takeArrived) {
  WaitHub& hub = WaitHub::instance();
  const int id = ++hub.nextHook;
  hub.hooks.emplace(id, std::move(takeArrived));
  return id;
}

void RemoveArrivalHook(int id) { WaitHub::instance().hooks.erase(id); }

void TakeWhatHasArrived() {
  WaitHub& hub = WaitHub::instance();
  // A receive path that itself ends up here must not run again inside itself.
  if (hub.taking) return;
  hub.taking = true;
  // A hook may add or remove hooks: run over a copy of the ids.
  std::vector<int> ids;
  for (const auto& h : hub.hooks) ids.push_back(h.first);
  for (int id : ids) {
    auto it = hub.hooks.find(id);
    if (it == hub.hooks.end()) continue;
    const std::function<void()> hook = it->second;
    if (hook) hook();
  }
  hub.taking = false;
}

void BeginConversationWaits() {
  WaitHub& hub = WaitHub::instance();
  hub.talk = ++hub.lastTalk;
}

void CancelConversationWaits() {
  WaitHub& hub = WaitHub::instance();
  if (hub.talk == 0) return;
  hub.cancelledTalk = hub.talk;
  hub.talk = ++hub.lastTalk;
  NotifyWaiters();
}

void EndConversationWaits() { WaitHub::instance().talk = 0; }

void NotifyWaiters() { emit WaitHub::instance().wake(); }

void AbortAllWaits() {
  WaitHub::instance().aborted = true;
  NotifyWaiters();
}

bool WaitsAborted() { return WaitHub::instance().aborted; }

void ResetWaitAbort() { WaitHub::instance().aborted = false; }

// A pause of 0 ms or less returns at once without serving events.
void DelayMs(int ms) {
  if (ms <= 0) return;
  WaitUntil(nullptr, ms);
}

// Serves pending events at least once, also for 0; never returns early.
void WaitSeconds(double seconds) {
  const int ms = static_cast<int>(std::ceil(seconds * 1000.0));
  if (ms <= 0) {
    QCoreApplication::processEvents();
    return;
  }
  WaitUntil(nullptr, ms);
}

int WaitDepth() { return WaitHub::instance().depth; }

}  // namespace zq

#include "Wait.moc"
