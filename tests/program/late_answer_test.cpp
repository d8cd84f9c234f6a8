// A drive that answers a request after the program stopped waiting for it
// (the alarm history after its time-out, a status monitor's question after
// the opening was cancelled, the terminal's command after its window was
// closed), with an Upload clicked at once: the late answer is neither taken
// for a power-up greeting nor for the upload's answers. The upload sends
// what a plain upload sends and takes the drive's records, nothing is said,
// and the firmware label stays.
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/KWLterm.h"
#include "dialogs/motor/Harmonizer.h"
#include "dialogs/motor/SelfTest.h"
#include "common/FormRegistry.h"
#include "common/WaitWindow.h"
#include "app/TransferWiring.h"
#include "link/UdpFrame.h"
#include "link/UdpLink.h"
#include "support/user_input.h"
#include "program/program_rig.h"
#include "ui_KWLterm.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

const char* const kHistoryNotAnswered =
    "The drive is not responding to the \"a\" command.  Is it connected to the right port and turned on?";

// A history whose bytes hold a greeting of a listed model: 255, firmware 0, model 170.
const QByteArray kHistory("\x00\x01\xFF\x00\xAA\x00\x00\x00\x00\x00\x00\x00\x00\x00\x12\x34", 16);

// How long after its request the drive answers: well past the program's wait,
// and well inside the time the program still listens for it.
constexpr int kLateMs = 2500;

class LateAnswer : public ProgramRig {
 protected:
  // A ZQ2-24-Z on the serial link, answering text too, whose records went
  // through one plain upload: its commands, label and records are the baseline.
  AppRun& Begin() {
    AppRun& r = StartSerial();
    SelectModel("ZQ2-24-Z");
    serialDrive.id.model = r.state().sel.ModelNumber;
    serialDrive.id.subModel = r.state().sel.SubModelID;
    serialDrive.persona.enabled = true;
    serialDrive.persona.modelByte = static_cast<uint8_t>('0' + r.state().sel.ModelNumber);
    // The program's own waits for the upload are long: only a wrong answer ends them.
    LongAnswerWaits(3000);
    r.state().InertiaSet = true;
    serialDrive.id.image = RecordImage(r.state(), r.state().doc.Current());
    r.state().doc.DataChanged = false;
    Settle();
    serialDrive.ClearLog();
    ClickAt(r.ui().Upload);
    EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::Done);
    plainUpload = serialDrive.Commands();
    label = r.ui().DriveVersion->text();
    EXPECT_FALSE(label.isEmpty());
    // What the drive holds from now on.
    DriveConfig drives = r.state().doc.Current();
    drives.RunCurrent = 1.5;
    drives.QuickDecel = 2345;
    drivesImage = RecordImage(r.state(), drives);
    serialDrive.id.image = drivesImage;
    r.state().doc.DataChanged = false;
    // Every reply the drive sends, as it goes.
    serialDrive.replyOut = [this](const QByteArray& command, const std::function<void()>& send) {
      send();
      delivered << command;
    };
    serialDrive.ClearLog();
    prompt.Clear();
    return r;
  }

  // Upload clicked; it has ended once the click returns. Then the late answer
  // comes (if it has not yet), and room for what it would set off.
  void UploadAndLetTheLateAnswerCome(const QByteArray& late) {
    atUpload = serialDrive.Commands().size();
    ClickAt(run->ui().Upload);
    ASSERT_TRUE(WaitUntil([&] { return delivered.contains(late); }, 8000));
    Settle(800);
  }

  void ExpectThePlainUploadAndNothingElse(const QStringList& said) {
    EXPECT_EQ(prompt.Texts(), said);
    EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::Done);
    EXPECT_EQ(serialDrive.Commands().mid(atUpload), plainUpload) << serialDrive.Commands().join(' ').toStdString();
    EXPECT_EQ(RecordImage(run->state(), run->state().doc.Current()), drivesImage);
    EXPECT_DOUBLE_EQ(run->state().doc.Current().RunCurrent, 1.5);
    EXPECT_EQ(link().HelloCount, 0);
    EXPECT_EQ(run->ui().DriveVersion->text(), label);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }

  // The drive answers `command` kLateMs late; when that answer goes out is
  // noted on `logClock`, which the test starts with the drive's log.
  void AnswerLateNoted(const QByteArray& command) {
    serialDrive.AnswerLate(command, kLateMs);
    serialDrive.replyOut = [this, command](const QByteArray& c, const std::function<void()>& send) {
      send();
      if (c == command) lateAtMs = logClock.elapsed();
      delivered << c;
    };
  }

  // The window's own last word ("QT") has reached the drive, the late answer
  // to `late` not yet: Upload, which sends what a plain upload sends, says
  // nothing, and sends nothing before the late answer and the quiet after it.
  void UploadOnceTheWindowIsDoneBefore(const QByteArray& late) {
    ASSERT_TRUE(WaitUntil([&] { return serialDrive.Commands().contains("QT"); }, 3000));
    ASSERT_FALSE(delivered.contains(late));
    prompt.Clear();
    UploadAndLetTheLateAnswerCome(late);
    ExpectThePlainUploadAndNothingElse({});
    const QList<qint64> times = serialDrive.CommandTimes();
    ASSERT_GT(times.size(), atUpload);
    EXPECT_GE(times[atUpload], lateAtMs + 150) << "the upload's first command came " << times[atUpload] - lateAtMs
                                               << " ms after the late answer";
  }

  void MonitorOpeningCancelledThenUpload(int pauseMs);

  QList<QByteArray> plainUpload;
  QString label;
  QByteArray drivesImage;
  QList<QByteArray> delivered;
  qsizetype atUpload = 0;
  QElapsedTimer logClock;
  qint64 lateAtMs = -1;

  // Drive > Alarm History, the drive keeping its answer back until `history`
  // sends it (its other answers go at once): the program says the drive does
  // not answer.
  void AskTheHistoryHeldBack(AppRun& r, std::function<void()>& history) {
    serialDrive.id.alarmHistory = kHistory;
    serialDrive.replyOut = [this, &history](const QByteArray& command, const std::function<void()>& send) {
      if (command == "a") {
        history = send;
        return;
      }
      send();
      delivered << command;
    };
    ClickDriveMenu(r.ui().MenuHistory);
    ASSERT_EQ(prompt.Texts(), QStringList{kHistoryNotAnswered});
    ASSERT_TRUE(history);
  }
};

// The alarm history answered a second after the program said the drive does
// not answer; Upload clicked as the message goes.
TEST_F(LateAnswer, AlarmHistoryAfterItsTimeOutThenUpload) {
  AppRun& r = Begin();
  if (HasFailure()) return;
  std::function<void()> history;
  AskTheHistoryHeldBack(r, history);
  if (HasFatalFailure()) return;
  QTimer::singleShot(kLateMs - 400, &serialDrive, [&] {
    history();
    delivered << "a";
  });
  UploadAndLetTheLateAnswerCome("a");
  ExpectThePlainUploadAndNothingElse({kHistoryNotAnswered});
  QWidget* window = FormRegistry::instance().Loaded("AlarmHistory");
  EXPECT_TRUE(window == nullptr || !window->isVisible());
}

// The same late history, and a moment behind it more bytes of the drive's
// (less than the quiet a write waits for): the upload's first command reaches
// the drive only once the line has been quiet that moment after the last of
// them, not after the history alone.
TEST_F(LateAnswer, AlarmHistoryAfterItsTimeOutWithMoreBehindItThenUpload) {
  AppRun& r = Begin();
  if (HasFailure()) return;
  std::function<void()> history;
  AskTheHistoryHeldBack(r, history);
  if (HasFatalFailure()) return;
  constexpr int kBehindMs = 120;
  qint64 historyAtMs = -1, behindAtMs = -1;
  serialDrive.ClearLog();
  logClock.start();
  QTimer::singleShot(kLateMs - 400, &serialDrive, [&] {
    history();
    historyAtMs = logClock.elapsed();
    QTimer::singleShot(kBehindMs, &serialDrive, [&] {
      serialDrive.Send(QByteArray("\x00\x00\x00\x00", 4));
      serialDrive.ReachedProgram(2000);
      behindAtMs = logClock.elapsed();
      delivered << "a";
    });
  });
  UploadAndLetTheLateAnswerCome("a");
  // The bytes behind the history came well inside the quiet after it; a
  // machine that held this process (and the drive in it) past that leaves
  // nothing to judge.
  if (behindAtMs - historyAtMs > kBehindMs + 50)
    GTEST_SKIP() << "test limit: the drive's last bytes went " << behindAtMs - historyAtMs
                 << " ms after its history, the machine held the process";
  ExpectThePlainUploadAndNothingElse({kHistoryNotAnswered});
  const QList<qint64> times = serialDrive.CommandTimes();
  ASSERT_GT(times.size(), atUpload);
  EXPECT_GE(times[atUpload], behindAtMs + 150) << "the upload's first command came " << times[atUpload] - behindAtMs
                                               << " ms after the drive's last bytes, "
                                               << times[atUpload] - historyAtMs << " ms after its history";
}

// A status monitor's opening cancelled while the drive takes long over its
// output setting; Upload a moment later. The drive answers in order: the
// setting before anything asked after it.
void LateAnswer::MonitorOpeningCancelledThenUpload(int pauseMs) {
  AppRun& r = Begin();
  if (HasFailure()) return;
  serialDrive.AnswerLate("MO", kLateMs);
  DoWhen cancel(
      [&] {
        auto* wait = qobject_cast<WaitWindow*>(QApplication::activeModalWidget());
        return wait && wait->isVisible() && serialDrive.Commands().contains("MO");
      },
      [] { ClickAt(QApplication::activeModalWidget()->findChild<QPushButton*>("Cancel")); });
  ClickDriveMenu(r.ui().MenuIOStatus);
  ASSERT_TRUE(cancel.done);
  ASSERT_FALSE(delivered.contains("MO"));
  Settle(pauseMs);
  UploadAndLetTheLateAnswerCome("MO");
  ExpectThePlainUploadAndNothingElse({});
}

TEST_F(LateAnswer, MonitorOpeningCancelledThenUpload) { MonitorOpeningCancelledThenUpload(300); }

// The same with the Upload clicked once the question's own time is up: the
// opening ended before it, so its answer is still drained.
TEST_F(LateAnswer, MonitorOpeningCancelledThenUploadAfterTheQuestionsTime) {
  MonitorOpeningCancelledThenUpload(1400);
}

// The command terminal closed while its "IV1" waits for the drive's answer;
// Upload a moment later.
TEST_F(LateAnswer, TerminalClosedWithItsCommandUnansweredThenUpload) {
  AppRun& r = Begin();
  if (HasFailure()) return;
  serialDrive.AnswerLate("IV1", kLateMs);
  ClickDriveMenu(r.ui().MenuTerminal);
  auto* terminal = qobject_cast<KWLterm*>(FormRegistry::instance().Find(QStringLiteral("KWLterm")));
  ASSERT_TRUE(terminal && terminal->isVisible());
  ActivateWindowOf(terminal);
  ASSERT_TRUE(WaitUntil([&] { return serialDrive.Commands().contains("HR"); }, 3000));
  QLineEdit* box = terminal->ui()->CommandText;
  box->setFocus();
  QTest::keyClicks(box, QStringLiteral("IV1"));
  QTest::keyClick(box, Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return serialDrive.Commands().contains("IV1"); }, 3000));
  terminal->close();
  ASSERT_TRUE(WaitUntil([&] { return serialDrive.Commands().contains("QT"); }, 3000));
  ASSERT_FALSE(delivered.contains("IV1"));
  Settle(300);
  UploadAndLetTheLateAnswerCome("IV1");
  ExpectThePlainUploadAndNothingElse({});
}

// Clear Fault's status question, which the program gave up on, answered
// after its time; Upload clicked at once. The drive answers in order, so
// without a drain the late bytes would be the upload's identification.
TEST_F(LateAnswer, ClearFaultsStatusWordAfterItsTimeOutThenUpload) {
  AppRun& r = Begin();
  if (HasFailure()) return;
  // The question's own wait is short; the late answer comes well after it.
  LinkTimings lt = link().Timings();
  lt.replyMs = 600;
  link().SetTimings(lt);
  MenuTimings mt = menus().Timings();
  mt.statusReplyMs = 600;
  menus().SetTimings(mt);
  const QByteArray status("y\x80", 2);
  serialDrive.AnswerLate(status, kLateMs);
  prompt.fallback.answer = PromptAnswer::Ok;
  ClickDriveMenu(r.ui().MenuClearFault);
  ASSERT_EQ(prompt.Texts(), QStringList{"Drive is not reporting whether or not the fault has been cleared."});
  ASSERT_FALSE(delivered.contains(status));
  // What the question's exchange sent last has reached the drive: what follows is the upload's.
  ASSERT_TRUE(WaitUntil([&] { return serialDrive.Commands().contains("n"); }, 3000));
  // The upload's own waits are long again: only a wrong answer ends them.
  LongAnswerWaits(3000);
  prompt.Clear();
  UploadAndLetTheLateAnswerCome(status);
  ExpectThePlainUploadAndNothingElse({});
}

// Over UDP: Clear Fault's status question answered after its time, Upload at
// once. The upload's identification waits for that answer, then takes its own.
TEST_F(LateAnswer, UdpStatusWordAfterItsTimeOutThenUpload) {
  AppRun& r = StartEthernet();
  udpDrive.modelNumber = 16;
  udpDrive.eipText = "none";  // answered at once, not an EtherNet/IP drive
  SelectModel("ZQ5-48-IE");
  UdpLink& udp = TransferOf(r.form())->udp();
  udp.SetReplyWaitMs(600);
  r.state().InertiaSet = true;
  DriveConfig drives = r.state().doc.Current();
  drives.RunCurrent = 1.5;
  drives.QuickDecel = 2345;
  udpDrive.image = RecordImage(r.state(), drives);
  r.state().doc.DataChanged = false;
  Settle();
  // The drive answers its binary commands in order: those asked after the
  // late one are answered a moment behind it.
  bool held = false, lateSent = false;
  std::vector<std::function<void()>> behind;
  udpDrive.answerOut = [&](int opcode, const std::function<void()>& send) {
    if (opcode != UdpOpBinaryCommand) return send();
    if (held && !lateSent) return behind.push_back(send);
    if (held || !udpDrive.BinaryLetters().endsWith('y')) return send();
    held = true;
    QTimer::singleShot(kLateMs, &udpDrive, [&, send] {
      send();
      lateSent = true;
      QTimer::singleShot(100, &udpDrive, [&] {
        for (const auto& next : std::exchange(behind, {})) next();
      });
    });
  };
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;
  ClickDriveMenu(r.ui().MenuClearFault);
  ASSERT_EQ(prompt.Texts(), QStringList{"Drive is not reporting whether or not the fault has been cleared."});
  ASSERT_TRUE(held);
  ASSERT_FALSE(lateSent);
  // The upload's own waits are long: only a wrong answer ends them.
  udp.SetReplyWaitMs(3000);
  prompt.Clear();
  ClickAt(r.ui().Upload);
  ASSERT_TRUE(WaitUntil([&] { return lateSent; }, 8000));
  Settle(300);
  udpDrive.answerOut = nullptr;
  EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::Done) << prompt.Texts().join(" | ").toStdString();
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_DOUBLE_EQ(r.state().doc.Current().RunCurrent, 1.5);
  EXPECT_DOUBLE_EQ(r.state().doc.Current().QuickDecel, 2345);
}

// The motor window's smoothing wizard asks the drive its smoothing gain, and
// the drive answers only long after the wizard gave up and said so; Cancel,
// the windows closed, and Upload at once: the upload's first command waits
// for the late answer.
TEST_F(LateAnswer, SmoothingWizardsFirstQuestionAfterItsTimeOutThenUpload) {
  AppRun& r = Begin();
  if (HasFailure()) return;
  AnswerLateNoted("HG");
  prompt.fallback.answer = PromptAnswer::Ok;
  r.state().doc.Current().UseCustomMotor = true;
  ClickAt(r.ui().Motor);
  QWidget* motor = FormRegistry::instance().Form(QStringLiteral("MotorDialog"));
  ASSERT_TRUE(motor && motor->isVisible());
  ClickAt(motor->findChild<QPushButton*>("DefineNewMotor"));
  QWidget* editor = FormRegistry::instance().Form(QStringLiteral("EditMotor"));
  ASSERT_TRUE(editor && editor->isVisible());
  auto* wizard = qobject_cast<Harmonizer*>(FormRegistry::instance().Form(QStringLiteral("Harmonizer")));
  ASSERT_NE(wizard, nullptr);
  wizard->SetTimeScale(0.2);
  QPushButton* start = wizard->findChild<QPushButton*>("Start");
  DoWhen cancel([&] { return !prompt.Texts().isEmpty() && start->isEnabled(); },
                [&] { ClickAt(wizard->findChild<QPushButton*>("Cancel")); });
  serialDrive.ClearLog();
  logClock.start();
  ClickAt(editor->findChild<QPushButton*>("Wizard"));  // returns when the wizard has gone
  ASSERT_TRUE(cancel.done);
  ASSERT_EQ(prompt.Texts(),
            QStringList{"The drive is not responding.  Is it connected to the right port and turned on?"});
  ClickAt(editor->findChild<QPushButton*>("Cancel"));
  ClickAt(motor->findChild<QPushButton*>("Cancel"));
  r.state().doc.Current().UseCustomMotor = false;
  UploadOnceTheWindowIsDoneBefore("HG");
}

// Drive > Self Test > Start: the drive answers the test's first question,
// the control mode, only long after the test gave up on it and said so;
// Quit, and Upload at once. The upload's first command reaches the drive
// once the late answer is in and the line has been quiet a moment.
TEST_F(LateAnswer, SelfTestsModeQuestionAfterItsTimeOutThenUpload) {
  AppRun& r = Begin();
  if (HasFailure()) return;
  AnswerLateNoted("CM");
  prompt.fallback.answer = PromptAnswer::Ok;
  QPointer<SelfTest> test;
  DoWhen start([&] { return qobject_cast<SelfTest*>(QApplication::activeModalWidget()) != nullptr; },
               [&] {
                 test = qobject_cast<SelfTest*>(QApplication::activeModalWidget());
                 test->SetTimeScale(0.3);
                 ClickAt(test->findChild<QPushButton*>("StartSelfTest"));
               });
  const auto button = [&](const char* name) { return test->findChild<QPushButton*>(name); };
  DoWhen quit([&] { return test && !prompt.Texts().isEmpty() && button("QuitSelfTest")->isEnabled(); },
              [&] { ClickAt(button("QuitSelfTest")); });
  serialDrive.ClearLog();
  logClock.start();
  ClickDriveMenu(r.ui().MenuSelfTest);  // returns when the self test has gone
  ASSERT_TRUE(quit.done);
  ASSERT_EQ(prompt.Texts(),
            QStringList{"The drive is not responding.  Is it connected to the right port and turned on?"});
  UploadOnceTheWindowIsDoneBefore("CM");
}

}  // namespace
}  // namespace zq::test
