// The monitor windows in the program: opened from the main window's menu,
// the drive-error window from the drive's own fault reports, the alarm
// history window; on the pseudo-terminal and on UDP, with every window modal
// as the user gets it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <memory>

#include "app/Application.h"
#include "app/DialogLaunch.h"
#include "app/drive_rig.h"
#include "link/UdpFrame.h"
#include "monitor/ExecStatus.h"
#include "monitor/FaultWindows.h"
#include "monitor/MonitorWiring.h"
#include "monitor/VariantWindows.h"
#include "monitor_rig.h"
#include "support/tick_watch.h"
#include "ui_AlarmHistory.h"
#include "ui_MainForm.h"
#include "ui_ExecStatus.h"
#include "ui_ExecStatusKEVA.h"
#include "ui_ServoFault.h"

using namespace zq;
using namespace zq::test;

namespace {

// The program's installer of this folder, as the program registers it.
const bool kMonitorsInstalledForWindow = (RegisterExtensionInstaller(&InstallMonitors), true);

class Program : public DriveRig, public ::testing::WithParamInterface<LinkKind> {
 protected:
  bool Serial() const { return GetParam() == LinkKind::Serial; }
  AppRun& Start() {
    AppRun& r = Serial() ? StartSerial() : StartEthernet();
    EXPECT_TRUE(kMonitorsInstalledForWindow);
    Select(Serial() ? "ZQ2-24-Z" : "ZQ7-80-ZE");
    serialDrive.id.model = 23;
    serialDrive.persona.enabled = true;
    serialDrive.persona.modelByte = '0' + 23;
    udpDrive.persona.enabled = true;
    udpDrive.eipText.clear();
    r.state().doc.Configs[2].ConfigName = "mine";
    r.state().doc.DataChanged = true;
    records = Records(r.state());
    // The UDP drive learns where the program is (it sends its notices there).
    if (!Serial()) {
      TransferOf(r.form())->udp().SendOK(UdpFrame(UdpOpEipState));
      DelayMs(50);
    }
    serialDrive.ClearLog();
    udpDrive.ClearLog();
    prompt.Clear();
    return r;
  }
  void Select(const char* model) {
    SelectModel(model);
  }
  void Trigger(QAction* item) {
    item->setEnabled(true);
    item->trigger();
  }
  QList<QByteArray> Commands() const { return Serial() ? serialDrive.Commands() : udpDrive.textLines; }
  QByteArray BinaryLetters() const {
    if (!Serial()) return udpDrive.BinaryLetters();
    QByteArray letters;
    for (const QByteArray& c : serialDrive.Commands()) letters += c.left(1);
    return letters;
  }
  template <class T>
  static T* Modal() {
    return qobject_cast<T*>(QApplication::activeModalWidget());
  }
  void ExpectRecordsUntouched() { ExpectRecordsKept(run->state(), records); }
  std::string records;
};

INSTANTIATE_TEST_SUITE_P(Links, Program, ::testing::Values(LinkKind::Serial, LinkKind::Udp),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST_P(Program, StatusMonitorFromTheMenuPollsShowsAndClosesModal) {
  AppRun& r = Start();
  QPointer<ExecStatus> seen;
  bool wasModal = false;
  QString speed;
  DoWhen whileOpen([&] { return Commands().count("IT") >= 1 && Modal<ExecStatus>(); },
                   [&] {
                     seen = Modal<ExecStatus>();
                     wasModal = seen->isModal();
                     speed = seen->ui().MotorSpeed->text();
                     ClickAt(seen->ui().OK);
                   });
  Trigger(r.ui().MenuIOStatus);  // returns when the monitor has closed
  EXPECT_TRUE(whileOpen.done);
  EXPECT_TRUE(wasModal);
  EXPECT_EQ(speed, "10.00");
  const QList<QByteArray> c = Commands();
  const int first = static_cast<int>(c.indexOf("ISX"));
  ASSERT_GE(first, 0);
  EXPECT_EQ(c.mid(first, 10),
            (QList<QByteArray>{"ISX", "IOY", "SC", "SC", "AL", "IF", "IV1", "IA", "IE", "IT"}));
  QList<QByteArray> closing{"MO1", "BO4", "AO2"};
  if (Serial()) closing << "QT";
  EXPECT_EQ(c.mid(c.size() - closing.size()), closing);
  EXPECT_EQ(r.state().guards.HostMode, !Serial());
  // Unloaded: the next opening makes a new window.
  DelayMs(20);
  EXPECT_TRUE(seen.isNull());
  EXPECT_EQ(FormRegistry::instance().Loaded(QStringLiteral("ExecStatus")), nullptr);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  ExpectRecordsUntouched();
}

// The monitor opened from the menu holds the link while it polls: the main
// window's Download, Upload and Reconnect and its Drive menu, clicked where
// the user clicks them, start nothing. The drive hears the monitor alone,
// which polls on, and nothing is said.
TEST_P(Program, WhileTheMonitorPollsTheMainWindowStartsNothing) {
  AppRun& r = Start();
  Ui::MainForm& ui = r.ui();
  qsizetype atClicks = -1;
  bool menuOpened = true;
  const auto shown = [] {
    auto* w = qobject_cast<ExecStatus*>(FormRegistry::instance().Loaded(QStringLiteral("ExecStatus")));
    return w && w->isVisible() ? w : nullptr;
  };
  DoWhen clicks([&] { return shown() && Commands().count("IT") >= 1; },
                [&] {
                  atClicks = Commands().size();
                  for (QPushButton* b : {ui.Download, ui.Upload, ui.Reconnect}) {
                    ClickThroughWindow(b);
                    DelayMs(50);
                  }
                  QMenuBar* bar = r.form().menuBar();
                  ClickThroughWindow(bar, bar->actionGeometry(ui.MenuDrive->menuAction()).center());
                  DelayMs(100);
                  menuOpened = ui.MenuDrive->isVisible();
                  if (menuOpened) ui.MenuDrive->close();
                });
  // Closed once two more cycles have been asked after the clicks.
  DoWhen close([&] { return atClicks >= 0 && shown() && Commands().mid(atClicks).count("IT") >= 2; },
               [&] { ClickAt(shown()->ui().OK); });
  ClickDriveMenu(ui.MenuIOStatus);
  ASSERT_TRUE(MonitorRig::Until([&] { return close.done && !QApplication::activeModalWidget(); }, 15000));
  DelayMs(300);  // room for anything the clicks set off

  EXPECT_FALSE(menuOpened);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  // From the clicks on (the opening identified the drive before).
  const QList<QByteArray> after = Commands().mid(atClicks);
  const std::string log = QByteArrayList(after).join(' ').toPercentEncoding(" ").toStdString();
  if (Serial()) {
    // A transfer starts with "S", an upload asks "u", an identification "C";
    // Reconnect leaves text mode with "QT", "HM". The session's own "QT" ends it.
    for (const char* other : {"S", "u", "C", "HM"}) EXPECT_FALSE(after.contains(other)) << other << " in " << log;
    EXPECT_EQ(after.count("QT"), 1) << log;
    EXPECT_EQ(after.last(), "QT") << log;
  } else {
    EXPECT_EQ(udpDrive.BinaryLetters(), QByteArray());
    EXPECT_TRUE(udpDrive.ReceivedWith(UdpOpDownloadImage).isEmpty());
    EXPECT_TRUE(udpDrive.ReceivedWith(UdpOpUploadImage).isEmpty());
  }
  ExpectRecordsUntouched();
}

TEST_P(Program, AlarmHistoryShowsClearsAndKeepsItsMarksWhenTheReadFails) {
  AppRun& r = Start();
  // The reads the drive answers get a bound no stall of a busy machine
  // reaches; only the read a silent drive leaves unanswered has the short one.
  MenuTimings timings = menus().Timings();
  const int unansweredMs = timings.alarmHistoryMs;
  timings.alarmHistoryMs = 10000;
  menus().SetTimings(timings);
  const QByteArray history("\x80\x01\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x12\x34", 16);
  if (Serial()) serialDrive.id.alarmHistory = history;
  else udpDrive.alarmHistory = history;
  std::vector<bool> before, afterClear;
  QStringList texts;
  DoWhen open([&] { return Modal<AlarmHistory>() != nullptr; }, [&] {
    AlarmHistory* w = Modal<AlarmHistory>();
    EXPECT_EQ(w->windowTitle(), "Alarm History");
    for (int i = 0; i < 128; ++i) before.push_back(w->Red(i));
    ClickAt(w->ui().ClearHistory);  // "o", then the history read again
    for (int i = 0; i < 128; ++i) afterClear.push_back(w->Red(i));
    ClickAt(w->ui().OK);
  });
  Trigger(r.ui().MenuHistory);
  ASSERT_TRUE(open.done) << prompt.Texts().join(" | ").toStdString();
  ASSERT_EQ(before.size(), 128u);
  // Word 0 = 0x8001: column 1, rows 0 and 15; word 1 = 0x0002: column 2, row 1;
  // word 7 = 0x1234: column 8, rows 2, 4, 5, 9, 12.
  for (int i = 0; i < 128; ++i) {
    const bool red = i == 0 || i == 15 || i == 16 + 1 || i == 112 + 2 || i == 112 + 4 || i == 112 + 5 ||
                     i == 112 + 9 || i == 112 + 12;
    EXPECT_EQ(before[static_cast<size_t>(i)], red) << i;
    EXPECT_FALSE(afterClear[static_cast<size_t>(i)]) << i;
  }
  EXPECT_TRUE(BinaryLetters().endsWith("aoa")) << BinaryLetters().toStdString();
  EXPECT_TRUE(prompt.Texts().isEmpty());

  // The re-read after Clear History gets no answer: its message, marks kept.
  if (Serial()) serialDrive.id.alarmHistory = history;
  else udpDrive.alarmHistory = history;
  int redAfterFailedRead = -1;
  DoWhen again([&] { return Modal<AlarmHistory>() != nullptr; }, [&] {
    AlarmHistory* w = Modal<AlarmHistory>();
    if (Serial()) serialDrive.failure = sim::Failure::Silent;
    else udpDrive.silent = true;
    timings.alarmHistoryMs = unansweredMs;
    menus().SetTimings(timings);
    ClickAt(w->ui().ClearHistory);
    redAfterFailedRead = 0;
    for (int i = 0; i < 128; ++i) redAfterFailedRead += w->Red(i);
    ClickAt(w->ui().OK);
  });
  Trigger(r.ui().MenuHistory);
  EXPECT_EQ(redAfterFailedRead, 8);
  ASSERT_EQ(prompt.Texts().size(), 1);
  EXPECT_TRUE(prompt.Texts()[0].startsWith("The drive is not responding to the \"a\" command."));
  EXPECT_EQ(prompt.Titles(), QStringList{"Alarm History Upload "});
  ExpectRecordsUntouched();
}

TEST_P(Program, DriveErrorWindowOpensOnlyForTheFaultBits) {
  AppRun& r = Start();
  struct Case {
    int alarm;
    bool opens;
  };
  // Mask 0xC2B9: bits 0, 3, 4, 5, 7, 9, 14, 15. Over UDP only the low 14 bits travel.
  std::vector<Case> cases = {{0x0002, false}, {0x0004, false}, {0x0040, false}, {0x0100, false}, {0x1C00, false},
                             {0x2000, false}, {0x0001, true},  {0x0008, true},  {0x0010, true},  {0x0020, true},
                             {0x0080, true},  {0x0200, true},  {0x0201, true}};
  if (Serial()) cases.push_back({0x4000, true}), cases.push_back({0x8000, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alarm);
    std::vector<bool> red;
    bool misc = false;
    DoWhen open([&] { return Modal<ServoFault>() != nullptr; }, [&] {
      ServoFault* w = Modal<ServoFault>();
      EXPECT_EQ(w->windowTitle(), "Drive Error");
      for (int i = 0; i < 16; ++i) red.push_back(w->AlarmRed(i));
      for (int i = 0; i < 16; ++i) misc = misc || w->MiscRed(i);
      ClickAt(w->ui().OK);
    });
    if (Serial()) {
      serialDrive.SendMessage(253, static_cast<uint8_t>(c.alarm >> 14), 1);  // high parts
      serialDrive.SendMessage(238, 0, 0);                                      // misc low
      serialDrive.SendMessage(252, static_cast<uint8_t>((c.alarm >> 7) & 0x7F), static_cast<uint8_t>(c.alarm & 0x7F));
    } else {
      QByteArray notice("\x00\x21\xFC", 3);
      notice += static_cast<char>((c.alarm >> 7) & 0x7F);
      notice += static_cast<char>(c.alarm & 0x7F);
      udpDrive.SendToPeer(notice);
    }
    MonitorRig::Until([&] { return open.done; }, c.opens ? 3000 : 300);
    EXPECT_EQ(open.done, c.opens);
    if (open.done) {
      for (int i = 0; i < 16; ++i) EXPECT_EQ(red[static_cast<size_t>(i)], ((c.alarm >> i) & 1) != 0) << i;
      // The misc word: high part 16384 on the serial link (bit 14), none over UDP.
      EXPECT_EQ(misc, Serial());
    }
  }
  // While a fault is being cleared from the menu, no window.
  r.state().guards.ClearingFault = true;
  DoWhen never([&] { return Modal<ServoFault>() != nullptr; }, [&] { ClickAt(Modal<ServoFault>()->ui().OK); });
  if (Serial()) serialDrive.SendMessage(252, 0, 1);
  else udpDrive.SendToPeer(QByteArray("\x00\x21\xFC\x00\x01", 5));
  DelayMs(300);
  EXPECT_FALSE(never.done);
  r.state().guards.ClearingFault = false;
  EXPECT_TRUE(prompt.Texts().isEmpty());
  ExpectRecordsUntouched();
}

TEST_P(Program, ClearFaultSaysWhatTheStatusWordSays) {
  AppRun& r = Start();
  (void)r;
  struct Case {
    int status;  // -1: the drive does not answer
    const char* said;
    bool cleared;
  };
  const std::vector<Case> cases = {
      {0x0200, "The fault will not clear.  Perhaps cycling the power will help.", false},
      {0x0000, "The fault has been cleared.", true},
      {-1, "Drive is not reporting whether or not the fault has been cleared.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    prompt.Clear();
    serialDrive.failure = c.status < 0 ? sim::Failure::Silent : sim::Failure::None;
    udpDrive.silent = c.status < 0;
    serialDrive.id.statusWord = std::max(0, c.status);
    udpDrive.yValues[0x80] = static_cast<uint16_t>(std::max(0, c.status));
    serialDrive.ClearLog();
    udpDrive.ClearLog();
    bool redAfter = false;
    DoWhen open([&] { return Modal<ServoFault>() != nullptr; }, [&] {
      ServoFault* w = Modal<ServoFault>();
      w->SetClearPauseMs(10);
      ClickAt(w->ui().ClearHistory);
      redAfter = w->AlarmRed(0);
      ClickAt(w->ui().OK);
    });
    // The drive reports the fault on its own (a silent drive still sends it).
    if (Serial()) serialDrive.SendMessage(252, 0, 1);
    else udpDrive.SendToPeer(QByteArray("\x00\x21\xFC\x00\x01", 5));
    ASSERT_TRUE(MonitorRig::Until([&] { return open.done; }, 5000));
    EXPECT_EQ(prompt.Texts(), QStringList{c.said});
    EXPECT_EQ(prompt.Titles(), QStringList{"DARododo"});
    EXPECT_EQ(redAfter, !c.cleared);
    // "zzn" on the serial link; over UDP the one-character command "z" only.
    EXPECT_EQ(BinaryLetters(), Serial() ? QByteArray("zzny") : QByteArray("zy"));
  }
}

TEST_P(Program, PullingTheCableMidCycleEndsTheMonitorAndTheMainWindowGoesOn) {
  AppRun& r = Start();
  // Shorter waits, so the silent cycle that may end the session is short too.
  DoWhen faster([&] { return Modal<ExecStatus>() != nullptr; },
                [&] { Modal<ExecStatus>()->Engine().SetTimeScale(0.3); });
  DoWhen pull([&] { return Commands().contains("SC") && Modal<ExecStatus>(); }, [&] {
    if (Serial()) {
      serialDrive.PullCable();
    } else {
      udpDrive.Unplug();
    }
  });
  // On a line that reports no hang-up the monitor ends when the drive falls silent.
  Trigger(r.ui().MenuIOStatus);
  ASSERT_TRUE(pull.done);
  DelayMs(100);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(prompt.Texts().size(), 1) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(r.state().guards.HostMode, !Serial());
  EXPECT_EQ(FormRegistry::instance().Loaded(QStringLiteral("ExecStatus")), nullptr);
  ExpectRecordsUntouched();
  // The main window goes on: its menu commands run and return.
  prompt.Clear();
  Trigger(r.ui().MenuClearFault);
  ASSERT_FALSE(prompt.Texts().isEmpty());
  EXPECT_EQ(prompt.Texts().last(), "Drive is not reporting whether or not the fault has been cleared.");
  EXPECT_FALSE(r.state().guards.ClearingFault);
}

class OnSerial : public DriveRig {};

// The monitor's model answer lays out its own window only: the list, the
// selection and the records go on naming the drive selected, whatever model
// the drive names (another one, or its own).
class KevaMonitorModelAnswer : public DriveRig, public ::testing::WithParamInterface<bool> {};

TEST_P(KevaMonitorModelAnswer, LeavesTheSelectedModelShown) {
  const bool anotherModel = GetParam();
  AppRun& r = StartSerial();
  EXPECT_TRUE(kMonitorsInstalledForWindow);
  const int index = r.ui().ModelList->findText(QStringLiteral("KEVA5-48"));
  ASSERT_GE(index, 0);
  MainForm::SelectEntry(r.ui().ModelList, index, r.form().hooks.modelListClick);
  const int model = r.state().sel.ModelNumber;
  serialDrive.persona.enabled = true;
  // 'z': model 74, a KEVA6-Z-220.
  serialDrive.persona.modelByte = anotherModel ? 'z' : static_cast<char>('0' + model);
  r.state().doc.Configs[5].ConfigName = "mine";
  r.state().doc.DataChanged = true;
  const std::string before = Records(r.state());
  const DriveFamilyCode family = r.state().sel.DriveFamily;
  prompt.Clear();
  QString shownRow;
  const auto keva = [] { return qobject_cast<ExecStatusKEVA*>(QApplication::activeModalWidget()); };
  DoWhen whileOpen([&] { return serialDrive.Commands().contains("AL") && keva(); },
                   [&] {
                     shownRow = r.ui().ModelList->currentText();
                     ClickAt(keva()->ui().OK);
                   });
  r.ui().MenuIOStatus->setEnabled(true);
  r.ui().MenuIOStatus->trigger();  // returns when the monitor has closed
  EXPECT_TRUE(whileOpen.done);
  DelayMs(100);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(shownRow, "KEVA5-48");
  EXPECT_EQ(r.ui().ModelList->currentText(), "KEVA5-48");
  EXPECT_EQ(r.state().sel.ModelNumber, model);
  EXPECT_EQ(r.state().sel.DriveFamily, family);
  EXPECT_EQ(Records(r.state()), before);
  EXPECT_TRUE(r.state().doc.DataChanged);
}

INSTANTIATE_TEST_SUITE_P(Answers, KevaMonitorModelAnswer, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "AnotherModel" : "ItsOwnModel");
                         });

// A greeting that comes while the monitor's opening asks the drive waits for
// that exchange's end; by then the monitor owns the link in text mode, and the
// greeting's answer would end its session: it is not handled.
TEST_F(OnSerial, GreetingDuringTheMonitorsOpeningLeavesTheMonitorsSession) {
  AppRun& r = StartSerial();
  EXPECT_TRUE(kMonitorsInstalledForWindow);
  SelectModel("ZQ2-24-Z");
  if (HasFailure()) return;
  serialDrive.id.model = 23;
  serialDrive.persona.enabled = true;
  serialDrive.persona.modelByte = '0' + 23;
  serialDrive.ClearLog();
  prompt.Clear();
  bool greeted = false;
  QObject scope;
  QObject::connect(&serialDrive, &sim::SimDrive::command, &scope, [&](const QByteArray&) {
    if (greeted) return;
    greeted = true;
    serialDrive.SendMessage(255, 7, 23);  // during the opening's first question
  });
  QList<QByteArray> whileOpen;
  const auto monitor = [] { return qobject_cast<ExecStatus*>(QApplication::activeModalWidget()); };
  DoWhen open([&] { return serialDrive.Commands().contains("IT") && monitor(); },
              [&] {
                DelayMs(800);  // the greeting's turn has come and gone
                whileOpen = serialDrive.Commands();
                if (monitor()) ClickAt(monitor()->ui().OK);
              });
  r.ui().MenuIOStatus->setEnabled(true);
  r.ui().MenuIOStatus->trigger();  // returns when the monitor has closed
  ASSERT_TRUE(open.done);
  EXPECT_TRUE(greeted);
  const int first = static_cast<int>(whileOpen.indexOf("ISX"));
  ASSERT_GE(first, 0);
  EXPECT_FALSE(whileOpen.mid(first).contains("QT")) << whileOpen.join(' ').toStdString();
  EXPECT_FALSE(whileOpen.mid(first).contains("C"));
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
}

TEST_F(OnSerial, DriveErrorWindowCaptionsOfFamily0) {
  AppRun& r = StartSerial();
  r.state().sel.DriveFamily = DriveFamilyCode::GIR;
  QString bit0, bit9;
  DoWhen open([&] { return qobject_cast<ServoFault*>(QApplication::activeModalWidget()) != nullptr; }, [&] {
    auto* w = qobject_cast<ServoFault*>(QApplication::activeModalWidget());
    bit0 = w->ui().lbl_AlarmCode_0->text();
    bit9 = w->ui().lbl_AlarmCode_9->text();
    ClickAt(w->ui().OK);
  });
  serialDrive.SendMessage(252, 0, 8);
  ASSERT_TRUE(MonitorRig::Until([&] { return open.done; }, 3000));
  EXPECT_EQ(bit0, "reserved");
  EXPECT_EQ(bit9, "reserved");
}

// ---- a pulled cable under the program's real message box ----------------------

// Where the cable goes: right after the drive took this command.
struct PullCase {
  const char* name;
  const char* after;
};

void PrintTo(const PullCase& c, std::ostream* os) { *os << c.name; }

// The texts of the message boxes that came up, each box once.
class MessageBoxShowings : public QObject {
 public:
  MessageBoxShowings() { qApp->installEventFilter(this); }
  ~MessageBoxShowings() override { qApp->removeEventFilter(this); }
  QStringList texts;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (event->type() == QEvent::Show && box && !seen_.contains(box)) {
      seen_ << box;
      texts << box->text();
    }
    return false;
  }

 private:
  QList<QObject*> seen_;
};

// The program's own dialogs instead of the script, for one test.
struct RealPrompts {
  explicit RealPrompts(PromptResponder* script) : script_(script) { Prompt::SetResponder(nullptr); }
  ~RealPrompts() { Prompt::SetResponder(script_); }
  PromptResponder* script_;
};

class PulledCable : public DriveRig, public ::testing::WithParamInterface<PullCase> {};

INSTANTIATE_TEST_SUITE_P(Moments, PulledCable,
                         ::testing::Values(PullCase{"SessionStart", "HR"}, PullCase{"ModelQuery", "MN"},
                                           PullCase{"MidCycle", "SC"}, PullCase{"CycleEnd", "IT"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cable of a ZQ2-24-Z pulled while its status monitor talks to it, with
// the message boxes the user gets: the link's one message comes over the
// monitor, whose session ends and which unloads, at once or after the
// message; the message stays up until its OK is clicked, and nothing on the
// way keeps the event loop from turning: no step computes for more than a
// moment (counted on the processor time of the program's thread, which a
// loaded machine or a stop of the process does not add to).
TEST_P(PulledCable, TheLinksMessageStaysUntilItsOkAndTheLoopTurns) {
  const PullCase& c = GetParam();
  AppRun& r = StartSerial();
  ASSERT_TRUE(kMonitorsInstalledForWindow);
  SelectModel("ZQ2-24-Z");
  if (HasFatalFailure()) return;
  serialDrive.id.model = static_cast<uint8_t>(r.state().sel.ModelNumber);
  serialDrive.persona.enabled = true;
  serialDrive.persona.modelByte = static_cast<uint8_t>('0' + r.state().sel.ModelNumber);
  Settle();
  serialDrive.ClearLog();
  prompt.Clear();
  const RealPrompts real(&prompt);
  MessageBoxShowings boxes;

  const auto monitor = [] { return FormRegistry::instance().Loaded(QStringLiteral("ExecStatus")); };
  std::unique_ptr<TickWatch> watch;
  QPointer<QWidget> pulledUnder;  // the monitor window the cable was pulled under
  DoWhen pull(
      [&] {
        QWidget* m = monitor();
        return m && m->isVisible() && serialDrive.Commands().contains(QByteArray(c.after));
      },
      [&] {
        pulledUnder = monitor();
        watch = std::make_unique<TickWatch>();
        serialDrive.PullCable();
      });
  QString text, title;
  bool upAfterWait = false, overMain = true;
  DoWhen read([&] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
              [&] {
                QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                text = box->text();
                title = box->windowTitle();
                // The user reads it while the monitor's timer runs on.
                DelayMs(600);
                upAfterWait = box && box->isVisible();
                // A monitor window deleted meanwhile left the box on the main window
                // (one unloaded but not yet deleted still holds it).
                if (box && !pulledUnder) overMain = box->parentWidget() == &r.form();
                if (box) ClickAt(box->button(QMessageBox::Ok));
              });
  ClickDriveMenu(r.ui().MenuIOStatus);
  ASSERT_TRUE(WaitUntil([&] { return read.done && !monitor() && !QApplication::activeModalWidget(); }, 20000))
      << boxes.texts.join(" | ").toStdString();
  Settle(200);  // room for another message, were one to come
  ASSERT_TRUE(watch);
  EXPECT_TRUE(upAfterWait);
  EXPECT_TRUE(overMain);
  EXPECT_EQ(boxes.texts.size(), 1) << boxes.texts.join(" | ").toStdString();
  EXPECT_EQ(title, "COM Error");
  EXPECT_TRUE(text.startsWith(QStringLiteral("The connection on port %1 was lost").arg(serialDrive.PortName())))
      << text.toStdString();
  EXPECT_TRUE(link().NoCommPort());
  EXPECT_FALSE(r.state().guards.HostMode);
  // The longest step is the message box's first showing: 4 to 15 ms of the
  // thread's time as a rule, under 40 on a loaded machine; a step that
  // computed for 80 ms would be a stall the user sees. The sanitizer build
  // computes each step several times as long (75 to 82 ms here when quiet).
  EXPECT_LT(watch->MaxRunGapMs(), 75 * kComputeScale) << watch->Report();
  EXPECT_TRUE(watch->KeptTicking()) << watch->Report();
}

}  // namespace
