// Test entry for folders with widgets: one QApplication for the whole run,
// offscreen unless a display platform was asked for, in a private set of user
// folders (see isolation.h), with the program's font so forms are measured as
// users see them.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <thread>
#include <unordered_map>
#include <vector>
#include <gtest/gtest.h>

#include "common/ProgramFont.h"
#include "common/Wait.h"
#include "link/PortIo.h"
#include "support/host_port_guard.h"
#include "support/isolation.h"

// Qt's table of hooks for tools (the objects made and destroyed).
extern quintptr Q_CORE_EXPORT qtHookData[];

namespace {

// The ports every window gets unless its test puts its own in place: none.
// A test that talks to a drive lists the simulated drive's pseudo-terminal.
struct NoHostPorts : zq::PortProvider {
  QStringList PortNames() const override { return {}; }
  bool Exists(const QString& name) const override {
    const QString path = zq::PortDevicePath(name);
    return !zq::test::IsHostSerialDevice(QFile::encodeName(path).constData()) && QFileInfo::exists(path);
  }
  std::unique_ptr<zq::PortIo> Create() const override { return std::make_unique<zq::QtPortIo>(); }
};

std::unique_ptr<zq::PortProvider> MakeNoHostPorts() { return std::make_unique<NoHostPorts>(); }

// The objects of the main thread alive now. Qt keeps no list of timers, and a
// timer's owner need not be a window nor have a parent; Qt's hooks for tools
// tell of every object made and destroyed.
struct LiveObjects {
  std::mutex mutex;
  std::unordered_map<QObject*, bool> objects;  // true: Qt's own, made before the tests began
  std::thread::id mainThread;
  quintptr nextAdd = 0;
  quintptr nextRemove = 0;
};

LiveObjects& Live() {
  static auto* live = new LiveObjects;  // still there for the objects destroyed at exit
  return *live;
}

using ObjectHook = void (*)(QObject*);

void ObjectMade(QObject* o) {
  LiveObjects& live = Live();
  if (std::this_thread::get_id() == live.mainThread) {
    const std::lock_guard<std::mutex> lock(live.mutex);
    live.objects[o] = false;
  }
  if (live.nextAdd) reinterpret_cast<ObjectHook>(live.nextAdd)(o);
}

void ObjectGone(QObject* o) {
  LiveObjects& live = Live();
  {
    const std::lock_guard<std::mutex> lock(live.mutex);
    live.objects.erase(o);
  }
  if (live.nextRemove) reinterpret_cast<ObjectHook>(live.nextRemove)(o);
}

// Indexes of Qt's hook table (stable since Qt 5.4).
enum HookIndex { kHookDataVersion = 0, kHookDataSize = 1, kAddQObject = 3, kRemoveQObject = 4 };

bool TrackObjects() {
  if (qtHookData[kHookDataVersion] < 1 || qtHookData[kHookDataSize] <= kRemoveQObject) return false;
  LiveObjects& live = Live();
  live.mainThread = std::this_thread::get_id();
  live.nextAdd = qtHookData[kAddQObject];
  live.nextRemove = qtHookData[kRemoveQObject];
  qtHookData[kAddQObject] = reinterpret_cast<quintptr>(&ObjectMade);
  qtHookData[kRemoveQObject] = reinterpret_cast<quintptr>(&ObjectGone);
  return true;
}

// Every object alive now is Qt's own.
void MarkAllAsQts() {
  LiveObjects& live = Live();
  const std::lock_guard<std::mutex> lock(live.mutex);
  for (auto& entry : live.objects) entry.second = true;
}

// The main thread's objects: Qt's own (`qts`) or those made since.
std::vector<QObject*> MainThreadObjects(bool qts) {
  LiveObjects& live = Live();
  const QThread* main = qApp->thread();
  const std::lock_guard<std::mutex> lock(live.mutex);
  std::vector<QObject*> objects;
  for (const auto& [o, isQts] : live.objects)
    if (isQts == qts && o->thread() == main) objects.push_back(o);
  return objects;
}
std::vector<QObject*> QtsObjects() { return MainThreadObjects(true); }
std::vector<QObject*> TestsObjects() { return MainThreadObjects(false); }

QString Describe(const QObject* o) {
  QString text;
  for (const QObject* p = o; p; p = p->parent()) {
    if (p != o) text += QStringLiteral(" in ");
    text += QString::fromLatin1(p->metaObject()->className());
    if (!p->objectName().isEmpty()) text += QStringLiteral(" \"%1\"").arg(p->objectName());
  }
  return text;
}

// The timers Qt's own objects run before the tests begin: theirs for good.
using TimerKey = std::pair<const QObject*, int>;
std::set<TimerKey>& QtsTimers() {
  static auto* timers = new std::set<TimerKey>;
  return *timers;
}

void NoteQtsTimers() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher) return;
  for (QObject* o : QtsObjects())
    for (const auto& t : dispatcher->registeredTimers(o)) QtsTimers().insert({o, t.timerId});
}

// Qt's caches that run a timer of their own while they hold anything, stop it
// themselves, and take no other: the pixmap cache's flush.
bool KeepsItsOwnTimer(const QObject* o) { return qstrcmp(o->metaObject()->className(), "QPMCache") == 0; }

// Timers left when a test ends would fire in the next one. Single-shot timers
// (QTimer::singleShot) go silently: most have a context object that went with
// the test, and Qt keeps them until they are due. Any other timer left running
// fails the test, named by its object, and is stopped: on an object the test
// (or a suite's set-up before it) made, and on one made before the tests began
// (the application, a Qt object) unless it ran then already.
void ClearLeftTimers() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  if (!dispatcher) return;
  const std::vector<QObject*> objects = TestsObjects();
  // Qt parents single-shot timers to the thread's event dispatcher.
  for (QObject* o : objects)
    if (o->parent() == dispatcher && qstrcmp(o->metaObject()->className(), "QSingleShotTimer") == 0) delete o;
  std::vector<QObject*> owners = TestsObjects();
  for (QObject* o : QtsObjects())
    if (!KeepsItsOwnTimer(o)) owners.push_back(o);
  for (QObject* o : owners) {
    QList<QAbstractEventDispatcher::TimerInfo> timers = dispatcher->registeredTimers(o);
    timers.removeIf([o](const auto& t) { return QtsTimers().count({o, t.timerId}) > 0; });
    if (timers.isEmpty()) continue;
    QStringList intervals;
    for (const auto& t : timers) intervals << QStringLiteral("%1 ms").arg(t.interval);
    ADD_FAILURE() << "the test left a running timer (" << intervals.join(QStringLiteral(", ")).toStdString()
                  << ") on " << Describe(o).toStdString()
                  << ": it would fire in the next test; stop it or destroy its owner";
    if (auto* timer = qobject_cast<QTimer*>(o)) {
      timer->stop();
    } else {
      for (const auto& t : timers) o->killTimer(t.timerId);
    }
  }
}

// Several tests may share one process (the test run groups them to save the
// start-up of a process per test). Each still starts as if alone: in user
// folders and settings of its own, with the ports and font every test starts
// with, waits not aborted, and with no window, timer or posted event left by
// the one before.
class FreshStart : public ::testing::EmptyTestEventListener {
 public:
  FreshStart(QString root, bool trackTimers) : root_(std::move(root)), trackTimers_(trackTimers) {}

  // Before any suite's or environment's set-up: what those start is a test's
  // as well, and is left by the first test that runs after it.
  void OnTestProgramStart(const ::testing::UnitTest&) override {
    if (trackTimers_) {
      MarkAllAsQts();
      NoteQtsTimers();
    }
  }

  void OnTestStart(const ::testing::TestInfo&) override {
    // The first has the process's own folders.
    if (count_++ == 0) return;
    const QString folder = root_ + QStringLiteral("/test-%1").arg(count_);
    if (!zq::test::IsolateProcess(folder)) {
      std::fprintf(stderr, "cannot make the private folders of the next test\n");
      std::exit(1);
    }
    zq::SetDefaultPortProviderMaker(&MakeNoHostPorts);
    zq::UseProgramFont();
    zq::ResetWaitAbort();
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    // What the test left behind goes before the next one starts.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->parent() == nullptr) w->deleteLater();
    }
    for (int pass = 0; pass < 3; ++pass) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (trackTimers_) ClearLeftTimers();
  }

 private:
  QString root_;
  bool trackTimers_;
  int count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Named after the test program, so a folder left by a killed run tells whose it is.
  const QString program = QFileInfo(QString::fromLocal8Bit(argc > 0 ? argv[0] : "test")).fileName();
  QTemporaryDir root(QDir::tempPath() + QStringLiteral("/zq-") + program + QStringLiteral("-XXXXXX"));
  if (!root.isValid() || !zq::test::IsolateProcess(root.path())) {
    std::fprintf(stderr, "cannot make the private folders of this test process\n");
    return 1;
  }
  zq::SetDefaultPortProviderMaker(&MakeNoHostPorts);
  const bool trackTimers = TrackObjects();
  QApplication app(argc, argv);
  zq::UseProgramFont();
  // Qt's pixmap cache keeps a timer of its own while it holds pictures: made
  // now, it is one of Qt's objects, not one a test left.
  QPixmapCache::setCacheLimit(QPixmapCache::cacheLimit());
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart(root.path(), trackTimers));
  return RUN_ALL_TESTS();
}
