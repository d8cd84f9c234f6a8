#pragma once
// The smoothing wizard and the self test against the simulated drive, without
// the main window: the link of the monitor rig (pseudo-terminal or UDP on
// 127.0.0.1), the windows shown modeless so the test goes on, and the motor
// windows played by a small fake.
#include <QKeyEvent>
#include <QPointer>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <functional>

#include "dialogs/motor/SmoothingSliders.h"
#include "monitor/monitor_rig.h"
#include "ui_Harmonizer.h"
#include "ui_SelfTest.h"
#include "dialogs/motor/Harmonizer.h"
#include "dialogs/motor/SelfTest.h"

namespace zq::test {

struct FakeSliders : SmoothingSliders {
  int gain = 0, phase = 0, sets = 0;
  int SmoothingGain() const override { return gain; }
  int SmoothingPhase() const override { return phase; }
  void SetSmoothing(int g, int p) override {
    gain = g;
    phase = p;
    ++sets;
  }
};

// Commands that make the motor move or change how it moves.
inline bool IsMotion(const QByteArray& c) {
  if (c == "CJ" || c == "ME" || c == "FL") return true;
  for (const char* p : {"CS", "JS", "CC", "HG", "HP", "DI", "VE", "MR", "SV"})
    if (c.size() > 2 && c.startsWith(p)) return true;
  return false;
}

class WizardRig : public MonitorRig {
 public:
  explicit WizardRig(LinkKind kind) : MonitorRig(kind) {
    hooks.runningCurrent = [this] { return current; };
    hooks.clearSmoothingOff = [this] { ++smoothingOffCleared; };
    hooks.target = [this]() -> SmoothingSliders* { return &sliders; };
  }
  ~WizardRig() override {
    delete harmonizer.data();
    delete selfTest.data();
  }

  Harmonizer& OpenHarmonizer(double scale = 0.25) {
    if (!harmonizer) {
      harmonizer = new Harmonizer(host, *link, hooks);
      QObject::connect(harmonizer.data(), &Harmonizer::left, [this] { ++lefts; });
    }
    harmonizer->SetTimeScale(scale);
    Count(harmonizer->Session());
    harmonizer->show();
    return *harmonizer;
  }
  // Opens the wizard and waits until Start is offered and the drive has
  // logged what the activation sent.
  Harmonizer& ReadyHarmonizer(double scale = 0.25) {
    Harmonizer& h = OpenHarmonizer(scale);
    EXPECT_TRUE(Until([&] { return h.Ready(); }, 8000));
    EXPECT_TRUE(Until([&] { return Delivered(); }, 8000));
    return h;
  }
  // Start pressed, the motor jogging, Next offered, the jog command logged.
  Harmonizer& Jogging(double scale = 0.25) {
    Harmonizer& h = ReadyHarmonizer(scale);
    ClickAt(h.ui().Start);
    EXPECT_TRUE(Until([&] { return h.ui().NextDone->isEnabled(); }, 8000));
    EXPECT_TRUE(Until([&] { return Delivered(); }, 8000));
    return h;
  }
  // The wizard has left (and the drive has logged the last commands).
  bool Left(int count = 1) {
    const bool ok = Until([&] { return lefts >= count; }, 8000);
    Until([&] { return Delivered(); }, 8000);
    DelayMs(100);
    return ok;
  }
  bool SelfTestClosed() {
    const bool ok = Until([&] { return selfTestClosed >= 1; }, 8000);
    Until([&] { return Delivered(); }, 8000);
    DelayMs(100);
    return ok;
  }
  // The drive has logged every line the window's session sent since the log
  // was cleared, in order. A count is not enough: the link sends lines of its
  // own (the wizard's "HR"), so the drive may have logged as many lines while
  // the window's last one is still on its way.
  bool Delivered() const {
    const QList<QByteArray> logged = Commands();
    qsizetype from = 0;
    for (const QByteArray& line : sentSinceClear) {
      from = logged.indexOf(line, from);
      if (from < 0) return false;
      ++from;
    }
    return true;
  }
  // The drive has logged every line the window sent so far (the paced port
  // delivers them a while after they went out), then its log starts afresh.
  void ClearLogs() {
    EXPECT_TRUE(Until([&] { return Delivered(); }, 8000))
        << "the drive logged " << Commands().join(' ').toStdString() << " of "
        << sentSinceClear.join(' ').toStdString();
    MonitorRig::ClearLogs();
    sentSinceClear.clear();
  }
  // Until the drive has logged `n` commands.
  bool Logged(int n) { return Until([&] { return Commands().size() >= n; }, 5000); }

  SelfTest& OpenSelfTest(double scale = 0.2) {
    selfTest = new SelfTest(host, *link);
    selfTest->SetTimeScale(scale);
    Count(selfTest->Session());
    QObject::connect(selfTest.data(), &SelfTest::closed, [this] { ++selfTestClosed; });
    selfTest->show();
    return *selfTest;
  }

  // The commands from the first `command` on (all when it is missing).
  QList<QByteArray> From(const QByteArray& command) const {
    const QList<QByteArray> c = Commands();
    const qsizetype at = c.indexOf(command);
    return at < 0 ? c : c.mid(at);
  }
  // What followed the last `command`; nullopt when it was never sent.
  std::optional<QList<QByteArray>> After(const QByteArray& command) const {
    const QList<QByteArray> c = Commands();
    const qsizetype at = c.lastIndexOf(command);
    if (at < 0) return std::nullopt;
    return c.mid(at + 1);
  }

  // Counts the lines a window's session sends (a test may put its own hook
  // in place; it then settles by its own means).
  void Count(TextSession& session) {
    session.sent = [this](const QByteArray& text) {
      for (const QByteArray& line : text.split('\r'))
        if (!line.isEmpty()) sentSinceClear.append(line);
    };
  }

  QList<QByteArray> sentSinceClear;  // by the counted sessions, since the log was cleared
  SmoothingHooks hooks;
  QString current = QStringLiteral("3.00");
  FakeSliders sliders;
  int smoothingOffCleared = 0;
  int lefts = 0;
  int selfTestClosed = 0;
  QPointer<Harmonizer> harmonizer;
  QPointer<SelfTest> selfTest;
};

inline void Key(QWidget* w, Qt::Key key, int times = 1) {
  for (int i = 0; i < times; ++i) QTest::keyClick(w, key);
}

// Where in the self test's run a test steps in: in the wait that follows
// the command SelfTestTrigger() gives.
enum class SelfTestStage { WaitingForHost, RecordingMode, SettingUp, BetweenMoves, InAMove };

inline const char* SelfTestStageName(SelfTestStage s) {
  switch (s) {
    case SelfTestStage::WaitingForHost: return "WaitingForHost";
    case SelfTestStage::RecordingMode: return "RecordingMode";
    case SelfTestStage::SettingUp: return "SettingUp";
    case SelfTestStage::BetweenMoves: return "BetweenMoves";
    case SelfTestStage::InAMove: return "InAMove";
  }
  return "";
}

inline QByteArray SelfTestTrigger(SelfTestStage s) {
  switch (s) {
    case SelfTestStage::WaitingForHost: return "HR\r";
    case SelfTestStage::RecordingMode: return "CM\r";
    case SelfTestStage::SettingUp: return "DI25000\r";
    case SelfTestStage::BetweenMoves: return "FL\r";
    case SelfTestStage::InAMove: return "DI-12500\r";
  }
  return {};
}

// Where in the smoothing wizard's run a test steps in.
enum class WizardStage { Activating, Ready, StartingUp, Speed, Gain, Phase };
const WizardStage kWizardStages[] = {WizardStage::Activating, WizardStage::Ready, WizardStage::StartingUp,
                                     WizardStage::Speed,      WizardStage::Gain,  WizardStage::Phase};

inline const char* WizardStageName(WizardStage s) {
  switch (s) {
    case WizardStage::Activating: return "Activating";
    case WizardStage::Ready: return "Ready";
    case WizardStage::StartingUp: return "StartingUp";
    case WizardStage::Speed: return "Speed";
    case WizardStage::Gain: return "Gain";
    case WizardStage::Phase: return "Phase";
  }
  return "";
}

// Stages inside a wait (Activating: the gain query; StartingUp: the current
// set before the jog): the test steps in once the trigger has gone out. At
// the others the wizard rests there and the test steps in at once.
inline bool WizardStageInAWait(WizardStage s) { return s == WizardStage::Activating || s == WizardStage::StartingUp; }

// Takes the open wizard to `stage` with the user's clicks (a test of the
// Activating stage makes the drive silent on "HG" before opening it); for a
// stage in a wait it sets `trigger` first. `atStep` runs at the gain and the
// phase step, once each is shown.
inline void BringWizardTo(Harmonizer& h, WizardStage stage, QByteArray& trigger,
                          const std::function<void()>& atStep = {}) {
  switch (stage) {
    case WizardStage::Activating: trigger = "HG\r"; break;
    case WizardStage::StartingUp:
      ASSERT_TRUE(MonitorRig::Until([&] { return h.Ready(); }, 8000));
      trigger = "CC3.00\r";
      ClickAt(h.ui().Start);
      break;
    default:
      ASSERT_TRUE(MonitorRig::Until([&] { return h.Ready(); }, 8000));
      if (stage != WizardStage::Ready) {
        ClickAt(h.ui().Start);
        ASSERT_TRUE(MonitorRig::Until([&] { return h.ui().NextDone->isEnabled(); }, 8000));
      }
      for (WizardStage step : {WizardStage::Gain, WizardStage::Phase}) {
        if (stage < step) break;
        ClickAt(h.ui().NextDone);
        if (atStep) atStep();
      }
      break;
  }
}

}  // namespace zq::test
