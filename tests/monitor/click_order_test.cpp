// What the drive hears from the monitor windows' buttons, against the
// simulated drive with polling running: commands in click order and before
// any later poll query, a close right after a click, every output setting
// put back when a window closes after its output buttons (on a 9600-baud
// line too), buttons held off where closing could not put a setting back,
// and what the user is told when there is no link or no drive.
#include <gtest/gtest.h>

#include <algorithm>

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolTip>

#include "model/ConfigDefaults.h"
#include "monitor/ExecStatusDD.h"
#include "monitor/ExecStatusFlexIO.h"
#include "monitor/VariantWindows.h"
#include "monitor_rig.h"

using namespace zq;
using namespace zq::test;

namespace {

using Cmds = QList<QByteArray>;

// A monitor window of one drive class and the drive selection it is opened for.
struct Variant {
  const char* name;
  DriveFamilyCode family;
  bool flexIO;
  QByteArray quit;  // ends the session on the serial link
};

const Variant kReference{"ExecStatus", DriveFamilyCode::ZVx, false, "QT"};
const Variant kFamilyZero{"ExecStatusDD", DriveFamilyCode::GIR, false, "QT"};
const Variant kFlexIO{"ExecStatusFlexIO", DriveFamilyCode::KOB, true, "QT"};
const Variant kKeva{"ExecStatusKEVA", DriveFamilyCode::KEVA6, false, "QT"};
const Variant kKob{"ExecStatusKOB", DriveFamilyCode::KOB, false, "QT"};
const Variant kKob11{"ExecStatusNewKOB11", DriveFamilyCode::KOB, false, "HM"};
const Variant kAll[] = {kReference, kFamilyZero, kFlexIO, kKeva, kKob, kKob11};

MonitorWindow* MakeWindow(const Variant& v, DialogHost& host, SessionLink& link) {
  const QByteArray n(v.name);
  if (n == "ExecStatusDD") return new ExecStatusDD(host, link);
  if (n == "ExecStatusFlexIO") return new ExecStatusFlexIO(host, link);
  if (n == "ExecStatusKEVA") return new ExecStatusKEVA(host, link);
  if (n == "ExecStatusKOB") return new ExecStatusKOB(host, link);
  if (n == "ExecStatusNewKOB11") return new ExecStatusNewKOB11(host, link);
  return new ExecStatus(host, link);
}

struct LinkCase {
  LinkKind kind;
  bool paced;  // the serial line at 9600 baud, as a real one
};

std::string LinkName(const LinkCase& c) { return c.kind == LinkKind::Udp ? "udp" : c.paced ? "paced" : "serial"; }

// Clicks buttons in turn from timers, so each click lands in whatever wait
// of the window runs then, as a user's click does; notes how many texts the
// session had been given at each click.
class ClickPlan {
 public:
  ClickPlan(const QList<QPushButton*>& buttons, int spacingMs, const Cmds& queued) {
    for (int i = 0; i < buttons.size(); ++i) {
      QTimer::singleShot(spacingMs * (i + 1), Qt::PreciseTimer, &context_, [this, &queued, b = buttons[i]] {
        queuedAtClick << static_cast<int>(queued.size());
        ClickAt(b);
      });
    }
  }
  QList<int> queuedAtClick;

 private:
  QObject context_;  // the pending clicks go with the plan
};

// Each click gave its text at once, and the texts left the program in the
// order they were given: so a click's text went before any later click's and
// any poll query asked after the click.
void ExpectClickOrder(const Cmds& queued, const Cmds& sent, const QList<int>& queuedAtClick, const Cmds& texts) {
  ASSERT_EQ(queuedAtClick.size(), texts.size());
  for (int i = 0; i < texts.size(); ++i) {
    ASSERT_LT(queuedAtClick[i], queued.size());
    EXPECT_EQ(queued[queuedAtClick[i]], texts[i]) << "click " << i;
  }
  ASSERT_LE(sent.size(), queued.size());
  EXPECT_EQ(sent, queued.mid(0, sent.size()));
}

class Monitors : public ::testing::TestWithParam<LinkCase> {
 protected:
  void SetUp() override {
    try {
      rig = std::make_unique<MonitorRig>(GetParam().kind, GetParam().paced);
    } catch (const std::exception& e) {
      GTEST_SKIP() << e.what();
    }
    InitVars(rig->state);
    rig->state.doc.Configs[2].ConfigName = "kept";
    rig->state.doc.DataChanged = true;
    records = Records(rig->state);
  }
  void TearDown() override { delete window.data(); }

  // `model` 0: the class's usual model.
  MonitorWindow& Open(const Variant& v, double scale, int model = 0) {
    rig->state.sel.DriveFamily = v.family;
    rig->state.sel.HasFlexIO = v.flexIO;
    rig->state.sel.ModelNumber = model > 0 ? model : v.family == DriveFamilyCode::KEVA6 ? 43 : 20;
    delete window.data();  // one left by a case that failed before it closed
    window = MakeWindow(v, rig->host, *rig->link);
    window->Engine().SetTimeScale(scale);
    // Every text as it is given and as it leaves the program, in order.
    window->Engine().Session().queued = [this](const QByteArray& t) { queued << t; };
    window->Engine().Session().sent = [this](const QByteArray& t) { sent << t; };
    window->show();
    return *window;
  }
  QPushButton* Button(const QString& name) const { return window->findChild<QPushButton*>(name); }
  void CloseAndWait() {
    ClickAt(Button(QStringLiteral("OK")));
    ASSERT_TRUE(MonitorRig::Until([&] { return window.isNull(); }, 8000));
  }
  bool Polled(const QByteArray& query, int n = 1) const { return rig->Commands().count(query) >= n; }
  Cmds Only(const QList<QByteArray>& wanted) const {
    Cmds out;
    for (const QByteArray& c : rig->Commands())
      if (wanted.contains(c)) out << c;
    return out;
  }
  Cmds Closing(const Variant& v) const {
    Cmds c{"MO1", "BO4", "AO2"};
    if (rig->Serial()) c << v.quit;
    return c;
  }
  void ExpectRecordsUntouched() { ExpectRecordsKept(rig->state, records); }

  std::unique_ptr<MonitorRig> rig;
  QPointer<MonitorWindow> window;
  Cmds queued, sent;
  std::string records;
};

INSTANTIATE_TEST_SUITE_P(Links, Monitors,
                         ::testing::Values(LinkCase{LinkKind::Serial, false}, LinkCase{LinkKind::Serial, true},
                                           LinkCase{LinkKind::Udp, false}),
                         [](const auto& info) { return LinkName(info.param); });

// ---------------------------------------------------------------- click order

TEST_P(Monitors, EnableAndDisableReachTheDriveInClickOrderWhilePolling) {
  // The monitor's real pauses: a poll cycle with its one-second pause may start
  // inside a click's short wait.
  Open(kReference, 1.0);
  ASSERT_TRUE(MonitorRig::Until([&] { return Polled("IT"); }, 8000));
  const int cyclesBefore = static_cast<int>(rig->Commands().count("ISX"));
  QList<QPushButton*> clicks;
  Cmds expected, texts;
  for (int pair = 0; pair < 10; ++pair) {
    clicks << Button("Play") << Button("Pause");
    expected << "ME" << "MD";
    texts << "ME\r" << "MD\r";
  }
  ClickPlan plan(clicks, 300, queued);
  ASSERT_TRUE(MonitorRig::Until([&] { return Only({"ME", "MD"}).size() == expected.size(); }, 15000))
      << Only({"ME", "MD"}).join(' ').toStdString();
  EXPECT_EQ(Only({"ME", "MD"}), expected);
  ExpectClickOrder(queued, sent, plan.queuedAtClick, texts);
  // Polling went on meanwhile, and the drive ends as the last click left it.
  EXPECT_GE(rig->Commands().count("ISX") - cyclesBefore, 3);
  EXPECT_EQ(rig->Persona().statusWord & 1, 0);
  CloseAndWait();
  ExpectRecordsUntouched();
}

TEST_P(Monitors, OutputButtonsWithTheirHalfSecondPauseReachTheDriveInClickOrder) {
  // The KOB11 window holds its poll timer for half a second before each
  // output command: longer than the time between the clicks.
  Open(kKob11, 1.0);
  ASSERT_TRUE(MonitorRig::Until([&] { return Polled("IT"); }, 8000));
  QList<QPushButton*> clicks;
  Cmds expected, texts;
  for (int round = 0; round < 3; ++round) {
    clicks << Button("HI_0") << Button("HI_1") << Button("LO_0") << Button("LO_1");
    expected << "IHY1" << "IHY2" << "ILY1" << "ILY2";
  }
  for (const QByteArray& e : expected) texts << e + '\r';
  ClickPlan plan(clicks, 300, queued);
  const Cmds outputs{"IHY1", "IHY2", "ILY1", "ILY2"};
  ASSERT_TRUE(MonitorRig::Until([&] { return Only(outputs).size() == expected.size(); }, 15000))
      << Only(outputs).join(' ').toStdString();
  EXPECT_EQ(Only(outputs), expected);
  ExpectClickOrder(queued, sent, plan.queuedAtClick, texts);
  // Both outputs low, as the last clicks left them; polling starts again.
  EXPECT_TRUE(rig->Persona().outputs.endsWith("00")) << rig->Persona().outputs.toStdString();
  rig->ClearLogs();
  ASSERT_TRUE(MonitorRig::Until([&] { return Polled("ISX"); }, 4000));
  CloseAndWait();
}

TEST_P(Monitors, ACloseRightAfterAClickSendsTheClickFirst) {
  struct Case {
    Variant variant;
    const char* button;
    Cmds sends;
  };
  const Case cases[] = {
      {kReference, "Play", {"ME"}},
      {kReference, "Pause", {"MD"}},
      {kFamilyZero, "HI_4", {"AO3", "MO3", "BO3", "IHY1"}},
      {kKob11, "LO_1", {"ILY2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant.name) + " " + c.button);
    queued.clear();
    sent.clear();
    Open(c.variant, 1.0);
    ASSERT_TRUE(MonitorRig::Until([&] { return Polled("IT"); }, 8000));
    rig->ClearLogs();
    // The close comes while the click's command still waits for its moment.
    QPushButton* button = Button(QString::fromLatin1(c.button));
    QPushButton* ok = Button(QStringLiteral("OK"));
    QTimer::singleShot(0, [button, ok] {
      QTimer::singleShot(2, Qt::PreciseTimer, [ok] { ClickAt(ok); });
      ClickAt(button);
    });
    ASSERT_TRUE(MonitorRig::Until([&] { return window.isNull(); }, 8000));
    const Cmds got = rig->Commands();
    const int at = static_cast<int>(got.indexOf(c.sends.first()));
    ASSERT_GE(at, 0) << got.join(' ').toStdString();
    EXPECT_EQ(got.mid(at, c.sends.size()), c.sends);
    EXPECT_EQ(got.mid(at + c.sends.size()), Closing(c.variant)) << got.join(' ').toStdString();
  }
  ExpectRecordsUntouched();
}

// ---------------------------------------------------------------- closing restores

// The output settings a monitor window shows it could not read at its
// opening: its output buttons that would change one are held off, saying which.
QStringList SettingsShownUnread(const QWidget& window) {
  QStringList unread;
  for (const QPushButton* b : window.findChildren<QPushButton*>()) {
    const QString n = b->objectName();
    if ((!n.startsWith(QLatin1String("HI_")) && !n.startsWith(QLatin1String("LO_"))) || b->isEnabled()) continue;
    QStringList named;
    for (const char* setting : {"MO", "AO", "BO"})
      if (b->toolTip().contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(setting)))))
        named << QString::fromLatin1(setting);
    if (named.isEmpty()) continue;
    // Named in the window's own order of the settings.
    std::sort(named.begin(), named.end(), [&](const QString& a, const QString& z) {
      return b->toolTip().indexOf(a) < b->toolTip().indexOf(z);
    });
    EXPECT_EQ(b->toolTip(), MonitorEngine::UnreadSettingsText(named)) << n.toStdString();
    for (const QString& setting : named)
      if (!unread.contains(setting)) unread << setting;
  }
  return unread;
}

TEST_P(Monitors, ClosingAfterTheOutputButtonsPutsEverySettingBack) {
  struct Case {
    Variant variant;
    QStringList buttons;  // clicked in turn, while polling runs
  };
  const Case cases[] = {
      {kReference, {"HI_0", "LO_1", "HI_2"}},  // "BO3", "MO3", "AO3"
      {kFamilyZero, {"HI_4", "LO_4"}},         // all three to 3
      {kFlexIO, {"HI_0", "LO_0"}},             // output commands only
      {kKeva, {"HI_4", "HI_5", "LO_6"}},       // "BO3", "MO3", "AO3"
      {kKob, {"HI_4", "LO_4"}},
      {kKob11, {"HI_0", "LO_1"}},
  };
  const QByteArray kept[] = {"MO1", "BO4", "AO2"};  // what closing puts back, in its order
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant.name);
    sim::TextPersona& p = rig->Persona();
    p.mo = "1";
    p.ao = "2";
    p.bo = "4";
    rig->ClearLogs();
    // Whole-second waits while the opening reads the settings, so a process
    // held up meanwhile still takes those the drive answered; shorter ones after.
    DoWhen quicker([&] { return Polled("BO"); }, [&] { window->Engine().SetTimeScale(0.3); });
    Open(c.variant, 1.0);
    ASSERT_TRUE(MonitorRig::Until([&] { return Polled("SC", 2); }, 8000));
    // A setting whose answer came too late for the opening is one the window
    // shows it cannot put back: the buttons that would change it are held off.
    const QStringList unread = SettingsShownUnread(*window);
    for (const QString& b : c.buttons) {
      ASSERT_TRUE(Button(b)) << b.toStdString();
      ClickAt(Button(b));
    }
    DelayMs(300);
    // The settings the clicks changed on the drive.
    QStringList changed;
    if (p.mo != "1") changed << "MO";
    if (p.bo != "4") changed << "BO";
    if (p.ao != "2") changed << "AO";
    for (const QString& setting : changed) EXPECT_FALSE(unread.contains(setting)) << setting.toStdString();
    rig->ClearLogs();
    CloseAndWait();
    // The drive ends with every setting as it was.
    EXPECT_EQ(p.mo, "1");
    EXPECT_EQ(p.ao, "2");
    EXPECT_EQ(p.bo, "4");
    // Closing put back, in its order, every setting the clicks changed and
    // each it read, none it shows it did not, and ended the session.
    const Cmds got = rig->Commands();
    Cmds closing;
    for (const QByteArray& restore : kept) {
      const QString setting = QString::fromLatin1(restore.left(2));
      if (unread.contains(setting)) continue;
      // One the window neither shows unread nor had changed: its answer may
      // have come too late all the same, where no button changes it.
      if (!changed.contains(setting) && !got.contains(restore)) continue;
      closing << restore;
    }
    if (rig->Serial()) closing << c.variant.quit;
    EXPECT_EQ(got.mid(got.size() - closing.size()), closing) << got.join(' ').toStdString();
    for (const QByteArray& restore : kept) EXPECT_LE(got.count(restore), 1) << restore.toStdString();
    EXPECT_EQ(rig->state.guards.HostMode, !rig->Serial());
    EXPECT_TRUE(rig->prompts.Texts().isEmpty()) << rig->prompts.Texts().join(" | ").toStdString();
  }
  ExpectRecordsUntouched();
}

// ---------------------------------------------------------------- settings the opening could not read

// The tooltip the user sees with the mouse resting on `control`.
QString ToolTipOver(QWidget* control) {
  QToolTip::hideText();
  QWidget* top = control->window();
  // From elsewhere first: a move to where the pointer already is is no move.
  QTest::mouseMove(top, QPoint(1, 1));
  QTest::mouseMove(top, control->mapTo(top, control->rect().center()));
  MonitorRig::Until([] { return QToolTip::isVisible(); }, 3000);
  const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
  QToolTip::hideText();
  return text;
}

// An output button whose command would change an output setting that the
// opening got no answer for is off and says why: closing could not put that
// setting back. Clicks on every output button then leave the drive's
// settings as they were. (The line's speed changes nothing here.)
class HeldButtons : public Monitors {
 protected:
  struct Case {
    Variant variant;
    int model;           // 0: the class's usual one
    const char* unread;  // the setting left unanswered; null: all answered
    QStringList held;    // the buttons held off
  };
  void Unanswered(const char* setting, bool on) {
    if (rig->Serial()) {
      if (on) rig->drive.SetTextReply(setting, QByteArray());
      else rig->drive.ClearTextReply(setting);
    } else if (on) {
      rig->udpDrive.textReplies[setting] = QByteArray();
    } else {
      rig->udpDrive.textReplies.remove(setting);
    }
  }
  void Check(const Case& c) {
    SCOPED_TRACE(std::string(c.variant.name) + " " + std::to_string(c.model) + " " + (c.unread ? c.unread : "none"));
    sim::TextPersona& p = rig->Persona();
    p.mo = "1";
    p.ao = "2";
    p.bo = "4";
    if (c.unread) Unanswered(c.unread, true);
    rig->ClearLogs();
    // Whole-second waits while the opening reads the settings, so a process
    // held up meanwhile still takes those the drive answered; shorter ones after.
    DoWhen quicker([&] { return Polled("BO"); }, [&] { window->Engine().SetTimeScale(0.3); });
    Open(c.variant, 1.0, c.model);
    ASSERT_TRUE(MonitorRig::Until([&] { return Polled("SC", 2); }, 8000));
    QList<QPushButton*> outputs;
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
      const QString n = b->objectName();
      if (!n.startsWith(QLatin1String("HI_")) && !n.startsWith(QLatin1String("LO_"))) continue;
      outputs << b;
      EXPECT_EQ(b->isEnabled(), !c.held.contains(n)) << n.toStdString();
      const QString why =
          c.held.contains(n)
              ? QStringLiteral("The drive did not report its %1 setting, so closing could not put it back.")
                    .arg(QString::fromLatin1(c.unread))
              : QString();
      EXPECT_EQ(b->toolTip().toStdString(), why.toStdString()) << n.toStdString();
      // The user sees it resting the mouse on the disabled button (once: the hover takes its time).
      if (!why.isEmpty() && !hovered_) {
        hovered_ = true;
        EXPECT_EQ(ToolTipOver(b).toStdString(), why.toStdString()) << n.toStdString();
      }
    }
    for (QPushButton* b : outputs)
      if (b->isVisibleTo(window.data())) ClickAt(b);
    DelayMs(300);
    rig->ClearLogs();
    CloseAndWait();
    EXPECT_EQ(p.mo, "1");
    EXPECT_EQ(p.ao, "2");
    EXPECT_EQ(p.bo, "4");
    // Nothing was changed that closing could not put back, and closing puts back what it read.
    Cmds closing;
    for (const QByteArray& restore : Closing(c.variant))
      if (!c.unread || !restore.startsWith(c.unread)) closing << restore;
    const Cmds got = rig->Commands();
    EXPECT_EQ(got.mid(got.size() - closing.size()), closing) << got.join(' ').toStdString();
    if (c.unread) Unanswered(c.unread, false);
  }

 private:
  bool hovered_ = false;
};

INSTANTIATE_TEST_SUITE_P(Links, HeldButtons,
                         ::testing::Values(LinkCase{LinkKind::Serial, false}, LinkCase{LinkKind::Udp, false}),
                         [](const auto& info) { return LinkName(info.param); });

TEST_P(HeldButtons, EachOutputSettingOfTheReferenceMonitor) {
  const Case cases[] = {
      {kReference, 0, nullptr, {}},
      {kReference, 0, "BO", {"HI_0", "LO_0"}},
      {kReference, 0, "MO", {"HI_1", "LO_1"}},
      {kReference, 0, "AO", {"HI_2", "LO_2"}},
  };
  for (const Case& c : cases) {
    Check(c);
    if (HasFatalFailure()) return;  // the window left open goes in TearDown
  }
  ExpectRecordsUntouched();
}

TEST_P(HeldButtons, EveryMonitorWithOutputButtons) {
  const Case cases[] = {
      {kFamilyZero, 0, "BO", {"HI_4", "LO_4"}},
      {kKob, 0, "AO", {"HI_4", "LO_4"}},
      {kKeva, 0, "MO", {"HI_5", "LO_5"}},
      // A listed model's LO buttons change other settings than its HI buttons.
      {kKeva, 80, nullptr, {}},
      {kKeva, 80, "BO", {"HI_4", "LO_5"}},
      // Its buttons change no setting.
      {kKob11, 0, "BO", {}},
  };
  for (const Case& c : cases) {
    Check(c);
    if (HasFatalFailure()) return;  // the window left open goes in TearDown
  }
  ExpectRecordsUntouched();
}

// ---------------------------------------------------------------- no link, no drive

// Every lamp and shape of the window has not been read: none looks off.
void ExpectAllUnknown(const MonitorWindow& w) {
  int lamps = 0;
  for (const QLabel* l : w.findChildren<QLabel*>()) {
    const QString n = l->objectName();
    if (n.startsWith("INlo_") || n.startsWith("OUTlo_") || n.startsWith("FlexInput_") || n.startsWith("FlexOutput_")) {
      EXPECT_EQ(MonitorWindow::PictureOf(l), "LEDunknown") << n.toStdString();
      ++lamps;
    }
    if (n.startsWith("StatusLED_") || n.startsWith("AlarmLED_")) {
      EXPECT_TRUE(l->property("unknown").toBool()) << n.toStdString();
      EXPECT_FALSE(l->property("filled").isValid()) << n.toStdString();
    }
  }
  EXPECT_GT(lamps, 0);
}

TEST_P(Monitors, WithoutALinkEveryWindowSaysSoOnceAndSendsNothing) {
  const bool udp = !rig->Serial();
  if (udp) {
    rig->udp->Close();
  } else {
    // The port went away before the window opened, as a pulled USB adapter
    // does; the link told the user then, once.
    PortIo* port = GetParam().paced ? static_cast<PortIo*>(rig->pacedPorts.last) : rig->ptyPorts.last;
    ASSERT_TRUE(port);
    emit port->failed(PortFailure::Lost);
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->serial->NoCommPort() && !rig->prompts.Texts().isEmpty(); }, 2000));
    DelayMs(50);
    EXPECT_EQ(rig->prompts.Titles(), QStringList{"COM Error"});
  }
  for (const Variant& v : kAll) {
    SCOPED_TRACE(v.name);
    rig->prompts.Clear();
    rig->ClearLogs();
    sent.clear();
    MonitorWindow& w = Open(v, 0.3);
    ExpectAllUnknown(w);
    ASSERT_TRUE(MonitorRig::Until([&] { return window.isNull(); }, 3000));
    DelayMs(50);
    EXPECT_EQ(rig->prompts.Texts(), QStringList{MonitorEngine::NoLinkText(udp)});
    EXPECT_TRUE(sent.isEmpty()) << sent.join(' ').toStdString();
    EXPECT_TRUE(rig->drive.Received().isEmpty());
    EXPECT_TRUE(rig->udpDrive.textLines.isEmpty());
  }
  ExpectRecordsUntouched();
}

// A drive that never answered is told so: not that it stopped answering.
TEST_P(Monitors, ASilentDriveIsToldOnceAndGetsNoMotion) {
  // Each window's last question goes unanswered, and the next window's first
  // write waits out the hold past its time: a short hold, as the rest is short.
  LinkTimings t = rig->serial->Timings();
  t.drainHoldMs = 300;
  rig->serial->SetTimings(t);
  for (const Variant& v : kAll) {
    SCOPED_TRACE(v.name);
    rig->prompts.Clear();
    rig->ClearLogs();
    if (rig->Serial()) rig->drive.failure = sim::Failure::Silent;
    else rig->udpDrive.silent = true;
    MonitorWindow& w = Open(v, 0.3);
    // While it asks in vain, nothing it shows was read.
    ASSERT_TRUE(MonitorRig::Until([&] { return Polled("MN"); }, 3000));
    ExpectAllUnknown(w);
    ASSERT_TRUE(MonitorRig::Until([&] { return window.isNull(); }, 8000));
    DelayMs(50);
    EXPECT_EQ(rig->prompts.Texts(), QStringList{MonitorEngine::NotAnsweringText(!rig->Serial())});
    const Cmds got = rig->Commands();
    for (const char* motion : {"ME", "MD", "CJ", "FL"}) EXPECT_FALSE(got.contains(motion)) << motion;
    EXPECT_FALSE(got.contains("ISX") || got.contains("SD")) << got.join(' ').toStdString();
  }
  ExpectRecordsUntouched();
}

}  // namespace
