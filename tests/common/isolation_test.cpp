// A test process keeps the user's settings, runtime folder and caches in its
// own folder: runs side by side do not meet, the user's settings stay as they are.
// Tests that share a process start each as if alone.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/SettingsStore.h"
#include "support/isolation.h"

namespace zq::test {
namespace {

TEST(TestIsolation, UserFoldersAndSettingsStoreLieInThePrivateFolder) {
  const QString root = PrivateRoot();
  ASSERT_FALSE(root.isEmpty());
  EXPECT_EQ(QDir::homePath(), root + QStringLiteral("/home"));
  EXPECT_TRUE(SettingsStore().FileName().startsWith(root + QLatin1Char('/'))) << SettingsStore().FileName().toStdString();
  EXPECT_TRUE(QSettings(QStringLiteral("any"), QStringLiteral("any")).fileName().startsWith(root + QLatin1Char('/')));
  for (const auto where : {QStandardPaths::RuntimeLocation, QStandardPaths::GenericConfigLocation,
                           QStandardPaths::GenericDataLocation, QStandardPaths::GenericCacheLocation})
    EXPECT_TRUE(QStandardPaths::writableLocation(where).startsWith(root + QLatin1Char('/'))) << where;
  // Only this user may enter the runtime folder, or the exchange link would not start.
  EXPECT_EQ(QFileInfo(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).permissions() &
                (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                 QFile::ExeOther),
            QFile::Permissions());
}

// Run only by SharedProcess.EachTestStartsAsIfAlone, one after the other in one
// process: the first leaves behind all a test can, the second finds none of it.
TEST(DISABLED_TwoInOneProcess, FirstLeavesASettingAWindowAndATimer) {
  SettingsStore store;
  ASSERT_TRUE(store.Save(QStringLiteral("Left"), QStringLiteral("Behind"), QStringLiteral("1")));
  QSettings(QStringLiteral("any"), QStringLiteral("any")).setValue(QStringLiteral("left"), 1);
  auto* window = new QWidget;
  window->setObjectName(QStringLiteral("LeftBehind"));
  window->show();
  // Due while the next test runs, and gone with the window before it.
  QTimer::singleShot(50, window, [] { qputenv("ZQ_LEFT_TIMER_FIRED", "1"); });
  qputenv("ZQ_FIRST_ROOT", PrivateRoot().toLocal8Bit());
}

TEST(DISABLED_TwoInOneProcess, SecondFindsNoneOfIt) {
  EXPECT_NE(PrivateRoot().toStdString(), qgetenv("ZQ_FIRST_ROOT").toStdString());
  EXPECT_TRUE(SettingsStore().Get(QStringLiteral("Left"), QStringLiteral("Behind"), QString()).isEmpty());
  EXPECT_FALSE(QSettings(QStringLiteral("any"), QStringLiteral("any")).contains(QStringLiteral("left")));
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
  const QDeadlineTimer until(200);
  while (!until.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(qgetenv("ZQ_LEFT_TIMER_FIRED").isEmpty());
  EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).startsWith(PrivateRoot() + QLatin1Char('/')));
}

// Run only by SharedProcess.ATimerLeftRunningFailsItsTestAndFiresInNoOther.
// Timers no window owns: one with no context object, one owned by an object
// the application holds, one of an object nothing holds, one of the
// application itself (made before the first test). What fires before the
// second test starts (a process held up past their time) is not counted.
bool secondStarted = false;

void Fired(const char* which) {
  if (secondStarted) qputenv(which, "1");
}

class Ticker : public QObject {
 protected:
  void timerEvent(QTimerEvent*) override { Fired("ZQ_LONE_TIMER_FIRED"); }
};

// The application's own timer events with the id the first test started.
int applicationTimer = 0;
class ApplicationTicks : public QObject {
 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == qApp && e->type() == QEvent::Timer && static_cast<QTimerEvent*>(e)->timerId() == applicationTimer)
      Fired("ZQ_APPLICATION_TIMER_FIRED");
    return false;
  }
};

TEST(DISABLED_TimersLeftBehind, FirstLeavesFourTimersNoWindowOwns) {
  QTimer::singleShot(100, [] { Fired("ZQ_CONTEXTLESS_TIMER_FIRED"); });
  auto* owner = new QObject(qApp);
  owner->setObjectName(QStringLiteral("LeftOwner"));
  auto* timer = new QTimer(owner);
  QObject::connect(timer, &QTimer::timeout, [] { Fired("ZQ_OWNED_TIMER_FIRED"); });
  timer->start(100);
  static Ticker* lone = new Ticker;  // held, so a leak check has nothing to say
  lone->setObjectName(QStringLiteral("LoneTicker"));
  lone->startTimer(100);
  static ApplicationTicks* ticks = new ApplicationTicks;
  qApp->installEventFilter(ticks);
  applicationTimer = qApp->startTimer(50);
}

TEST(DISABLED_TimersLeftBehind, SecondSeesNoneOfThemFire) {
  secondStarted = true;
  const QDeadlineTimer until(400);
  while (!until.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_TRUE(qgetenv("ZQ_CONTEXTLESS_TIMER_FIRED").isEmpty());
  EXPECT_TRUE(qgetenv("ZQ_OWNED_TIMER_FIRED").isEmpty());
  EXPECT_TRUE(qgetenv("ZQ_LONE_TIMER_FIRED").isEmpty());
  EXPECT_TRUE(qgetenv("ZQ_APPLICATION_TIMER_FIRED").isEmpty());
}

QString RunInAProcess(const QString& filter, int* exitCode) {
  QProcess child;
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + filter});
  EXPECT_TRUE(child.waitForFinished(60000));
  *exitCode = child.exitCode();
  return QString::fromLocal8Bit(child.readAll());
}

// A timer left running fails the test that left it, naming its owner, and
// fires in no later test; a single-shot timer goes silently.
TEST(SharedProcess, ATimerLeftRunningFailsItsTestAndFiresInNoOther) {
  int exitCode = 0;
  const QString out = RunInAProcess(QStringLiteral("DISABLED_TimersLeftBehind.*"), &exitCode);
  EXPECT_NE(exitCode, 0) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("[  FAILED  ] DISABLED_TimersLeftBehind.FirstLeavesFourTimersNoWindowOwns ")))
      << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("(100 ms) on QTimer in QObject \"LeftOwner\" in QApplication")))
      << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("(100 ms) on QObject \"LoneTicker\":"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("(50 ms) on QApplication:"))) << out.toStdString();
  EXPECT_EQ(out.count(QStringLiteral("left a running timer")), 3) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("[       OK ] DISABLED_TimersLeftBehind.SecondSeesNoneOfThemFire ")))
      << out.toStdString();
}

TEST(SharedProcess, EachTestStartsAsIfAlone) {
  QProcess child;
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=DISABLED_TwoInOneProcess.*")});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString out = QString::fromLocal8Bit(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 2 tests"))) << out.toStdString();
}


// Run only by SharedProcess.ATimerASuiteSetUpStartedFailsItsFirstTest: the
// set-up of the process's first suite, which runs before any of its tests,
// starts a timer on an object of its own and one on the application; the
// second test counts what fires while it runs.
int suiteTicks = 0;
int suiteApplicationTimer = 0;

class SuiteTicker : public QObject {
 protected:
  void timerEvent(QTimerEvent*) override { ++suiteTicks; }
};

class ApplicationSuiteTicks : public QObject {
 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == qApp && e->type() == QEvent::Timer && static_cast<QTimerEvent*>(e)->timerId() == suiteApplicationTimer)
      ++suiteTicks;
    return false;
  }
};

class DISABLED_SuiteSetUpTimers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static SuiteTicker* ticker = new SuiteTicker;  // held, so a leak check has nothing to say
    ticker->setObjectName(QStringLiteral("SuiteTicker"));
    ticker->startTimer(100);
    static ApplicationSuiteTicks* ticks = new ApplicationSuiteTicks;
    qApp->installEventFilter(ticks);
    suiteApplicationTimer = qApp->startTimer(70);
  }
};

TEST_F(DISABLED_SuiteSetUpTimers, First) { SUCCEED(); }

TEST_F(DISABLED_SuiteSetUpTimers, SecondSeesNoneOfThemFire) {
  suiteTicks = 0;
  const QDeadlineTimer until(400);
  while (!until.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(suiteTicks, 0);
}

// A timer a suite's set-up started is left by its first test as any other:
// it fails that test and fires in no later one, in the process's first suite too.
TEST(SharedProcess, ATimerASuiteSetUpStartedFailsItsFirstTest) {
  int exitCode = 0;
  const QString out = RunInAProcess(QStringLiteral("DISABLED_SuiteSetUpTimers.*"), &exitCode);
  EXPECT_NE(exitCode, 0) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("[  FAILED  ] DISABLED_SuiteSetUpTimers.First "))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("(100 ms) on QObject \"SuiteTicker\":"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("(70 ms) on QApplication:"))) << out.toStdString();
  EXPECT_EQ(out.count(QStringLiteral("left a running timer")), 2) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("[       OK ] DISABLED_SuiteSetUpTimers.SecondSeesNoneOfThemFire ")))
      << out.toStdString();
}

}  // namespace
}  // namespace zq::test
