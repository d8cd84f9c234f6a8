// The drive restarts (its power-up message) while the self test or the
// smoothing wizard runs, on the pseudo-terminal and on UDP: the run ends with
// the stop command and nothing that moves after it, the window says so and
// offers Start again, and nothing found before the restart is handed over.
#include <gtest/gtest.h>

#include "support/form_checks.h"
#include "wizard_rig.h"

using namespace zq;
using namespace zq::test;

namespace drive_restart {

using Cmds = QList<QByteArray>;

const QString kSelfTestMoving =
    QStringLiteral("Motor should be turning 1/2 revolution at 0.25 rev/sec in alternating directions.");
const QString kSelfTestRestarted =
    QStringLiteral("The drive restarted, so the test stopped.  Press Start to run it again.");
const QString kWizardRestarted = QStringLiteral(
    "The drive restarted, so the wizard stopped and keeps none of the values found so far.  Be sure that the "
    "motor shaft is free to turn continuously, then press START to begin again.");

// The drive on the rig's link restarts: firmware 1.09, model 20.
void Restart(WizardRig& rig) {
  if (rig.Serial()) rig.drive.Restart(9, 20);
  else rig.udpDrive.Restart(9, 20);
}

// What a window's session sends, line by line; `mark` is where the window
// took the power-up message (its beep). The drive restarts once it has the
// command `trigger`, in the wait that follows it, as a restart in it would.
struct Watch {
  Cmds sent;
  int mark = -1;
  QByteArray trigger;
  QTimer poll;
  void On(WizardRig& rig, TextSession& session) {
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [this, &rig] {
      if (!rig.Commands().contains(trigger.chopped(1))) return;
      poll.stop();
      trigger.clear();
      Restart(rig);
    });
    rig.link->beep = [this, &rig] {
      ++rig.beeps;
      mark = static_cast<int>(sent.size());
    };
    // The rig still counts what went out, so it can tell when the drive has it all.
    session.sent = [this, counted = session.sent](const QByteArray& text) {
      if (counted) counted(text);
      for (const QByteArray& line : text.split('\r'))
        if (!line.isEmpty()) sent.append(line);
      if (!trigger.isEmpty() && text == trigger) poll.start();
    };
  }
  Cmds Before() const { return sent.mid(0, mark); }
  Cmds After() const { return sent.mid(mark); }
};

// ---------------------------------------------------------------- the self test

using SelfStage = SelfTestStage;

using SelfCase = std::tuple<LinkKind, SelfStage>;
class SelfTestRestart : public ::testing::TestWithParam<SelfCase> {};

TEST_P(SelfTestRestart, EndsTheRunWithTheStopCommandAndOffersStartAgain) {
  const auto [kind, stage] = GetParam();
  WizardRig rig(kind);
  rig.Persona().controlMode = 7;
  const double scale = 0.3;
  SelfTest& t = rig.OpenSelfTest(scale);
  Ui::SelfTest& u = t.ui();
  Watch w;
  w.trigger = SelfTestTrigger(stage);
  w.On(rig, t.Session());
  ClickAt(u.StartSelfTest);
  ASSERT_TRUE(MonitorRig::Until([&] { return w.mark >= 0; }, 10000));
  // Long enough for another move to come if anything of the run still went on.
  DelayMs(static_cast<int>(2250 * scale) + 300);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.Delivered(); }, 8000));

  // The stop first, the mode back where the run had changed it, nothing else.
  for (const QByteArray& cmd : w.After()) EXPECT_FALSE(IsMotion(cmd)) << cmd.toStdString();
  Cmds expected{"SK"};
  if (w.Before().contains("CM21")) expected << "CM7";
  EXPECT_EQ(w.After(), expected);
  // The drive heard them after the answer to its message (the self test
  // answers on the serial port only), and stands still in its mode.
  const Cmds c = rig.Commands();
  if (rig.Serial()) {
    ASSERT_TRUE(rig.After("00"));
    EXPECT_EQ(*rig.After("00"), expected);
  } else {
    ASSERT_GE(c.size(), expected.size());
    EXPECT_EQ(c.mid(c.size() - expected.size()), expected);
  }
  EXPECT_FALSE(rig.Persona().jogging);
  EXPECT_EQ(rig.Persona().controlMode, 7);
  EXPECT_EQ(rig.driveVersion, "1.09");

  // The window says why it stopped and offers Start (and Quit) again.
  EXPECT_TRUE(t.isVisible());
  EXPECT_EQ(u.Label1->text(), kSelfTestRestarted);
  EXPECT_TRUE(u.StartSelfTest->isEnabled());
  EXPECT_TRUE(u.QuitSelfTest->isEnabled());
  EXPECT_FALSE(u.StopSelfTest->isEnabled());
  EXPECT_TRUE(FormLooksRight(t));
  EXPECT_TRUE(rig.prompts.Texts().isEmpty()) << rig.prompts.Texts().join(" | ").toStdString();

  // Start runs the test afresh: the drive is set up again before it moves.
  rig.ClearLogs();
  ClickAt(u.StartSelfTest);
  EXPECT_EQ(u.Label1->text(), kSelfTestMoving);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.Commands().contains("FL"); }, 8000));
  EXPECT_EQ(rig.Commands().mid(0, 9),
            (Cmds{"HR", "CM", "SK", "CM21", "DI25000", "MR16", "VE.25", "DI12500", "FL"}));
  EXPECT_EQ(t.SavedCM, "7");
  rig.ClearLogs();
  ClickAt(u.StopSelfTest);
  ASSERT_TRUE(rig.Logged(2));
  EXPECT_EQ(rig.Commands(), (Cmds{"SK", "CM7"}));

  // Stopped, no run is left to end: the message is answered (on the serial
  // port) and nothing else is sent or said.
  rig.ClearLogs();
  const int beeps = rig.beeps;
  Restart(rig);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.beeps > beeps; }, 8000));
  DelayMs(300);
  EXPECT_EQ(rig.Commands(), rig.Serial() ? Cmds{"00"} : Cmds{});
  EXPECT_EQ(u.Label1->text(), kSelfTestMoving);
  EXPECT_TRUE(u.StartSelfTest->isEnabled());
  EXPECT_TRUE(rig.prompts.Texts().isEmpty());
  t.close();
  ASSERT_TRUE(rig.SelfTestClosed());
}

INSTANTIATE_TEST_SUITE_P(Table, SelfTestRestart,
                         ::testing::Combine(::testing::Values(LinkKind::Serial, LinkKind::Udp),
                                            ::testing::Values(SelfStage::RecordingMode, SelfStage::SettingUp,
                                                              SelfStage::BetweenMoves, SelfStage::InAMove)),
                         [](const auto& info) {
                           return std::string(Name(std::get<0>(info.param))) + "_" +
                                  SelfTestStageName(std::get<1>(info.param));
                         });

// ---------------------------------------------------------------- the smoothing wizard

using WizStage = WizardStage;

using WizCase = std::tuple<LinkKind, WizStage>;
class HarmonizerRestart : public ::testing::TestWithParam<WizCase> {};

// Before Start nothing moves: a restart then sends no stop, only the mode back
// once the set-up had changed it; from Start on the stop comes first.
TEST_P(HarmonizerRestart, EndsTheRunOffersStartAndStartSetsTheDriveUpAgain) {
  const auto [kind, stage] = GetParam();
  WizardRig rig(kind);
  rig.Persona().controlMode = 21;
  // The activation waits for the gain's reply while the drive restarts.
  if (stage == WizStage::Activating) rig.Persona().silentOn = {"HG"};
  Harmonizer& h = rig.OpenHarmonizer();
  Ui::Harmonizer& u = h.ui();
  Watch w;
  w.On(rig, h.Session());
  // A slider moved at the gain and the phase step: nothing of it is kept.
  bool phase = false;
  ASSERT_NO_FATAL_FAILURE(BringWizardTo(h, stage, w.trigger, [&] {
    Key(u.ParamSlider, phase ? Qt::Key_Right : Qt::Key_PageUp);
    phase = true;
  }));
  if (!WizardStageInAWait(stage)) {
    DelayMs(50);
    Restart(rig);
  }
  ASSERT_TRUE(MonitorRig::Until([&] { return w.mark >= 0; }, 10000));
  ASSERT_TRUE(MonitorRig::Until([&] { return h.Ready(); }, 8000));
  DelayMs(300);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.Delivered(); }, 8000));

  // What the restart sent: the stop where the motor was set going, the mode
  // back where it was changed; nothing that moves.
  const bool moved = w.Before().contains("CS1.00");
  const bool modeChanged = w.Before().contains("CM7");
  EXPECT_EQ(moved, stage == WizStage::StartingUp || stage == WizStage::Speed || stage == WizStage::Gain ||
                       stage == WizStage::Phase);
  Cmds expected;
  if (moved) expected << "SJ";
  if (modeChanged) expected << "CM21";
  EXPECT_EQ(w.After(), expected);
  for (const QByteArray& cmd : w.After()) EXPECT_FALSE(IsMotion(cmd)) << cmd.toStdString();
  // The drive heard them right after the answer to its message.
  ASSERT_TRUE(rig.After("00"));
  EXPECT_EQ(*rig.After("00"), expected);
  EXPECT_FALSE(rig.Persona().jogging);
  EXPECT_EQ(rig.Persona().controlMode, 21);

  // The window: the restart said, Start offered, the steps gone.
  EXPECT_TRUE(h.isVisible());
  EXPECT_EQ(u.Instructions->text(), kWizardRestarted);
  EXPECT_TRUE(u.Start->isEnabled());
  EXPECT_TRUE(u.Cancel->isEnabled());
  EXPECT_FALSE(u.NextDone->isEnabled());
  EXPECT_EQ(u.NextDone->text(), "Next");
  EXPECT_FALSE(u.SliderFrame->isEnabled());
  EXPECT_EQ(u.SliderFrame->title(), "Motor Speed");
  EXPECT_FALSE(u.ParamSlider->isEnabled());
  EXPECT_FALSE(u.RPSlabel->isVisible());
  EXPECT_TRUE(u.lblParam->text().isEmpty());
  EXPECT_TRUE(FormLooksRight(h));
  EXPECT_EQ(rig.sliders.sets, 0);
  EXPECT_TRUE(rig.prompts.Texts().isEmpty()) << rig.prompts.Texts().join(" | ").toStdString();
  // Next is no way on, and the keys on the slider send nothing.
  const qsizetype before = w.sent.size();
  ClickAt(u.NextDone);
  Key(u.ParamSlider, Qt::Key_PageUp);
  DelayMs(100);
  EXPECT_EQ(w.sent.size(), before);

  // Start reads and sets the drive up again before it jogs.
  rig.Persona().silentOn.clear();
  rig.ClearLogs();
  ClickAt(u.Start);
  ASSERT_TRUE(MonitorRig::Until([&] { return u.NextDone->isEnabled(); }, 8000));
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.Delivered(); }, 8000));
  const Cmds again = rig.Commands();
  Cmds setUp{"HG", "HP", "CM", "CM7", "SR40", "SV"};
  if (rig.Serial()) setUp.prepend("HR");
  EXPECT_EQ(again.mid(0, setUp.size()), setUp);
  EXPECT_EQ(again.mid(again.size() - 3), (Cmds{"CC3.00", "JS1.00", "CJ"}));
  EXPECT_TRUE(rig.Persona().jogging);
  EXPECT_TRUE(u.Instructions->text().startsWith("Move the slider until you find the speed"));
  ClickAt(u.Cancel);
  ASSERT_TRUE(rig.Left());
  EXPECT_FALSE(rig.Persona().jogging);
  EXPECT_EQ(rig.Persona().controlMode, 21);
  EXPECT_EQ(rig.sliders.sets, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, HarmonizerRestart,
                         ::testing::Combine(::testing::Values(LinkKind::Serial, LinkKind::Udp),
                                            ::testing::ValuesIn(kWizardStages)),
                         [](const auto& info) {
                           return std::string(Name(std::get<0>(info.param))) + "_" +
                                  WizardStageName(std::get<1>(info.param));
                         });

// The gain and phase found before the restart are not where the next run
// starts: it starts from what the drive says after the restart, or, when the
// drive does not say, from the record's values; Done hands those over.
class HarmonizerRestartValues : public ::testing::TestWithParam<std::tuple<LinkKind, bool>> {};

TEST_P(HarmonizerRestartValues, TheNextRunStartsFromTheRestartedDriveOrTheRecord) {
  const auto [kind, driveAnswers] = GetParam();
  WizardRig rig(kind);
  DriveConfig& rec = rig.state.doc.Configs.at(static_cast<size_t>(rig.state.doc.CurrentConfigIndex));
  rec.UseCustomMotor = false;
  rec.Motor.HarmonicGain = 800;
  rec.Motor.Harmonicphase = 5;
  Harmonizer& h = rig.Jogging();
  Ui::Harmonizer& u = h.ui();
  ClickAt(u.NextDone);
  Key(u.ParamSlider, Qt::Key_PageUp);  // 1600
  ClickAt(u.NextDone);
  Key(u.ParamSlider, Qt::Key_Right);   // -19
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.Commands().contains("HP-19"); }));
  // The drive comes back with its stored values, or answers neither.
  rig.Persona().harmonicGain = 1500;
  rig.Persona().harmonicPhase = -20;
  if (!driveAnswers) rig.Persona().silentOn = {"HG", "HP"};
  Restart(rig);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.beeps == 1 && h.Ready(); }, 8000));
  ClickAt(u.Start);
  ASSERT_TRUE(MonitorRig::Until([&] { return u.NextDone->isEnabled(); }, 8000));
  const int gain = driveAnswers ? 1500 : 800, phase = driveAnswers ? -20 : 5;
  ClickAt(u.NextDone);
  EXPECT_EQ(u.ParamSlider->value(), gain);
  EXPECT_EQ(u.lblParam->text(), QString::number(gain));
  ClickAt(u.NextDone);
  EXPECT_EQ(u.ParamSlider->value(), phase);
  ClickAt(u.NextDone);
  ASSERT_TRUE(rig.Left());
  EXPECT_EQ(rig.sliders.sets, 1);
  EXPECT_EQ(rig.sliders.gain, gain);
  EXPECT_EQ(rig.sliders.phase, phase);
}

INSTANTIATE_TEST_SUITE_P(Table, HarmonizerRestartValues,
                         ::testing::Combine(::testing::Values(LinkKind::Serial, LinkKind::Udp), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(Name(std::get<0>(info.param))) +
                                  (std::get<1>(info.param) ? "_DriveAnswers" : "_DriveSilent");
                         });

}  // namespace drive_restart
