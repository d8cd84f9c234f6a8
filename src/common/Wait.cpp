#include "common/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <map>
#include <set>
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
  // Hooks now running: a receive path that itself ends up in a take-in (a
  // message it shows waits) is not run again inside itself.
  std::set<int> running;
  // The conversation that waits begun now belong to (0: none), and the one cancelled.
  int talk = 0;
  int lastTalk = 0;
  int cancelledTalk = 0;
  int talkWaits = 0;  // waits running that belong to a conversation
  std::function<void()> talkWatcher;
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
  // After a hold-up the deadline, the recheck and a wake can all be due in one
  // pass: the first to see the end decides, the others find it decided.
  bool decided = false;
  auto decide = [&](bool r) {
    decided = true;
    result = r;
    loop.quit();
  };

  auto check = [&] {
    if (decided) return;
    if (done && done()) return decide(true);
    if (hub.aborted || (talk != 0 && talk == hub.cancelledTalk) ||
        (watching && (watched.isNull() || !watched->isVisible())))
      return decide(false);
    if (clock.elapsed() >= timeoutMs) {
      // Bytes that came in time may still wait behind their port's notice.
      TakeWhatHasArrived();
      decide(done && done());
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

  // A wait of a conversation counts while it runs, however it ends.
  struct TalkWait {
    WaitHub& hub;
    bool counted;
    void Tell() const {
      if (!counted || !hub.talkWatcher) return;
      const std::function<void()> watcher = hub.talkWatcher;
      watcher();
    }
    TalkWait(WaitHub& h, bool c) : hub(h), counted(c) {
      if (counted) ++hub.talkWaits;
      Tell();
    }
    ~TalkWait() {
      if (counted) --hub.talkWaits;
      Tell();
    }
    TalkWait(const TalkWait&) = delete;
    TalkWait& operator=(const TalkWait&) = delete;
  };

  ++hub.depth;
  {
    const TalkWait counted(hub, talk != 0);
    loop.exec(QEventLoop::AllEvents);
  }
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
  // Marks a hook running for as long as it runs, however it ends.
  struct Running {
    WaitHub& hub;
    int id;
    Running(WaitHub& h, int i) : hub(h), id(i) { hub.running.insert(id); }
    ~Running() { hub.running.erase(id); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
  };
  // A hook may add or remove hooks: run over a copy of the ids.
  std::vector<int> ids;
  for (const auto& h : hub.hooks) ids.push_back(h.first);
  for (int id : ids) {
    auto it = hub.hooks.find(id);
    if (it == hub.hooks.end() || !it->second || hub.running.count(id)) continue;
    const std::function<void()> hook = it->second;
    Running mark(hub, id);
    hook();
  }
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

int ConversationWaitsRunning() { return WaitHub::instance().talkWaits; }

void WatchConversationWaits(std::function<void()> changed) { WaitHub::instance().talkWatcher = std::move(changed); }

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
