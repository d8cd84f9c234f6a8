// A status monitor opened from the main window's Drive menu, as the user
// opens it: the session start goes to the drive once, however the wait
// window before it came and went, and then the poll cycles run (or, for a
// drive that does not name its model, what the monitor does then). Another
// window of the program that really comes in front of the monitor (the
// drive-error window) still starts the session again when it goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <optional>

#include "app/Application.h"
#include "app/drive_rig.h"
#include "common/WaitWindow.h"
#include "link/UdpFrame.h"
#include "monitor/FaultWindows.h"
#include "monitor/MonitorWindow.h"
#include "monitor/MonitorWiring.h"
#include "monitor_rig.h"
#include "support/display_pick.h"
#include "ui_MainForm.h"
#include "ui_ServoFault.h"

using namespace zq;
using namespace zq::test;

namespace {

const bool kMonitorsInstalledForOpening = (RegisterExtensionInstaller(&InstallMonitors), true);

// Counts the wait windows that came up.
class WaitShowings : public QObject {
 public:
  WaitShowings() { qApp->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<WaitWindow*>(watched)) ++count;
    return false;
  }
};

struct Opening {
  const char* name;
  bool udp;
  const char* model;
  bool flexIO;  // the drive has configurable points (set after the selection)
  const char* monitor;
  QList<QByteArray> start;       // the session start, from its first "HR"
  QList<QByteArray> once;        // commands of the start no cycle sends
  QByteArray cycleEnd;           // the last query of a poll cycle
};

const QByteArray kSubModelQuery("y\x90", 2);

const Opening kOpenings[] = {
    {"ZqSerial", false, "ZQ2-24-Z", false, "ExecStatus",
     {"HR", "IFD", "HR", "MN", "MO", "AO", "BO"}, {"IFD", "MN", "MO"}, "IT"},
    {"FlexIOUdp", true, "KOB2321", true, "ExecStatusFlexIO",
     {"HR", "MN", "MO", "AO", "BO"}, {"MN", "MO"}, "IT"},
    {"Keva5cnSerial", false, "KEVA5CN24", false, "ExecStatusKEVA",
     {"HR", "IFD", "HR", "MN", "MO", "AO", "BO", "HM", kSubModelQuery, "HR"}, {"IFD", "MN", "HM", kSubModelQuery, "MO"},
     "AL"},
};

void PrintTo(const Opening& c, std::ostream* os) { *os << c.name; }

class MonitorOpening : public DriveRig {
 protected:
  // Starts the link, picks the model, and readies its monitor window (made
  // now, as the menu would make it) with a drive that answers slowly enough
  // for the wait window to come up.
  QPointer<MonitorWindow> Ready(const Opening& c) {
    c.udp ? StartEthernet() : StartSerial();
    EXPECT_TRUE(kMonitorsInstalledForOpening);
    SelectModel(c.model);
    run->state().sel.HasFlexIO = c.flexIO;
    serialDrive.id.model = run->state().sel.ModelNumber;
    serialDrive.id.subModel = run->state().sel.SubModelID;
    serialDrive.persona.enabled = true;
    udpDrive.persona.enabled = true;
    udpDrive.eipText.clear();
    const int model = run->state().sel.ModelNumber;
    serialDrive.persona.modelByte = udpDrive.persona.modelByte = static_cast<uint8_t>('0' + model);
    // The first output setting comes late: the opening lasts past the wait
    // window's delay.
    serialDrive.lateTextReplyMs["MO"] = udpDrive.lateTextReplyMs["MO"] = WaitWindow::kShowDelayMs + 100;
    if (c.udp) {
      // The UDP drive learns where the program is.
      TransferOf(run->form())->udp().SendOK(UdpFrame(UdpOpEipState));
      DelayMs(50);
    }
    serialDrive.ClearLog();
    udpDrive.ClearLog();
    prompt.Clear();
    return qobject_cast<MonitorWindow*>(FormRegistry::instance().Form(QString::fromLatin1(c.monitor)));
  }
  QList<QByteArray> Commands(const Opening& c) const {
    QList<QByteArray> all = c.udp ? udpDrive.textLines : serialDrive.Commands();
    const qsizetype first = all.indexOf("HR");
    return first < 0 ? QList<QByteArray>{} : all.mid(first);
  }
  static std::string Joined(const QList<QByteArray>& c) {
    QByteArrayList out;
    for (const QByteArray& b : c) out << b.toPercentEncoding();
    return out.join(' ').toStdString();
  }
  // Opens the monitor from the menu and clicks its Close once `when` holds
  // (or, failing that, after a long while); returns when it has gone.
  void OpenAndCloseWhen(QPointer<MonitorWindow> window, std::function<bool()> when) {
    QElapsedTimer clock;
    clock.start();
    bool held = false;
    DoWhen close(
        [&] {
          if (!window || !window->isVisible() || QApplication::activeModalWidget() != window) return false;
          held = when();
          return held || clock.elapsed() > 20000;
        },
        [&] { ClickAt(window->findChild<QPushButton*>(QStringLiteral("OK"))); });
    ClickDriveMenu(run->ui().MenuIOStatus);
    ASSERT_TRUE(WaitUntil([&] { return close.done && window.isNull(); }, 20000)) << Joined(Commands(current));
    EXPECT_TRUE(held) << Joined(Commands(current));
  }

  Opening current{};
  WaitShowings waits;
};

class EachOpening : public MonitorOpening, public ::testing::WithParamInterface<Opening> {};

INSTANTIATE_TEST_SUITE_P(Drives, EachOpening, ::testing::ValuesIn(kOpenings),
                         [](const auto& info) { return std::string(info.param.name); });

// The drive gets the session start once, then the poll cycles, and nothing
// is said: also when the display, as a real one does, activates a window of
// its own choosing as the wait window goes (the main window behind the
// opening monitor, or the help window the user left open beside it).
TEST_P(EachOpening, StartsTheSessionOnceThenPolls) {
  const Opening& c = current = GetParam();
  enum class Pick { None, MainWindow, HelpWindow };
  for (const Pick pick : {Pick::None, Pick::MainWindow, Pick::HelpWindow}) {
    SCOPED_TRACE(pick == Pick::None ? "no pick" : pick == Pick::MainWindow ? "the main window" : "the help window");
    QPointer<MonitorWindow> window = Ready(c);
    ASSERT_TRUE(window);
    QWidget* picked = &run->form();
    if (pick == Pick::HelpWindow) {
      ClickMenuEntry(run->ui().MenuHelp, run->ui().MenuContents);
      picked = FormRegistry::instance().Find(QStringLiteral("HelpScreen"));
      ASSERT_TRUE(picked && picked->isVisible());
      // The user turns back to the main window for its menu.
      ActivateWindowOf(&run->form());
    }
    waits.count = 0;
    std::optional<DisplayPicksOnHide> display;
    if (pick != Pick::None) display.emplace(picked);
    OpenAndCloseWhen(window, [&] { return Commands(c).count(c.cycleEnd) >= 2; });
    const QList<QByteArray> log = Commands(c);
    EXPECT_GE(waits.count, 1);  // the opening outlasted the wait window's delay
    if (display) {
      EXPECT_GE(display->picks, 1);
    }
    EXPECT_EQ(log.mid(0, c.start.size()), c.start) << Joined(log);
    for (const QByteArray& once : c.once) EXPECT_EQ(log.count(once), 1) << once.toStdString() << ": " << Joined(log);
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  }
}

// A drive that does not answer "MN": the reference monitor stays open and
// polls nothing (nor says anything); the FlexIO monitor polls all the same.
struct Unnamed {
  Opening opening;
  bool polls;
};

void PrintTo(const Unnamed& c, std::ostream* os) { *os << c.opening.name; }

const Unnamed kUnnamed[] = {
    {kOpenings[0], false},
    {{"FlexIOSerial", false, "KOB2321", true, "ExecStatusFlexIO", {"HR", "MN", "MO", "AO", "BO"}, {"MN", "MO"}, "IT"},
     true},
    {kOpenings[1], true},
};

class UnnamedModel : public MonitorOpening, public ::testing::WithParamInterface<Unnamed> {};

INSTANTIATE_TEST_SUITE_P(Drives, UnnamedModel, ::testing::ValuesIn(kUnnamed),
                         [](const auto& info) { return std::string(info.param.opening.name); });

TEST_P(UnnamedModel, StaysOpenSayingNothingAndPollsOnlyWhereItShould) {
  const Unnamed& k = GetParam();
  const Opening& c = current = k.opening;
  QPointer<MonitorWindow> window = Ready(c);
  ASSERT_TRUE(window);
  serialDrive.persona.modelByte = udpDrive.persona.modelByte = 0;  // "MN" gets no answer
  QElapsedTimer sinceStart;
  OpenAndCloseWhen(window, [&] {
    if (k.polls) return Commands(c).count(c.cycleEnd) >= 2;
    // The start is over; cycles would have run by now.
    if (!sinceStart.isValid() && Commands(c).contains("BO")) sinceStart.start();
    return sinceStart.isValid() && sinceStart.elapsed() > 1500;
  });
  const QList<QByteArray> log = Commands(c);
  EXPECT_GE(waits.count, 1);
  EXPECT_EQ(log.mid(0, c.start.size()), c.start) << Joined(log);
  EXPECT_EQ(log.count("MN"), 1) << Joined(log);
  EXPECT_EQ(log.contains(c.cycleEnd), k.polls) << Joined(log);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
}

// The drive reports a fault while its monitor polls: the drive-error window
// comes in front of the monitor, and once it has gone the session starts
// again, once.
TEST_F(MonitorOpening, TheDriveErrorWindowInFrontStartsTheSessionAgainOnce) {
  const Opening& c = current = kOpenings[1];
  QPointer<MonitorWindow> window = Ready(c);
  ASSERT_TRUE(window);
  qsizetype atFault = -1;
  DoWhen fault([&] { return window && window->isVisible() && Commands(c).contains(c.cycleEnd); },
               [&] {
                 atFault = Commands(c).size();
                 udpDrive.SendToPeer(QByteArray("\x00\x21\xFC\x00\x01", 5));  // motor stalled
               });
  bool overMonitor = false;
  qsizetype atClose = -1;
  DoWhen dismiss([&] { return qobject_cast<ServoFault*>(QApplication::activeModalWidget()) != nullptr; },
                 [&] {
                   auto* w = qobject_cast<ServoFault*>(QApplication::activeModalWidget());
                   overMonitor = window && window->isVisible();
                   atClose = Commands(c).size();
                   ClickAt(w->ui().OK);
                 });
  OpenAndCloseWhen(window, [&] {
    return atClose >= 0 && QApplication::activeModalWidget() == window && Commands(c).mid(atClose).count(c.cycleEnd) >= 2;
  });
  const QList<QByteArray> log = Commands(c);
  ASSERT_TRUE(fault.done && dismiss.done) << Joined(log);
  EXPECT_TRUE(overMonitor);
  EXPECT_EQ(log.mid(0, c.start.size()), c.start) << Joined(log);
  // Nothing started again while the drive-error window was up; once it went,
  // the session started again without asking the output settings twice.
  EXPECT_FALSE(log.mid(atFault, atClose - atFault).contains("MN")) << Joined(log);
  EXPECT_EQ(log.mid(atClose).count("MN"), 1) << Joined(log);
  EXPECT_EQ(log.count("MN"), 2) << Joined(log);
  EXPECT_EQ(log.count("MO"), 1) << Joined(log);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
}

}  // namespace
