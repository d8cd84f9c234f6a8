// A fault the drive reports on its own while a download asks it who it is:
// the drive-error window is the drive's word, no part of the download. It
// comes once the download has ended, whether the user cancelled it or not,
// and its Clear Fault then talks to the drive as an exchange of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "app/Application.h"
#include "app/drive_rig.h"
#include "common/Conversation.h"
#include "link/CommandSet.h"
#include "monitor/FaultWindows.h"
#include "monitor/MonitorWindow.h"
#include "monitor/MonitorWiring.h"
#include "support/param_name.h"
#include "support/user_input.h"
#include "ui_MainForm.h"
#include "ui_ServoFault.h"

using namespace zq;
using namespace zq::test;

namespace {

const bool kMonitorsInstalledForFaults = (RegisterExtensionInstaller(&InstallMonitors), true);

struct FaultCase {
  const char* name;
  bool cancel;  // Cancel in the download's wait window once the report is in
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FaultDuringDownload : public DriveRig, public ::testing::WithParamInterface<FaultCase> {};

// Counts the drive-error windows that came up.
class FaultWindowShowings : public QObject {
 public:
  FaultWindowShowings() { qApp->installEventFilter(this); }
  ~FaultWindowShowings() override { qApp->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<ServoFault*>(watched)) ++count;
    return false;
  }
};

INSTANTIATE_TEST_SUITE_P(Download, FaultDuringDownload,
                         ::testing::Values(FaultCase{"Cancel", true}, FaultCase{"GoesOn", false}),
                         [](const auto& info) { return ParamName(info.param.name); });

TEST_P(FaultDuringDownload, TheErrorWindowComesAfterItAndClearsAsItsOwnExchange) {
  const FaultCase& c = GetParam();
  ASSERT_TRUE(kMonitorsInstalledForFaults);
  AppRun& r = StartSerialZq224S(8000);  // only Cancel or the drive's answer ends a wait
  serialDrive.id.image = RecordImage(r.state(), r.state().doc.Current());
  r.state().InertiaSet = true;
  r.state().doc.DataChanged = false;
  Settle();
  serialDrive.ClearLog();
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;
  // A cancelled download is never answered; one that goes on is, a moment later.
  serialDrive.failure = c.cancel ? sim::Failure::Silent : sim::Failure::None;
  serialDrive.replyDelayMs = c.cancel ? 0 : 300;

  // The drive reports a stalled motor when it is asked who it is.
  bool reported = false, takenIn = false;
  QObject scope;
  QObject::connect(&link(), &DriveLink::received, &scope, [&] { takenIn |= reported; });
  QObject::connect(&serialDrive, &sim::SimDrive::command, &scope, [&](const QByteArray& command) {
    if (command != "C" || reported) return;
    QTimer::singleShot(0, &scope, [&] {
      reported = true;
      serialDrive.SendMessage(253, 0, 0);
      serialDrive.SendMessage(252, 0, 1);
    });
  });
  int turnsAfter = 0;
  DoWhen cancel(
      [&] {
        if (!c.cancel || !takenIn || ++turnsAfter < 3) return false;
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal->objectName() == "WaitWindow" && modal->windowTitle() == "Download";
      },
      [&] { ClickAt(QApplication::activeModalWidget()->findChild<QPushButton*>("Cancel")); });

  bool duringDownload = true;
  QByteArray sentBefore;
  QStringList saidBefore;
  DoWhen atWindow([&] { return qobject_cast<ServoFault*>(QApplication::activeModalWidget()) != nullptr; },
                  [&] {
                    auto* w = qobject_cast<ServoFault*>(QApplication::activeModalWidget());
                    duringDownload = Conversation::Running();
                    sentBefore = serialDrive.Received();
                    saidBefore = prompt.Texts();
                    EXPECT_TRUE(w->AlarmRed(0));
                    serialDrive.failure = sim::Failure::None;
                    serialDrive.replyDelayMs = 0;
                    ClickAt(w->ui().ClearHistory);
                    ClickAt(w->ui().OK);
                  });
  FaultWindowShowings faultWindows;
  ClickAt(r.ui().Download);
  ASSERT_TRUE(WaitUntil([&] { return atWindow.done && !QApplication::activeModalWidget(); }, 15000))
      << prompt.Texts().join(" | ").toStdString();
  Settle(500);  // room for the window to come again, were it to

  EXPECT_EQ(cancel.done, c.cancel);
  EXPECT_EQ(faultWindows.count, 1);
  EXPECT_FALSE(duringDownload);
  // The download's own word came first (none after a Cancel); the window's
  // Clear Fault then sent its request and the status query, and said its answer.
  const QStringList own = c.cancel ? QStringList() : QStringList{QString::fromLatin1(kSerialDownloadNote)};
  EXPECT_EQ(saidBefore, own);
  EXPECT_EQ(prompt.Texts(), own + QStringList{"The fault has been cleared."});
  bool imageSent = false;
  for (const QByteArray& command : serialDrive.Commands()) imageSent |= command.startsWith('d');
  EXPECT_EQ(imageSent, !c.cancel);
  const QByteArray after = serialDrive.Received().mid(sentBefore.size());
  EXPECT_TRUE(after.startsWith(cmd::ClearFaultFromWindow)) << after.toHex(' ').toStdString();
  EXPECT_FALSE(Conversation::Running());

  // The link serves the next click whole.
  serialDrive.ClearLog();
  prompt.Clear();
  ClickAt(r.ui().Download);
  EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::Done) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(serialDrive.LastDownload(), RecordImage(r.state(), r.state().doc.Current()));
  EXPECT_EQ(prompt.Texts(), QStringList{QString::fromLatin1(kSerialDownloadNote)});
  EXPECT_EQ(faultWindows.count, 1);
}

}  // namespace

namespace {

// A monitor on the serial link: the drive, and the monitor it opens.
struct MonitorCase {
  const char* name;
  const char* model;
  bool flexIO;          // the drive has configurable points (its cycle begins with "HR")
  const char* monitor;
};

void PrintTo(const MonitorCase& c, std::ostream* os) { *os << c.name; }

class FaultMonitorRig : public DriveRig {
 protected:
  // A serial drive that reports a stalled motor when it is first asked who
  // it is, and whose fault stays until it takes a "z" in binary host mode.
  // It answers the status query after a few of the monitor's poll ticks.
  AppRun& Start(const MonitorCase& c) {
    AppRun& r = StartSerial();
    EXPECT_TRUE(kMonitorsInstalledForFaults);
    SelectModel(c.model);
    LongAnswerWaits(3000);  // the status query outwaits its late answer
    r.state().sel.HasFlexIO = c.flexIO;
    const int model = r.state().sel.ModelNumber;
    serialDrive.id.model = model;
    serialDrive.id.subModel = r.state().sel.SubModelID;
    serialDrive.persona.enabled = true;
    serialDrive.persona.modelByte = static_cast<uint8_t>('0' + model);
    serialDrive.id.statusWord = 512;
    r.state().doc.DataChanged = false;
    QObject::connect(&serialDrive, &sim::SimDrive::command, &scope, [this](const QByteArray& command) {
      if (command == "z") serialDrive.id.statusWord = 0;
      if (command != "C" || reported) return;
      reported = true;
      QTimer::singleShot(0, &scope, [this] {
        serialDrive.SendMessage(253, 0, 0);
        serialDrive.SendMessage(252, 0, 1);
      });
    });
    serialDrive.replyOut = [this](const QByteArray& command, const std::function<void()>& send) {
      if (command != QByteArray("y\x80", 2)) return send();
      QTimer::singleShot(500, &scope, send);
    };
    Settle();
    serialDrive.ClearLog();
    prompt.Clear();
    prompt.fallback.answer = PromptAnswer::Ok;
    return r;
  }
  static std::string Joined(const QList<QByteArray>& c) {
    QByteArrayList out;
    for (const QByteArray& b : c) out << b.toPercentEncoding();
    return out.join(' ').toStdString();
  }

  QObject scope;
  bool reported = false;
};

class FaultOverMonitor : public FaultMonitorRig, public ::testing::WithParamInterface<MonitorCase> {};

// The drive-error window comes over the status monitor that holds the drive
// in its text session: Clear Fault still reaches the drive as binary commands
// and clears the fault, and once the window has gone the monitor starts its
// session again and polls.
INSTANTIATE_TEST_SUITE_P(Monitors, FaultOverMonitor,
                         ::testing::Values(MonitorCase{"Kob", "KOB2311", false, "ExecStatusKOB"},
                                           MonitorCase{"FlexIO", "KOB2321", true, "ExecStatusFlexIO"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(FaultOverMonitor, ClearFaultClearsItAndTheMonitorGoesOn) {
  const MonitorCase& c = GetParam();
  AppRun& r = Start(c);
  QPointer<MonitorWindow> monitor;
  bool overMonitor = false;
  qsizetype atWindow = -1, atClose = -1;
  DoWhen atFault([&] { return qobject_cast<ServoFault*>(QApplication::activeModalWidget()) != nullptr; },
                 [&] {
                   auto* w = qobject_cast<ServoFault*>(QApplication::activeModalWidget());
                   monitor = qobject_cast<MonitorWindow*>(FormRegistry::instance().Find(QString::fromLatin1(c.monitor)));
                   overMonitor = monitor && monitor->isVisible();
                   atWindow = serialDrive.Commands().size();
                   ClickAt(w->ui().ClearHistory);
                   atClose = serialDrive.Commands().size();
                   ClickAt(w->ui().OK);
                 });
  DoWhen closeMonitor(
      [&] {
        return atClose >= 0 && monitor && QApplication::activeModalWidget() == monitor &&
               serialDrive.Commands().mid(atClose).count("AL") >= 2;
      },
      [&] { ClickAt(monitor->findChild<QPushButton*>(QStringLiteral("OK"))); });
  ClickDriveMenu(r.ui().MenuIOStatus);
  ASSERT_TRUE(WaitUntil([&] { return closeMonitor.done && !QApplication::activeModalWidget(); }, 20000))
      << Joined(serialDrive.Commands()) << " | " << prompt.Texts().join(" | ").toStdString();

  EXPECT_TRUE(overMonitor);
  EXPECT_EQ(prompt.Texts().join(" | ").toStdString(), "The fault has been cleared.");
  const QList<QByteArray> log = serialDrive.Commands();
  // The monitor's session held the drive in text mode when the window came.
  EXPECT_TRUE(log.mid(0, atWindow).contains("HR")) << Joined(log);
  // The clear and its query were taken as binary commands, and no poll went
  // in the middle of them.
  const QList<QByteArray> clear = log.mid(atWindow, atClose - atWindow);
  const qsizetype first = clear.indexOf("z");
  ASSERT_GE(first, 0) << Joined(log);
  EXPECT_EQ(clear.mid(first), (QList<QByteArray>{"z", "z", "n", QByteArray("y\x80", 2)})) << Joined(log);
  EXPECT_EQ(clear.count("z"), 2) << Joined(log);
  EXPECT_EQ(clear.count("n"), 1) << Joined(log);
  EXPECT_TRUE(clear.contains(QByteArray("y\x80", 2))) << Joined(log);
  EXPECT_EQ(serialDrive.id.statusWord, 0);
  // Then the session started again and the polls were answered.
  const QList<QByteArray> after = log.mid(atClose);
  ASSERT_FALSE(after.isEmpty()) << Joined(log);
  EXPECT_EQ(after.first(), "HR") << Joined(log);
  EXPECT_EQ(after.count("MN"), 1) << Joined(log);
  EXPECT_GE(after.count("AL"), 2) << Joined(log);
  EXPECT_FALSE(r.state().guards.HostMode);
  EXPECT_TRUE(serialDrive.binaryMode);
  EXPECT_FALSE(Conversation::Running());
}

}  // namespace

namespace {

class ClearFaultHold : public DriveRig {};

// The drive greets (it was powered up again) while the drive-error window's
// Clear Fault waits for the status word: the greeting is an exchange of its
// own, handled once the clear has ended and said its answer. Nothing of it
// goes to the drive in the middle of the clear.
TEST_F(ClearFaultHold, AGreetingMeanwhileWaitsForTheClearsEnd) {
  ASSERT_TRUE(kMonitorsInstalledForFaults);
  AppRun& r = StartSerialZq224S(8000);  // only the drive's answer ends the status wait
  r.state().OfferUploadOnHello = false;
  Settle();
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;

  // The drive holds the status word back until the program has taken in its
  // greeting and had a few turns to act on it.
  std::function<void()> statusReply;
  serialDrive.replyOut = [&](const QByteArray& command, const std::function<void()>& send) {
    if (command != QByteArray("y\x80", 2) || statusReply) return send();
    statusReply = send;
    serialDrive.SendMessage(255, 7, 20);
  };
  bool takenIn = false;
  QObject scope;
  QObject::connect(&link(), &DriveLink::received, &scope, [&] { takenIn |= bool(statusReply); });
  int turns = 0;
  QList<QByteArray> heardBeforeAnswer;
  DoWhen answer([&] { return takenIn && ++turns >= 3; },
                [&] {
                  heardBeforeAnswer = serialDrive.Commands();
                  statusReply();
                });
  QStringList saidAtClose;
  int greetingsAtClose = -1;
  DoWhen clear([&] { return qobject_cast<ServoFault*>(QApplication::activeModalWidget()) != nullptr; },
               [&] {
                 auto* w = qobject_cast<ServoFault*>(QApplication::activeModalWidget());
                 serialDrive.ClearLog();
                 ClickAt(w->ui().ClearHistory);
                 saidAtClose = prompt.Texts();
                 greetingsAtClose = link().HelloCount;
                 ClickAt(w->ui().OK);
               });
  serialDrive.SendMessage(253, 0, 0);
  serialDrive.SendMessage(252, 0, 1);
  ASSERT_TRUE(WaitUntil([&] { return clear.done && !QApplication::activeModalWidget() && link().HelloCount == 1 &&
                                     !Conversation::Running(); },
                        15000))
      << prompt.Texts().join(" | ").toStdString();

  ASSERT_TRUE(answer.done);
  // Up to the drive's answer it heard only the clear and its query.
  const QList<QByteArray> clearOnly{"z", "z", "n", QByteArray("y\x80", 2)};
  EXPECT_EQ(heardBeforeAnswer, clearOnly);
  EXPECT_EQ(saidAtClose, QStringList{"The fault has been cleared."});
  EXPECT_EQ(greetingsAtClose, 0);
  // Then the greeting went its way: back to host mode, and who are you.
  const QList<QByteArray> log = serialDrive.Commands();
  EXPECT_EQ(log.mid(0, clearOnly.size()), clearOnly);
  EXPECT_TRUE(log.mid(clearOnly.size()).contains("C"));
}

}  // namespace

namespace {

class FaultInPoll : public FaultMonitorRig {};

// Clear Fault clicked in the quarter second a poll cycle of the configurable-
// I/O monitor waits after its "HR": the clear leaves the drive in binary host
// mode, and the cycle asks nothing more. Nothing of the monitor reaches the
// drive until the session starts again, when the monitor is in front again;
// then it polls and stays up.
TEST_F(FaultInPoll, ClearFaultInTheHostReadyPauseEndsTheCycle) {
  AppRun& r = Start(MonitorCase{"FlexIO", "KOB2321", true, "ExecStatusFlexIO"});
  QPointer<MonitorWindow> monitor;
  qsizetype atHostReady = -1, atClose = -1;
  bool inCycle = false;
  QElapsedTimer sinceWindowWent;
  const auto faultInFront = [] { return qobject_cast<ServoFault*>(QApplication::activeModalWidget()); };
  // With the error window in front, the next "HR" the drive takes is a poll
  // cycle's: the click comes right after it, in the cycle's pause.
  QObject::connect(&serialDrive, &sim::SimDrive::command, &scope, [&](const QByteArray& command) {
    if (command != "HR" || atHostReady >= 0 || !faultInFront()) return;
    atHostReady = serialDrive.Commands().size();
    QTimer::singleShot(0, &scope, [&] {
      ServoFault* w = faultInFront();
      ASSERT_NE(w, nullptr);
      monitor = qobject_cast<MonitorWindow*>(FormRegistry::instance().Find(QStringLiteral("ExecStatusFlexIO")));
      inCycle = monitor && monitor->Engine().CycleRunning;
      ClickAt(w->ui().ClearHistory);
      atClose = serialDrive.Commands().size();
      ClickAt(w->ui().OK);
      sinceWindowWent.start();
    });
  });
  const auto polls = [&] { return atClose < 0 ? 0 : serialDrive.Commands().mid(atClose).count("AL"); };
  bool upAfterWindow = false;
  DoWhen closeMonitor(
      [&] { return sinceWindowWent.isValid() && sinceWindowWent.elapsed() >= 4000 && polls() >= 2; },
      [&] {
        upAfterWindow = monitor && monitor->isVisible() && QApplication::activeModalWidget() == monitor;
        if (monitor) ClickAt(monitor->findChild<QPushButton*>(QStringLiteral("OK")));
      });
  ClickDriveMenu(r.ui().MenuIOStatus);
  ASSERT_TRUE(WaitUntil([&] { return closeMonitor.done && !QApplication::activeModalWidget(); }, 30000))
      << Joined(serialDrive.Commands()) << " | " << prompt.Texts().join(" | ").toStdString();

  EXPECT_TRUE(inCycle);
  EXPECT_TRUE(upAfterWindow);
  EXPECT_EQ(prompt.Texts().join(" | ").toStdString(), "The fault has been cleared.");
  // From the cycle's "HR" on: the clear and its status query, then the
  // restart's "HR", and nothing of the cut cycle in between.
  const QList<QByteArray> log = serialDrive.Commands();
  const QList<QByteArray> after = log.mid(atHostReady);
  const qsizetype z = after.indexOf("z");
  ASSERT_GE(z, 0) << Joined(log);
  EXPECT_EQ(after.mid(z, 5), (QList<QByteArray>{"z", "z", "n", QByteArray("y\x80", 2), "HR"})) << Joined(log);
  const QList<QByteArray> restarted = after.mid(z + 4);
  EXPECT_EQ(restarted.count("MN"), 1) << Joined(log);
  EXPECT_GE(restarted.count("AL"), 2) << Joined(log);
  EXPECT_EQ(serialDrive.id.statusWord, 0);
  EXPECT_TRUE(serialDrive.binaryMode);
  EXPECT_FALSE(Conversation::Running());
}

}  // namespace
