// The Status Monitor entry of the Drive menu, clicked as the user clicks it:
// it opens the monitor of the selected drive's class, and it is disabled,
// saying so, while that monitor is not part of the program. A drive that does
// not answer is told once, with no monitor window shown at all; a question
// about resetting the records on the way keeps them on Enter.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "app/Application.h"
#include "app/drive_rig.h"
#include "catalogue/ModelSelection.h"
#include "common/WaitWindow.h"
#include "monitor/MonitorWindow.h"
#include "monitor/MonitorWiring.h"
#include "monitor_rig.h"
#include "support/form_checks.h"
#include "ui_MainForm.h"

using namespace zq;
using namespace zq::test;

namespace {

const bool kMonitorsInstalledForMenu = (RegisterExtensionInstaller(&InstallMonitors), true);

class MonitorMenu : public DriveRig {
 protected:
  AppRun& Start() {
    AppRun& r = StartSerial();
    EXPECT_TRUE(kMonitorsInstalledForMenu);
    serialDrive.persona.enabled = true;
    return r;
  }
  // Selects `model` on the serial list; the drive says it is that model.
  void Select(const char* model, int number, bool flexIO) {
    Ui::MainForm& ui = run->ui();
    const int index = ui.ModelList->findText(QString::fromLatin1(model));
    ASSERT_GE(index, 0) << model;
    MainForm::SelectEntry(ui.ModelList, index, run->form().hooks.modelListClick);
    serialDrive.id.model = number;
    serialDrive.id.subModel = run->state().sel.SubModelID;
    serialDrive.persona.modelByte = static_cast<uint8_t>('0' + std::min(number, 200));
    run->state().sel.HasFlexIO = flexIO;
  }
  // Opens the Drive menu on the menu bar and clicks the entry, as a user does.
  // Returns when what the click opened has closed.
  void ClickStatusMonitor() { ClickDriveEntry(run->ui().MenuIOStatus); }
  void ClickDriveEntry(QAction* action) {
    Ui::MainForm& ui = run->ui();
    QMenuBar* bar = run->form().menuBar();
    const QRect drive = bar->actionGeometry(ui.MenuDrive->menuAction());
    ASSERT_TRUE(drive.isValid());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, drive.center());
    ASSERT_TRUE(MonitorRig::Until([&] { return ui.MenuDrive->isVisible(); }, 2000));
    menuEnabled = action->isEnabled();
    menuTip = action->toolTip();
    const QRect entry = ui.MenuDrive->actionGeometry(action);
    QTest::mouseClick(ui.MenuDrive, Qt::LeftButton, Qt::NoModifier, entry.center());
    DelayMs(50);
    // A disabled entry leaves the menu open.
    if (ui.MenuDrive->isVisible()) ui.MenuDrive->close();
  }
  bool menuEnabled = false;
  QString menuTip;
};

// Closes the status monitor once it is the modal window and `ready` holds,
// noting its name in `opened`.
DoWhen CloseMonitorWhenShown(QString& opened, std::function<bool()> ready = [] { return true; }) {
  return DoWhen(
      [ready] { return qobject_cast<MonitorWindow*>(QApplication::activeModalWidget()) && ready(); },
      [&opened] {
        auto* w = qobject_cast<MonitorWindow*>(QApplication::activeModalWidget());
        opened = w->objectName();
        w->Engine().RequestClose();
      });
}

TEST_F(MonitorMenu, OpensTheMonitorOfTheDrivesClassOrIsDisabledSayingSo) {
  AppRun& r = Start();
  struct Case {
    const char* model;
    int number;
    bool flexIO;
    const char* monitor;
  };
  const std::vector<Case> cases = {
      {"ZQ2-24S", 20, false, "ExecStatusDD"},       {"KOB2321", 50, true, "ExecStatusFlexIO"},
      {"ZQ2-24-Z", 23, false, "ExecStatus"},        {"KEVA6-Q-220", 73, false, "ExecStatusKEVA"},
      {"KOB2311", 49, false, "ExecStatusKOB"},      {"DAV2411", 144, false, "ExecStatusKOB"},
      {"KOB1101", 170, false, "ExecStatusNewKOB11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    r.state().doc.DataChanged = false;  // the model chosen with nothing unsaved
    Select(c.model, c.number, c.flexIO);
    r.state().doc.Configs[1].ConfigName = "mine";
    r.state().doc.DataChanged = true;
    const std::string records = Records(r.state());
    const bool built = FormRegistry::instance().IsDeclared(QString::fromLatin1(c.monitor));
    QString opened;
    // Closed after its first cycle's alarm query, or when none comes.
    QElapsedTimer clock;
    clock.start();
    DoWhen close = CloseMonitorWhenShown(
        opened, [&] { return serialDrive.Commands().contains("AL") || clock.elapsed() > 8000; });
    serialDrive.ClearLog();
    prompt.Clear();
    // Identifying an integrated drive selects its model again, which asks
    // before resetting changed records: keep them.
    prompt.fallback.answer = PromptAnswer::Cancel;
    ClickStatusMonitor();
    if (built) MonitorRig::Until([&] { return close.done && QApplication::activeModalWidget() == nullptr; }, 12000);
    EXPECT_EQ(menuEnabled, built);
    if (built) {
      EXPECT_EQ(opened, c.monitor);
      EXPECT_NE(menuTip, FormRegistry::NotAvailableText());
      EXPECT_TRUE(serialDrive.Commands().contains("AL")) << serialDrive.Commands().join(' ').toStdString();
    } else {
      EXPECT_EQ(menuTip, "Not available in this version");
      EXPECT_TRUE(opened.isEmpty());
      EXPECT_FALSE(serialDrive.Commands().contains("HR"));
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (const QString& said : prompt.Texts()) EXPECT_TRUE(said.startsWith("You have made changes")) << said.toStdString();
    // No monitor resets the records or marks them changed.
    EXPECT_TRUE(Records(r.state()) == records);
    EXPECT_TRUE(r.state().doc.DataChanged);
  }
  // Both monitors of this change are part of the program.
  EXPECT_TRUE(FormRegistry::instance().IsDeclared(QStringLiteral("ExecStatusDD")));
  EXPECT_TRUE(FormRegistry::instance().IsDeclared(QStringLiteral("ExecStatusFlexIO")));
}

TEST_F(MonitorMenu, AMonitorNotPartOfTheProgramDisablesTheEntryForThatDriveOnly) {
  AppRun& r = Start();
  FormRegistry::instance().Undeclare(QStringLiteral("ExecStatusDD"));
  Select("ZQ2-24S", 20, false);
  serialDrive.ClearLog();
  ClickStatusMonitor();
  EXPECT_FALSE(menuEnabled);
  EXPECT_EQ(menuTip, "Not available in this version");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(serialDrive.Commands().contains("HR"));
  EXPECT_TRUE(prompt.Texts().isEmpty());
  // Another drive whose monitor is there: the entry is back.
  Select("ZQ2-24-Z", 23, false);
  QString opened;
  DoWhen close = CloseMonitorWhenShown(opened);
  ClickStatusMonitor();
  MonitorRig::Until([&] { return close.done && QApplication::activeModalWidget() == nullptr; }, 8000);
  EXPECT_TRUE(menuEnabled);
  EXPECT_TRUE(close.done);
  (void)r;
}

// ---- a drive that does not answer ----

// A monitor of each class, by the model that selects it on each link's list.
struct SilentCase {
  const char* monitor;
  const char* serialModel;
  const char* ethernetModel;
  bool flexIO;      // set after the selection, as the drive would have it
  bool familyZero;  // the Ethernet list has no family-0 drive: set after the selection
};

const SilentCase kSilentCases[] = {
    {"ExecStatus", "ZQ2-24-Z", "ZQ7-80-ZE", false, false},
    {"ExecStatusDD", "ZQ2-24S", "ZQ7-80-ZE", false, true},
    {"ExecStatusFlexIO", "KOB2321", "KOB2321", true, false},
    {"ExecStatusKEVA", "KEVA6-Q-220", "KEVA5-48E", false, false},
    {"ExecStatusKOB", "KOB2311", "KOB2311", false, false},
    {"ExecStatusNewKOB11", "KOB1101", "KOB1101", false, false},
};

// The monitor windows that were shown, by name.
class ShownMonitors : public QObject {
 public:
  ShownMonitors() { qApp->installEventFilter(this); }
  QStringList names;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* m = qobject_cast<MonitorWindow*>(watched)) names << m->objectName();
    return false;
  }
};

class SilentDrive : public MonitorMenu, public ::testing::WithParamInterface<LinkKind> {
 protected:
  // Each unanswered question holds the next exchange back for a while: here
  // as short as the rig's other waits.
  void ShortHolds() {
    LinkTimings lt = link().Timings();
    lt.drainHoldMs = 500;
    link().SetTimings(lt);
    TransferOf(run->form())->udp().SetDrainHoldMs(500);
  }
  // Starts the link under test with a drive that answers as a ZQ2 (model 23)
  // and picks the ZQ model of that link in the main window.
  void StartWithZq(bool udp) {
    AppRun& r = udp ? StartEthernet() : StartSerial();
    udpDrive.eipText.clear();
    serialDrive.persona.enabled = true;
    udpDrive.persona.enabled = true;
    QComboBox* list = udp ? r.ui().eModelList : r.ui().ModelList;
    const int index = list->findText(udp ? "ZQ7-80-ZE" : "ZQ2-24-Z");
    EXPECT_GE(index, 0);
    MainForm::SelectEntry(list, index, udp ? r.form().hooks.eModelListClick : r.form().hooks.modelListClick);
    serialDrive.id.model = 23;
    serialDrive.persona.modelByte = '0' + 23;
  }
};

INSTANTIATE_TEST_SUITE_P(Links, SilentDrive, ::testing::Values(LinkKind::Serial, LinkKind::Udp),
                         [](const auto& info) { return std::string(Name(info.param)); });

// On the serial link the identification before the monitor has said that the
// drive does not answer: nothing more. Over UDP the monitor's own session start
// finds it out and says so, once, in words that do not claim it ever answered.
TEST_P(SilentDrive, IsToldOnceAndNoMonitorWindowAppears) {
  const bool udp = GetParam() == LinkKind::Udp;
  AppRun& r = udp ? StartEthernet() : StartSerial();
  EXPECT_TRUE(kMonitorsInstalledForMenu);
  ShortHolds();
  udpDrive.eipText.clear();
  ShownMonitors shown;
  for (const SilentCase& c : kSilentCases) {
    SCOPED_TRACE(c.monitor);
    serialDrive.failure = sim::Failure::None;
    udpDrive.silent = false;
    QComboBox* list = udp ? r.ui().eModelList : r.ui().ModelList;
    const int index = list->findText(QString::fromLatin1(udp ? c.ethernetModel : c.serialModel));
    ASSERT_GE(index, 0);
    r.state().doc.DataChanged = false;  // the model chosen with nothing unsaved
    MainForm::SelectEntry(list, index, udp ? r.form().hooks.eModelListClick : r.form().hooks.modelListClick);
    r.state().sel.HasFlexIO = c.flexIO;
    if (c.familyZero) r.state().sel.DriveFamily = DriveFamilyCode::GIR;
    ASSERT_EQ(MenuCommandsOf(r.form())->StatusMonitorName(), c.monitor);
    r.state().doc.Configs[4].ConfigName = "mine";
    r.state().doc.DataChanged = true;
    const std::string records = Records(r.state());
    // The window the menu opens, with shorter waits.
    QPointer<MonitorWindow> window =
        qobject_cast<MonitorWindow*>(FormRegistry::instance().Form(QString::fromLatin1(c.monitor)));
    ASSERT_TRUE(window);
    window->Engine().SetTimeScale(0.3);
    serialDrive.failure = sim::Failure::Silent;
    udpDrive.silent = true;
    serialDrive.ClearLog();
    udpDrive.ClearLog();
    prompt.Clear();
    prompt.fallback.answer = PromptAnswer::Cancel;
    shown.names.clear();

    ClickStatusMonitor();
    EXPECT_TRUE(menuEnabled);
    if (udp) {
      // The session asked in vain; the window went, then its message came.
      ASSERT_TRUE(MonitorRig::Until([&] { return window.isNull() && !prompt.Texts().isEmpty(); }, 12000))
          << prompt.Texts().join(" | ").toStdString();
      EXPECT_TRUE(udpDrive.textLines.contains("MN"));
    }
    DelayMs(100);  // room for a second message, were there one
    if (udp) {
      EXPECT_EQ(prompt.Texts(), QStringList{MonitorEngine::NotAnsweringText(true)});
      EXPECT_EQ(prompt.Titles(), QStringList{QString()});
    } else {
      EXPECT_EQ(prompt.Texts(),
                QStringList{"The drive is not responding.  Is it connected to the right port and turned on?"});
      EXPECT_EQ(prompt.Titles(), QStringList{"CheckDrive 0"});
      EXPECT_FALSE(serialDrive.Commands().contains("HR"));
      FormRegistry::instance().Unload(QString::fromLatin1(c.monitor));
    }
    EXPECT_TRUE(shown.names.isEmpty()) << shown.names.join(' ').toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ExpectRecordsKept(r.state(), records);
  }
}

// A drive that answered the session start and then fell silent: the monitor
// was there, and the message says the drive stopped answering.
TEST_P(SilentDrive, ThatStoppedAnsweringIsToldSoAfterTheWindowWent) {
  const bool udp = GetParam() == LinkKind::Udp;
  StartWithZq(udp);
  if (HasFailure()) return;
  QPointer<MonitorWindow> window = qobject_cast<MonitorWindow*>(FormRegistry::instance().Form("ExecStatus"));
  ASSERT_TRUE(window);
  window->Engine().SetTimeScale(0.3);
  bool wasShown = false;
  // Once it shows and polls, the drive goes quiet.
  DoWhen quiet(
      [&] {
        const QList<QByteArray> c = udp ? udpDrive.textLines : serialDrive.Commands();
        return window && window->isVisible() && c.contains("AL");
      },
      [&] {
        wasShown = true;
        serialDrive.failure = sim::Failure::Silent;
        udpDrive.silent = true;
      });
  prompt.Clear();
  ClickStatusMonitor();
  ASSERT_TRUE(MonitorRig::Until([&] { return window.isNull() && !prompt.Texts().isEmpty(); }, 12000));
  DelayMs(100);
  EXPECT_TRUE(wasShown);
  EXPECT_EQ(prompt.Texts(), QStringList{MonitorEngine::SilentDriveText()});
}

// ---- the wait before the monitor appears ----

// The wait window on screen, if any.
WaitWindow* ShownWait() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* wait = qobject_cast<WaitWindow*>(w); wait && wait->isVisible()) return wait;
  return nullptr;
}

// What the Download button at its place in the main window set off.
struct DownloadTrace {
  QByteArray udpBinary;
  QList<QByteArray> serialCommands;
  size_t prompts = 0;
};

// A drive that never answers the monitor: from the click on, the user sees that
// the program asks which drive on which link, the main window's Download takes
// no clicks (neither before the wait window shows nor while it is up), and the
// one message comes at the end with no monitor window.
TEST_P(SilentDrive, TheWaitShowsAndHoldsTheMainWindowUntilTheOneMessage) {
  const bool udp = GetParam() == LinkKind::Udp;
  AppRun& r = udp ? StartEthernet() : StartSerial();
  udpDrive.eipText.clear();
  QComboBox* list = udp ? r.ui().eModelList : r.ui().ModelList;
  const QString model = udp ? "ZQ7-80-ZE" : "ZQ2-24-Z";
  MainForm::SelectEntry(list, list->findText(model), udp ? r.form().hooks.eModelListClick : r.form().hooks.modelListClick);
  if (!udp) {
    // The identification itself waits in vain for a while.
    LinkTimings lt = link().Timings();
    lt.replyMs = 1500;
    link().SetTimings(lt);
  }
  QPointer<MonitorWindow> window = qobject_cast<MonitorWindow*>(FormRegistry::instance().Form("ExecStatus"));
  ASSERT_TRUE(window);
  window->Engine().SetTimeScale(0.6);
  serialDrive.failure = sim::Failure::Silent;
  udpDrive.silent = true;
  ShownMonitors shown;
  prompt.Clear();
  const auto trace = [&] {
    return DownloadTrace{udpDrive.BinaryLetters(), serialDrive.Commands(), prompt.Requests().size()};
  };
  QElapsedTimer clock;
  // Before the wait window shows, a click on Download does nothing either.
  DownloadTrace early;
  bool earlyWaitShown = true;
  DoWhen clickEarly([&] { return clock.isValid() && clock.elapsed() >= 60; },
                    [&] {
                      earlyWaitShown = ShownWait() != nullptr;
                      early = trace();
                      ClickThroughWindow(r.ui().Download);
                    });
  QString waitText, waitTitle;
  bool fits = false, modal = false;
  DownloadTrace atClick, afterClick;
  // A process held up before the click is taken sees a late clock: the click
  // waits for the window rather than for the clock alone.
  DoWhen clickLate([&] { return clock.isValid() && clock.elapsed() >= 1000 && ShownWait(); },
                   [&] {
                     WaitWindow* wait = ShownWait();
                     waitText = wait->Text();
                     waitTitle = wait->windowTitle();
                     fits = TextsFit(*wait);
                     modal = QApplication::activeModalWidget() == wait;
                     atClick = trace();
                     ClickThroughWindow(r.ui().Download);
                     DelayMs(200);
                     afterClick = trace();
                   });
  clock.start();
  ClickStatusMonitor();
  ASSERT_TRUE(MonitorRig::Until([&] { return !prompt.Texts().isEmpty() && (!udp || window.isNull()); }, 15000));
  DelayMs(300);  // room for a second message, were there one

  EXPECT_FALSE(earlyWaitShown);
  ASSERT_TRUE(clickLate.done);
  const QString link = udp ? QStringLiteral("at 127.0.0.1") : QStringLiteral("on port ") + r.ui().CommList->currentText();
  EXPECT_EQ(waitText, QStringLiteral("Waiting for the drive %1 %2 to answer...").arg(model, link));
  EXPECT_EQ(waitTitle, "Status Monitor");
  EXPECT_TRUE(fits);
  EXPECT_TRUE(modal);
  // The clicks set nothing off: no question, nothing sent for a download.
  EXPECT_EQ(early.prompts, 0u);
  EXPECT_EQ(atClick.prompts, 0u);
  EXPECT_EQ(afterClick.prompts, 0u);
  EXPECT_EQ(afterClick.udpBinary, atClick.udpBinary);
  EXPECT_FALSE(serialDrive.Commands().contains("S")) << serialDrive.Commands().join(' ').toStdString();
  EXPECT_TRUE(serialDrive.LastDownload().isEmpty());
  EXPECT_EQ(udpDrive.BinaryLetters().count('d'), 0) << udpDrive.BinaryLetters().toStdString();
  EXPECT_EQ(prompt.Texts(), QStringList{udp ? MonitorEngine::NotAnsweringText(true)
                                            : "The drive is not responding.  Is it connected to the right port and "
                                              "turned on?"});
  EXPECT_TRUE(shown.names.isEmpty()) << shown.names.join(' ').toStdString();
  EXPECT_EQ(ShownWait(), nullptr);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  if (!udp) FormRegistry::instance().Unload("ExecStatus");
}

// Cancel ends the opening at once, in the identification (serial link) or in
// the monitor's session start: the closing steps of a session that began still
// reach the drive, nothing is said, no window appears, and the next opening
// against a drive that answers shows the monitor, with no wait window left.
TEST_P(SilentDrive, CancelEndsTheOpeningAndTheNextOneRuns) {
  const bool udp = GetParam() == LinkKind::Udp;
  StartWithZq(udp);
  if (HasFailure()) return;
  LinkTimings lt = link().Timings();
  lt.replyMs = 3000;
  link().SetTimings(lt);
  ShortHolds();

  struct Case {
    const char* name;
    bool inIdentification;  // else in the monitor's session start
  };
  const Case cases[] = {{"identification", true}, {"session start", false}};
  ShownMonitors shown;
  for (const Case& c : cases) {
    if (udp && c.inIdentification) continue;  // nothing is identified first over UDP
    SCOPED_TRACE(c.name);
    QPointer<MonitorWindow> window = qobject_cast<MonitorWindow*>(FormRegistry::instance().Form("ExecStatus"));
    ASSERT_TRUE(window);
    window->Engine().SetTimeScale(2);
    serialDrive.failure = c.inIdentification ? sim::Failure::Silent : sim::Failure::None;
    udpDrive.silent = false;
    serialDrive.ClearLog();
    udpDrive.ClearLog();
    prompt.Clear();
    shown.names.clear();
    const auto commands = [&] { return udp ? udpDrive.textLines : serialDrive.Commands(); };
    // The drive answers the second output setting only after a long while.
    serialDrive.lateTextReplyMs["AO"] = 20000;
    udpDrive.lateTextReplyMs["AO"] = 20000;
    QElapsedTimer sinceAsked;
    qsizetype logAtCancel = -1;
    QElapsedTimer sinceCancel;
    DoWhen cancel(
        [&] {
          if (!sinceAsked.isValid() && (c.inIdentification || commands().contains("AO"))) sinceAsked.start();
          return sinceAsked.isValid() && sinceAsked.elapsed() > 600 && ShownWait();
        },
        [&] {
          QPushButton* button = ShownWait()->findChild<QPushButton*>("Cancel");
          logAtCancel = commands().size();
          sinceCancel.start();
          ClickAt(button);
        });
    ClickStatusMonitor();
    const qint64 endedAfter = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
    DelayMs(300);
    ASSERT_TRUE(cancel.done) << commands().join(' ').toStdString() << " | " << prompt.Texts().join(" | ").toStdString();
    // The rest of the wait would have taken seconds.
    EXPECT_GE(endedAfter, 0);
    EXPECT_LT(endedAfter, 2000);
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
    EXPECT_TRUE(shown.names.isEmpty()) << shown.names.join(' ').toStdString();
    EXPECT_EQ(ShownWait(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    const QList<QByteArray> after = commands().mid(logAtCancel);
    if (c.inIdentification) {
      EXPECT_FALSE(commands().contains("HR")) << commands().join(' ').toStdString();
    } else {
      // The output setting read at the start is put back; the serial session ends with "QT".
      EXPECT_TRUE(after.contains("MO1")) << after.join(' ').toStdString();
      if (!udp) {
        EXPECT_TRUE(after.contains("QT")) << after.join(' ').toStdString();
      }
    }
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    FormRegistry::instance().Unload("ExecStatus");
    DelayMs(50);

    // The drive answers again: the monitor opens, and nothing of the wait is left.
    serialDrive.failure = sim::Failure::None;
    serialDrive.lateTextReplyMs.clear();
    udpDrive.lateTextReplyMs.clear();
    bool waitWithMonitor = true;
    QString opened;
    DoWhen close = CloseMonitorWhenShown(opened, [&] {
      waitWithMonitor = ShownWait() != nullptr;
      return true;
    });
    ClickStatusMonitor();
    ASSERT_TRUE(MonitorRig::Until([&] { return close.done && QApplication::activeModalWidget() == nullptr; }, 12000));
    EXPECT_EQ(opened, "ExecStatus");
    EXPECT_FALSE(waitWithMonitor);
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  }
}

// The alarm history of a drive that does not answer: the same wait window,
// and its Cancel ends the wait at once with nothing said and no window.
TEST_P(SilentDrive, TheAlarmHistoryWaitShowsAndCancels) {
  const bool udp = GetParam() == LinkKind::Udp;
  AppRun& r = udp ? StartEthernet() : StartSerial();
  MenuTimings mt = menus().Timings();
  mt.alarmHistoryMs = 5000;
  menus().SetTimings(mt);
  serialDrive.failure = sim::Failure::Silent;
  udpDrive.silent = true;
  ShownMonitors shown;
  prompt.Clear();
  QString title;
  QElapsedTimer clock, sinceCancel;
  DoWhen cancel([&] { return clock.isValid() && clock.elapsed() > 800 && ShownWait(); },
                [&] {
                  title = ShownWait()->windowTitle();
                  sinceCancel.start();
                  ClickAt(ShownWait()->findChild<QPushButton*>("Cancel"));
                });
  clock.start();
  ClickDriveEntry(r.ui().MenuHistory);
  const qint64 endedAfter = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
  DelayMs(200);
  ASSERT_TRUE(cancel.done);
  EXPECT_EQ(title, "Alarm History");
  EXPECT_GE(endedAfter, 0);
  EXPECT_LT(endedAfter, 2000);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(ShownWait(), nullptr);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  QWidget* history = FormRegistry::instance().Loaded("AlarmHistory");
  EXPECT_TRUE(history == nullptr || !history->isVisible());
}

// A KOB1711 on the port reports another sub-model when the monitor opens: the
// identification would select it, and Enter on the question before the reset
// keeps the user's records and the sub-model chosen; the monitor then opens
// as usual.
TEST_F(MonitorMenu, EnterOnTheResetQuestionWhenTheMonitorOpensKeepsTheRecords) {
  AppRun& r = Start();
  Select("KOB1711", 55, false);  // its first sub-model, "00"
  ASSERT_EQ(r.ui().SubModelList->currentText(), "00");
  serialDrive.id.subModel = 2;    // "01"
  r.state().doc.Configs[3].ConfigName = "mine";
  r.state().doc.DataChanged = true;
  const std::string records = Records(r.state());
  QString opened;
  DoWhen close = CloseMonitorWhenShown(opened);
  prompt.Clear();
  prompt.PushEnter();
  ClickStatusMonitor();
  ASSERT_TRUE(MonitorRig::Until([&] { return close.done && QApplication::activeModalWidget() == nullptr; }, 12000));
  ASSERT_FALSE(prompt.Requests().empty());
  EXPECT_EQ(prompt.Texts().count(ModelSelection::ResetQuestion()), 1) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(prompt.Texts().first(), ModelSelection::ResetQuestion());
  EXPECT_EQ(prompt.Requests().front().defaultAnswer, PromptAnswer::Cancel);
  EXPECT_EQ(opened, "ExecStatusKOB");
  EXPECT_EQ(r.ui().SubModelList->currentText(), "00");
  ExpectRecordsKept(r.state(), records);
}

}  // namespace
