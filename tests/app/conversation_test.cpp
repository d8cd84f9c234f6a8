// One conversation with the drive at a time, through the main window: from the
// click on Download or Upload until the transfer has ended, a modal window
// shows that the program talks to the drive, and the user's clicks elsewhere
// (the other transfer button, Reconnect, a Drive menu command) are not taken: nothing of
// them reaches the drive, the transfer runs to its end, and a drive that does
// not answer is told once. Cancel while the drive is only asked ends it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cctype>

#include "app/EthernetToolsWiring.h"
#include "common/WaitWindow.h"
#include "link/Discovery.h"
#include "drive_rig.h"
#include "link/UdpFrame.h"
#include "model/ParameterImage.h"
#include "support/run_time.h"
#include "support/param_name.h"
#include "support/user_input.h"
#include "ui_MainForm.h"

using namespace zq;
using namespace zq::test;

namespace {

enum class Way { Download, Upload };

struct Case {
  const char* name;
  bool udp;
  Way way;
  bool silent;
  const char* message;  // the one message of a drive that does not answer
};

const Case kCases[] = {
    {"serial download", false, Way::Download, false, ""},
    {"serial upload", false, Way::Upload, false, ""},
    {"UDP download", true, Way::Download, false, ""},
    {"UDP upload", true, Way::Upload, false, ""},
    {"serial download, silent drive", false, Way::Download, true,
     "The drive is not responding.  Is it connected to the right port and turned on?"},
    {"serial upload, silent drive", false, Way::Upload, true,
     "Cannot upload from drive.  Please check the connection and cycle power."},
    {"UDP download, silent drive", true, Way::Download, true,
     "The drive is not responding.  Is the IP address correct?"},
    {"UDP upload, silent drive", true, Way::Upload, true, "The drive is not responding.  Is the IP address correct?"},
};

class OneConversation : public DriveRig, public ::testing::WithParamInterface<Case> {
 protected:
  // The link of the case, the waits as the program has them (a silent drive
  // keeps the identification waiting for 1.5 s per question), and a drive of
  // the model selected that takes a while to answer.
  AppRun& StartCase(const Case& c) {
    AppRun& r = c.udp ? StartEthernet() : StartSerial();
    QComboBox* list = c.udp ? r.ui().eModelList : r.ui().ModelList;
    const int index = list->findText(c.udp ? "ZQ5-48-IE" : "ZQ2-24S");
    EXPECT_GE(index, 0);
    MainForm::SelectEntry(list, index, c.udp ? r.form().hooks.eModelListClick : r.form().hooks.modelListClick);
    LinkTimings lt = link().Timings();
    lt.replyMs = 1500;
    lt.modeSwitchMs = 250;
    link().SetTimings(lt);
    transfer().SetTimings(TransferTimings());
    TransferOf(r.form())->udp().SetReplyWaitMs(1500);
    serialDrive.id.model = 20;
    udpDrive.modelNumber = 16;
    udpDrive.eipText = "none";  // answered at once, not an EtherNet/IP drive
    serialDrive.replyDelayMs = 150;
    udpDrive.replyDelayMs = 200;
    const QByteArray image = RecordImage(r.state(), r.state().doc.Current());
    serialDrive.id.image = image;
    udpDrive.image = image;
    r.state().InertiaSet = true;
    serialDrive.failure = c.silent ? sim::Failure::Silent : sim::Failure::None;
    udpDrive.silent = c.silent;
    Settle();
    serialDrive.ClearLog();
    udpDrive.ClearLog();
    prompt.Clear();
    return r;
  }
  QPushButton* Button(Way way) { return way == Way::Download ? run->ui().Download : run->ui().Upload; }

  // Drive > Clear Fault on the menu bar, as the user clicks it; true when the
  // menu opened.
  bool ClickClearFault() {
    QMenuBar* bar = run->form().menuBar();
    QMenu* menu = run->ui().MenuDrive;
    ClickThroughWindow(bar, bar->actionGeometry(menu->menuAction()).center());
    WaitUntil([&] { return menu->isVisible(); }, 200);
    if (!menu->isVisible()) return false;
    ClickThroughWindow(menu, menu->actionGeometry(run->ui().MenuClearFault).center());
    if (menu->isVisible()) menu->close();
    return true;
  }

  // What reached the drive that belongs to another exchange than `way`.
  QStringList Foreign(const Case& c) const {
    QStringList out;
    if (c.udp) {
      const int other = c.way == Way::Download ? UdpOpUploadImage : UdpOpDownloadImage;
      if (!udpDrive.ReceivedWith(other).isEmpty()) out << QStringLiteral("opcode %1").arg(other);
      if (udpDrive.BinaryLetters().contains('z')) out << "clear fault";
      // One identification per transfer.
      const auto asked = udpDrive.BinaryLetters().count('C');
      if (asked != 1) out << QStringLiteral("identified %1 times").arg(asked);
    } else {
      const QList<QByteArray> commands = serialDrive.Commands();
      for (const QByteArray& command : commands) {
        if (command == "z") out << "clear fault";
        if (c.way == Way::Download && command == "u") out << "upload request";
        if (c.way == Way::Upload && command.startsWith('d')) out << "image";
      }
      // One "S" starts every transfer.
      if (commands.count("S") != 1) out << QString::number(commands.count("S")) + " starts";
      // A transfer leaves text mode ("QT", "HM") once; so does a Reconnect.
      if (commands.count("HM") != 1) out << QString::number(commands.count("HM")) + " host mode requests";
    }
    return out;
  }
};

INSTANTIATE_TEST_SUITE_P(Transfers, OneConversation, ::testing::ValuesIn(kCases), [](const auto& info) { return ParamName(info.param.name); });

// The wait window is the modal window up, and the run has lasted `ms`.
bool WaitWindowUpAfter(RunTime& clock, qint64 ms) {
  QWidget* modal = QApplication::activeModalWidget();
  return clock.Ms() >= ms && modal && modal->objectName() == "WaitWindow";
}

// What the user sees and what the clicks set off at one moment.
struct Moment {
  bool done = false;
  QString modal;        // the modal window up then
  bool menuOpened = true;
};

TEST_P(OneConversation, ClicksDuringATransferAreNotTakenAndItRunsToItsEnd) {
  const Case& c = GetParam();
  AppRun& r = StartCase(c);
  if (HasFailure()) return;
  r.state().doc.DataChanged = c.way == Way::Download;
  const Way other = c.way == Way::Download ? Way::Upload : Way::Download;

  RunTime clock;
  bool running = false;
  // Every modal window seen while the transfer ran, and when the first came.
  QSet<QString> modals;
  qint64 firstModalMs = -1;
  bool progressCancel = false;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!running || !modal) return;
    if (firstModalMs < 0) firstModalMs = clock.Ms();
    modals << modal->objectName();
    // The progress window offers Cancel only while an upload waits for the image.
    if (auto* cancel = modal->findChild<QPushButton*>("Cancel"); cancel && modal->objectName() == "ProgressBarForm")
      progressCancel |= cancel->isVisible();
  });
  watch.start();
  Moment at[2];
  const auto clickAround = [&](Moment& m) {
    if (QWidget* modal = QApplication::activeModalWidget()) m.modal = modal->objectName();
    ClickThroughWindow(Button(other));
    ClickThroughWindow(run->ui().Reconnect);
    m.menuOpened = ClickClearFault();
  };
  // The late click goes by the wall clock: the transfer's own waits run out
  // on it, and a hold-up must not push the click past their end.
  QElapsedTimer wall;
  DoWhen early([&] { return running && clock.Ms() >= 650; }, [&] { clickAround(at[0]); });
  DoWhen late([&] { return running && early.done && wall.elapsed() >= 1250; }, [&] { clickAround(at[1]); });

  running = true;
  clock.Restart();
  wall.start();
  ClickAt(Button(c.way));
  running = false;
  const qint64 tookMs = clock.Ms();
  Settle(300);  // room for anything the clicks set off
  watch.stop();

  ASSERT_TRUE(early.done);
  ASSERT_TRUE(late.done) << "the transfer took " << tookMs << " ms";
  EXPECT_GE(firstModalMs, 0);
  EXPECT_LE(firstModalMs, 600);
  EXPECT_TRUE(modals.contains(c.silent ? "WaitWindow" : "ProgressBarForm"))
      << QStringList(modals.values()).join(' ').toStdString();
  EXPECT_EQ(progressCancel, !c.silent && c.way == Way::Upload);
  EXPECT_FALSE(at[0].modal.isEmpty());
  for (const Moment& m : at) EXPECT_FALSE(m.menuOpened);
  EXPECT_EQ(Foreign(c).join(", ").toStdString(), "");
  if (c.silent) {
    EXPECT_EQ(prompt.Texts().join(" | ").toStdString(), c.message);
  } else {
    EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::Done) << prompt.Texts().join(" | ").toStdString();
    EXPECT_FALSE(r.state().doc.DataChanged);
    const std::string said = c.udp || c.way == Way::Upload ? "" : kSerialDownloadNote;
    EXPECT_EQ(prompt.Texts().join(" | ").toStdString(), said);
    if (c.way == Way::Download) {
      EXPECT_EQ(c.udp ? udpDrive.ReceivedWith(UdpOpDownloadImage).size() : serialDrive.LastDownload().isEmpty() ? 0 : 1,
                1);
    }
  }
  // Nothing of the transfer is left in the way.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(r.ui().Download->isEnabled());
}

// Cancel in the wait window while a slow drive is asked who it is, before a
// download: no image goes out, nothing is said, the click's conversation is
// over at once, and the next click downloads.
class CancelWhileAsking : public OneConversation {};

INSTANTIATE_TEST_SUITE_P(Links, CancelWhileAsking,
                         ::testing::Values(kCases[0], kCases[2]), [](const auto& info) {
                           return std::string(info.param.udp ? "udp" : "serial");
                         });

TEST_P(CancelWhileAsking, SendsNoImageAndSaysNothing) {
  const Case& c = GetParam();
  AppRun& r = StartCase(c);
  if (HasFailure()) return;
  // Each answer comes after a second: the download would go on without Cancel.
  serialDrive.replyDelayMs = 1000;
  udpDrive.replyDelayMs = 1000;
  r.state().doc.DataChanged = true;
  const auto images = [&] {
    return c.udp ? udpDrive.ReceivedWith(UdpOpDownloadImage).size() : serialDrive.LastDownload().isEmpty() ? 0 : 1;
  };

  RunTime clock;
  bool running = false;
  qint64 cancelledAt = -1;
  QString title;
  bool cancelShown = false;
  DoWhen cancel(
      [&] { return running && WaitWindowUpAfter(clock, 400); },
      [&] {
        QWidget* wait = QApplication::activeModalWidget();
        title = wait->windowTitle();
        QPushButton* button = wait->findChild<QPushButton*>("Cancel");
        cancelShown = button && button->isVisible();
        cancelledAt = clock.Ms();
        ClickAt(button);
      });
  running = true;
  clock.Restart();
  ClickAt(r.ui().Download);
  running = false;
  const qint64 endedAfter = cancelledAt >= 0 ? clock.Ms() - cancelledAt : -1;
  Settle(1500);  // the drive's late answers come in meanwhile

  ASSERT_TRUE(cancel.done);
  EXPECT_EQ(title, "Download");
  EXPECT_TRUE(cancelShown);
  EXPECT_GE(endedAfter, 0);
  EXPECT_LT(endedAfter, 900);
  EXPECT_EQ(images(), 0);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_TRUE(r.state().doc.DataChanged);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // The next click is taken, and the records go out.
  serialDrive.replyDelayMs = udpDrive.replyDelayMs = 0;
  prompt.Clear();
  ClickAt(r.ui().Download);
  EXPECT_EQ(images(), 1) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::Done);
}

// Cancel on the progress window while an upload waits for an image that does
// not come: the upload ends at once, nothing is said, the records stay.
TEST_P(CancelWhileAsking, CancelOnTheUploadRequestEndsItSilently) {
  const Case& c = GetParam();
  AppRun& r = StartCase(c);
  if (HasFailure()) return;
  TransferTimings tt = transfer().Timings();
  tt.serialUploadMs = tt.udpUploadMs = 3000;
  transfer().SetTimings(tt);
  // The drive answers every question but the request for its records.
  udpDrive.uploadReply = sim::UdpDrive::Reply::Silent;
  QObject::connect(&serialDrive, &sim::SimDrive::command, [&](const QByteArray& command) {
    if (command == "u") serialDrive.failure = sim::Failure::Silent;
  });
  r.state().doc.DataChanged = false;
  r.state().doc.Configs[2].ConfigName = "mine";

  RunTime clock;
  bool running = false;
  qint64 cancelledAt = -1;
  DoWhen cancel(
      [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!running || !modal || modal->objectName() != "ProgressBarForm") return false;
        QPushButton* button = modal->findChild<QPushButton*>("Cancel");
        return button && button->isVisible();
      },
      [&] {
        cancelledAt = clock.Ms();
        ClickAt(QApplication::activeModalWidget()->findChild<QPushButton*>("Cancel"));
      });
  running = true;
  clock.Restart();
  ClickAt(r.ui().Upload);
  running = false;
  const qint64 endedAfter = cancelledAt >= 0 ? clock.Ms() - cancelledAt : -1;
  Settle(200);

  ASSERT_TRUE(cancel.done);
  EXPECT_GE(endedAfter, 0);
  EXPECT_LT(endedAfter, 900);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::NotRun);
  EXPECT_EQ(r.state().doc.Configs[2].ConfigName, "mine");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// ---- the Drive menu, the Reconnect button and the Ethernet tools ----

// What the user starts, on which link, and what a drive that does not answer
// makes the program say: with no Cancel, and with Cancel in the wait window.
struct CommandCase {
  const char* name;
  bool udp;
  const char* entry;  // the Drive menu entry's name, or "Reconnect" for the button
  const char* title;  // of the wait window
  // The question of the wait the clicks land in, as the drive logs it: the
  // serial command, or the UDP datagram's opcode and the bytes after it.
  int opcode;
  const char* question;
  const char* said;   // the messages, " | " between them
  const char* saidWhenCancelled;
  // False once the drive has been changed before the wait: the exchange runs to its end.
  bool cancelOffered = true;
  // How long the program waits for each answer. The clicks land once the
  // wait window is up, half a second in: a question waited for only once
  // gets room enough that a held-up test process cannot outrun its wait.
  int answerWaitMs = 1500;
};

const char* const kNoStatus = "Drive is not reporting whether or not the fault has been cleared.";

const CommandCase kCommandCases[] = {
    {"Clear Fault, serial", false, "MenuClearFault", "Clear Fault", 0, "y\x80", kNoStatus, "", true, 5000},
    {"Clear Fault, UDP", true, "MenuClearFault", "Clear Fault", UdpOpBinaryCommand, "y", kNoStatus, ""},
    // The wait comes after the reset has gone: a click where Cancel stood
    // changes nothing, and the one message says that the reset went out.
    {"Restore Factory Defaults, serial", false, "MenuRestore", "Restore Factory Defaults", 0, "C",
     "Do you want to erase all the information in your drive and restore factory default values? | "
     "The command to restore the factory defaults was sent, but the drive did not respond after it.  The drive's "
     "settings may have been reset; the configuration shown is still the one from before, not the drive's.",
     "Do you want to erase all the information in your drive and restore factory default values? | "
     "The command to restore the factory defaults was sent, but the drive did not respond after it.  The drive's "
     "settings may have been reset; the configuration shown is still the one from before, not the drive's.",
     false},
    {"Reconnect, serial", false, "Reconnect", "Reconnect", 0, "C",
     "Failed to reconnect. If you are trying to reconnect to a CANOpen drive, ensure that it is in "
     "\"non-operational\" CANOpen mode or it will not communicate over RS-232. If necessary, cycling power will "
     "typically restore serial communication with a drive.",
     ""},
    // No answer came: Cancel in the EtherNet/IP query after the ping leaves nothing to tell.
    {"Ping Drive, UDP", true, "MenuPingDrive", "Ping Drive", UdpOpEipQuery, "", "Ping: No response from drive.", ""},
};

class DriveCommands : public DriveRig, public ::testing::WithParamInterface<CommandCase> {
 protected:
  // A drive that never answers, each question waited for `waitMs`.
  AppRun& StartSilent(bool udp, int waitMs) {
    AppRun& r = udp ? StartEthernet() : StartSerial();
    // Each unanswered question holds the next one back for a while, as long
    // as the wait for an answer here.
    LinkTimings lt = link().Timings();
    lt.replyMs = lt.drainHoldMs = waitMs;
    link().SetTimings(lt);
    MenuTimings mt = menus().Timings();
    mt.statusReplyMs = mt.alarmHistoryMs = waitMs;
    menus().SetTimings(mt);
    TransferOf(r.form())->udp().SetReplyWaitMs(waitMs);
    TransferOf(r.form())->udp().SetDrainHoldMs(waitMs);
    serialDrive.failure = sim::Failure::Silent;
    udpDrive.silent = true;
    udpDrive.eipText.clear();
    Settle();
    serialDrive.ClearLog();
    udpDrive.ClearLog();
    prompt.Clear();
    prompt.fallback.answer = PromptAnswer::Ok;  // the restore question
    return r;
  }
  // The entry of the Drive menu clicked where the user clicks it, or the
  // Reconnect button; returns when what it started has ended.
  void Start(const char* entry) {
    Ui::MainForm& ui = run->ui();
    if (QByteArray(entry) == "Reconnect") {
      ClickAt(ui.Reconnect);
      return;
    }
    QAction* action = run->form().findChild<QAction*>(QString::fromLatin1(entry));
    ASSERT_NE(action, nullptr) << entry;
    ClickDriveMenu(action);
  }
  // The drive has logged the case's question: the program waits for its
  // answer now, the whole of its time, as the drive is silent.
  bool Asked(const CommandCase& c) const {
    const QByteArray question(c.question);
    if (!c.udp) return serialDrive.Commands().contains(question);
    for (const QByteArray& datagram : udpDrive.ReceivedWith(c.opcode))
      if (datagram.mid(2).startsWith(question)) return true;
    return false;
  }
  // The reconnections the serial drive saw beyond the one a Reconnect case
  // starts itself: each leaves text mode with "QT", "HM".
  qsizetype ExtraReconnects(const CommandCase& c) const {
    return serialDrive.Commands().count("HM") - (QByteArray(c.entry) == "Reconnect" ? 1 : 0);
  }
  // Whatever of a transfer (a download, or an upload, which starts the same
  // way) reached the drive.
  std::string DownloadTraces(bool udp) const {
    if (udp) {
      const QByteArray letters = udpDrive.BinaryLetters();
      return letters.contains('C') ? "identification" : udpDrive.ReceivedWith(UdpOpDownloadImage).isEmpty() ? "" : "image";
    }
    for (const QByteArray& command : serialDrive.Commands())
      if (command == "S" || command.startsWith('d')) return command.left(1).toStdString();
    return "";
  }
};

INSTANTIATE_TEST_SUITE_P(Commands, DriveCommands, ::testing::ValuesIn(kCommandCases), [](const auto& info) { return ParamName(info.param.name); });

// A command that asks a silent drive: the wait window names the drive and
// its link, clicks on Download, Upload and Reconnect meanwhile are not
// taken, and the user is told once. Cancel in the wait window ends it at once, saying nothing more; once
// the drive has been changed, no Cancel is offered and it runs to its end.
TEST_P(DriveCommands, ASilentDriveShowsTheWaitTakesNoOtherClickAndIsToldOnce) {
  const CommandCase& c = GetParam();
  AppRun& r = StartSilent(c.udp, c.answerWaitMs);
  if (HasFailure()) return;
  const QString driveText = c.udp ? QStringLiteral("Waiting for the drive %1 at 127.0.0.1 to answer...")
                                        .arg(r.ui().eModelList->currentText())
                                  : QStringLiteral("Waiting for the drive %1 on port %2 to answer...")
                                        .arg(r.ui().ModelList->currentText(), r.ui().CommList->currentText());
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "Cancel" : "no answer");
    serialDrive.ClearLog();
    udpDrive.ClearLog();
    prompt.Clear();
    RunTime clock;
    bool running = false;
    qint64 cancelledAt = -1;
    QString title, text;
    bool cancelShown = false;
    // The clicks land in the wait for the question's answer: the moment is
    // one that wait cannot outrun, however the machine holds the test up.
    DoWhen during(
        [&] { return running && WaitWindowUpAfter(clock, 0) && Asked(c); },
        [&] {
          QWidget* wait = QApplication::activeModalWidget();
          title = wait->windowTitle();
          text = static_cast<WaitWindow*>(wait)->Text();
          ClickThroughWindow(r.ui().Download);
          ClickThroughWindow(r.ui().Upload);
          ClickThroughWindow(r.ui().Reconnect);
          if (cancel) {
            cancelledAt = clock.Ms();
            cancelShown = wait->findChild<QPushButton*>("Cancel")->isVisible();
            ClickAt(wait->findChild<QPushButton*>("Cancel"));
          }
        });
    running = true;
    clock.Restart();
    Start(c.entry);
    running = false;
    const qint64 endedAfter = cancelledAt >= 0 ? clock.Ms() - cancelledAt : -1;
    Settle(200);

    ASSERT_TRUE(during.done) << prompt.Texts().join(" | ").toStdString();
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(text, driveText);
    EXPECT_EQ(DownloadTraces(c.udp), "");
    EXPECT_EQ(ExtraReconnects(c), 0);
    EXPECT_EQ(prompt.Texts().join(" | ").toStdString(), cancel ? c.saidWhenCancelled : c.said);
    if (cancel) {
      EXPECT_EQ(cancelShown, c.cancelOffered);
      EXPECT_GE(endedAfter, 0);
      if (c.cancelOffered) {
        EXPECT_LT(endedAfter, 900);
      }
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

// Drive discovery started from its window: while it scans, the main window's
// menu does not open and a click on Download is not taken; the scan's own
// windows answer as usual.
class DriveScan : public DriveRig {};

TEST_F(DriveScan, TakesNoOtherClickWhileItScans) {
  AppRun& r = StartEthernet();
  EthernetToolsWiring* tools = EthernetToolsOf(r.form());
  ASSERT_NE(tools, nullptr);
  DriveDiscovery& disc = tools->discovery();
  disc.SetProbeWaitMs(400);
  // Only loopback addresses are probed: one nobody answers, then the drive.
  disc.SetTargetSource([](const QString&) { return QStringList{"127.0.0.3", "127.0.0.1"}; });
  NetworkInterfaceDialog& choice = disc.InterfaceDialog();
  choice.SetInterfaceSource([] { return std::vector<HostInterface>{{"127.0.0.9", "255.255.255.0"}}; });
  udpDrive.ClearLog();
  prompt.Clear();

  bool menuOpened = true;
  DoWhen during([&] { return disc.ProgressDialog().isVisible() && !udpDrive.ReceivedWith(UdpOpDiscover).isEmpty(); },
                [&] {
                  ClickThroughWindow(r.ui().Download);
                  QMenuBar* bar = r.form().menuBar();
                  ClickThroughWindow(bar, bar->actionGeometry(r.ui().MenuDrive->menuAction()).center());
                  WaitUntil([&] { return r.ui().MenuDrive->isVisible(); }, 200);
                  menuOpened = r.ui().MenuDrive->isVisible();
                  if (menuOpened) r.ui().MenuDrive->close();
                });
  DoWhen found([&] { return disc.FoundDialog().isVisible(); },
               [&] { ClickAt(disc.FoundDialog().findChild<QPushButton*>("DriveDiscFoundNoButton")); });
  DoWhen listed([&] { return disc.ListDialog().isVisible(); },
                [&] { ClickAt(disc.ListDialog().findChild<QPushButton*>("DriveListCancel")); });
  r.ui().MenuDriveDisc->trigger();
  ASSERT_TRUE(choice.isVisible());
  ClickAt(choice.findChild<QPushButton*>("NetworkInfoOKButton"));

  ASSERT_TRUE(during.done);
  EXPECT_TRUE(found.done);
  EXPECT_TRUE(listed.done);
  EXPECT_FALSE(menuOpened);
  EXPECT_EQ(udpDrive.BinaryLetters(), QByteArray());
  EXPECT_TRUE(udpDrive.ReceivedWith(UdpOpDownloadImage).isEmpty());
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(r.ui().centralwidget->isEnabled());
}

}  // namespace
