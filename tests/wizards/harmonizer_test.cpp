// The smoothing wizard against the simulated drive, on the pseudo-terminal and
// on UDP: what activation, Start, the gain and phase steps, Done and Cancel
// send, and that every way out at every stage ends with the stop command.
#include <gtest/gtest.h>

#include "app/Version.h"
#include "dialogs/motor/WizardTexts.h"
#include "support/form_checks.h"
#include "wizard_rig.h"

using namespace zq;
using namespace zq::test;

namespace {

using Cmds = QList<QByteArray>;

class HarmonizerOnDrive : public ::testing::TestWithParam<LinkKind> {
 protected:
  void SetUp() override {
    rig = std::make_unique<WizardRig>(GetParam());
    rig->Persona().harmonicGain = 1500;
    rig->Persona().harmonicPhase = -20;
    rig->Persona().controlMode = 21;
  }
  bool Serial() const { return GetParam() == LinkKind::Serial; }
  // "QT" closes the session on the serial link only.
  Cmds Quit() const { return Serial() ? Cmds{"QT"} : Cmds{}; }
  std::unique_ptr<WizardRig> rig;
};

INSTANTIATE_TEST_SUITE_P(Links, HarmonizerOnDrive, ::testing::Values(LinkKind::Serial, LinkKind::Udp),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST_P(HarmonizerOnDrive, ActivationReadsTheDriveAndEnergisesNothing) {
  Harmonizer& h = rig->ReadyHarmonizer();
  Cmds expected{"HG", "HP", "CM", "CM7", "SR40", "SV", "SV3"};
  if (Serial()) expected.prepend("HR");
  EXPECT_EQ(rig->Commands(), expected);
  EXPECT_EQ(h.GainValue, 1500);
  EXPECT_EQ(h.PhaseValue, -20);
  EXPECT_EQ(h.SavedCM, 21);
  EXPECT_EQ(rig->Persona().controlMode, 7);
  EXPECT_EQ(rig->Persona().registers.value(40), 3);
  EXPECT_FALSE(rig->Persona().jogging);
  EXPECT_EQ(rig->smoothingOffCleared, 1);
  // HostMode belongs to the serial session only.
  EXPECT_EQ(rig->state.guards.HostMode, Serial());
  // What the user sees before Start.
  Ui::Harmonizer& u = h.ui();
  EXPECT_EQ(h.windowTitle(), "Waveform Smoothing Wizard");
  EXPECT_TRUE(u.Instructions->text().startsWith("This wizard will help you adjust the harmonic gain"));
  EXPECT_TRUE(u.Start->isEnabled());
  EXPECT_FALSE(u.NextDone->isEnabled());
  EXPECT_EQ(u.NextDone->text(), "Next");
  EXPECT_FALSE(u.SliderFrame->isEnabled());
  EXPECT_EQ(u.SliderFrame->title(), "Motor Speed");
  EXPECT_FALSE(u.RPSlabel->isVisible());
  EXPECT_TRUE(FormLooksRight(h));
}

TEST_P(HarmonizerOnDrive, AWholeRunSendsEachStepAndDoneHandsTheValuesOver) {
  Harmonizer& h = rig->ReadyHarmonizer();
  Ui::Harmonizer& u = h.ui();
  rig->ClearLogs();
  ClickAt(u.Start);
  ASSERT_TRUE(MonitorRig::Until([&] { return u.NextDone->isEnabled(); }));
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Delivered(); }));
  // The speed goes first, the motor is enabled only now, then current, jog speed, jog.
  EXPECT_EQ(rig->Commands(), (Cmds{"CS1.00", "MD", "ME", "CC3.00", "JS1.00", "CJ"}));
  EXPECT_TRUE(rig->Persona().jogging);
  EXPECT_EQ(u.lblParam->text(), "1.00");
  EXPECT_TRUE(u.RPSlabel->isVisible());
  EXPECT_TRUE(u.Instructions->text().startsWith("Move the slider until you find the speed"));
  EXPECT_TRUE(FormLooksRight(h));

  // Speed: a large step up gives 1.25 rev/sec.
  rig->ClearLogs();
  Key(u.ParamSlider, Qt::Key_PageUp);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().size() >= 1; }));
  EXPECT_EQ(rig->Commands(), Cmds{"CS1.25"});
  EXPECT_EQ(u.lblParam->text(), "1.25");

  // Gain: starts from the drive's gain; three large steps down reach 1200.
  rig->ClearLogs();
  ClickAt(u.NextDone);
  EXPECT_EQ(u.SliderFrame->title(), "Harmonic Gain");
  EXPECT_EQ(u.ParamSlider->value(), 1500);
  EXPECT_EQ(u.lblParam->text(), "1500");
  EXPECT_FALSE(u.RPSlabel->isVisible());
  Key(u.ParamSlider, Qt::Key_PageDown, 3);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().size() >= 4; }));
  EXPECT_EQ(rig->Commands(), (Cmds{"HG1500", "HG1400", "HG1300", "HG1200"}));
  EXPECT_EQ(h.GainValue, 1200);
  EXPECT_EQ(rig->Persona().harmonicGain, 1200);
  EXPECT_TRUE(FormLooksRight(h));

  // Phase: the narrower range sends nothing for the clamped position.
  rig->ClearLogs();
  ClickAt(u.NextDone);
  EXPECT_EQ(u.SliderFrame->title(), "Harmonic Phase");
  EXPECT_EQ(u.NextDone->text(), "Done");
  EXPECT_EQ(u.ParamSlider->value(), -20);
  Key(u.ParamSlider, Qt::Key_Left, 2);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().size() >= 3; }));
  EXPECT_EQ(rig->Commands(), (Cmds{"HP-20", "HP-21", "HP-22"}));
  EXPECT_TRUE(FormLooksRight(h));

  // Done: stop first, the mode back, the session closed; the values handed over.
  rig->ClearLogs();
  ClickAt(u.NextDone);
  ASSERT_TRUE(rig->Left());
  EXPECT_EQ(rig->Commands(), (Cmds{"SJ", "CM21"} + Quit()));
  EXPECT_FALSE(rig->Persona().jogging);
  EXPECT_EQ(rig->Persona().controlMode, 21);
  EXPECT_EQ(rig->sliders.sets, 1);
  EXPECT_EQ(rig->sliders.gain, 1200);
  EXPECT_EQ(rig->sliders.phase, -22);
  EXPECT_EQ(rig->prompts.Texts(),
            QStringList{"Don't forget to download the new settings to the drive to make them permanent."});
  EXPECT_EQ(rig->prompts.Titles(), QStringList{ProgramTitle()});
  EXPECT_FALSE(h.isVisible());
  EXPECT_FALSE(rig->state.guards.HostMode);
}

TEST_P(HarmonizerOnDrive, CancelStopsRestoresAndHandsNothingOver) {
  Harmonizer& h = rig->Jogging();
  ClickAt(h.ui().NextDone);
  Key(h.ui().ParamSlider, Qt::Key_PageUp);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("HG1600"); }));
  rig->ClearLogs();
  ClickAt(h.ui().Cancel);
  ASSERT_TRUE(rig->Left());
  EXPECT_EQ(rig->Commands(), (Cmds{"SJ", "CM21"} + Quit()));
  EXPECT_EQ(rig->sliders.sets, 0);
  EXPECT_TRUE(rig->prompts.Texts().isEmpty());
  // The next showing starts again from the beginning, with the values last sent.
  rig->ClearLogs();
  Harmonizer& again = rig->ReadyHarmonizer();
  EXPECT_EQ(again.ui().NextDone->text(), "Next");
  EXPECT_EQ(again.GainValue, 1600);
  EXPECT_EQ(rig->Commands().first(), Serial() ? QByteArray("HR") : QByteArray("HG"));
}

TEST_P(HarmonizerOnDrive, ASilentDriveIsToldAndNeitherItsModeNorItsRegisterIsTouched) {
  rig->Persona().enabled = false;
  Harmonizer& h = rig->ReadyHarmonizer(0.2);
  // Nothing answered the reads: no mode change, no register write, no motor.
  Cmds expected{"HG", "HP", "CM"};
  if (Serial()) expected.prepend("HR");
  DelayMs(200);
  EXPECT_EQ(rig->Commands(), expected);
  EXPECT_EQ(h.GainValue, 0);
  EXPECT_EQ(rig->prompts.Texts(), QStringList{NotRespondingText(!Serial())});
  EXPECT_TRUE(h.ui().Start->isEnabled());
  ClickAt(h.ui().Cancel);
  ASSERT_TRUE(rig->Left());
  EXPECT_EQ(*rig->After("CM"), (Cmds{"SJ"} + Quit()));
}

TEST_P(HarmonizerOnDrive, ARegisterAlreadySetIsNotWrittenAndTheMotorNotCycled) {
  rig->Persona().registers[40] = 7;
  rig->Persona().controlMode = 3;
  Harmonizer& h = rig->Jogging();
  EXPECT_FALSE(rig->Commands().contains("SV9"));
  EXPECT_FALSE(rig->Commands().contains("MD"));
  EXPECT_FALSE(rig->Commands().contains("ME"));
  EXPECT_EQ(*rig->After("SV"), (Cmds{"CS1.00", "CC3.00", "JS1.00", "CJ"}));
  ClickAt(h.ui().Cancel);
  ASSERT_TRUE(rig->Left());
  EXPECT_EQ(*rig->After("CJ"), (Cmds{"SJ", "CM3"} + Quit()));
}

TEST_P(HarmonizerOnDrive, AGainTheSliderCannotShowIsKeptAndNotSent) {
  rig->Persona().harmonicGain = 4000;
  Harmonizer& h = rig->Jogging();
  rig->ClearLogs();
  ClickAt(h.ui().NextDone);
  DelayMs(100);
  EXPECT_TRUE(rig->Commands().isEmpty()) << rig->Commands().join(' ').toStdString();
  EXPECT_EQ(h.ui().lblParam->text(), "4000");
  EXPECT_EQ(h.GainValue, 4000);
  EXPECT_EQ(rig->Persona().harmonicGain, 4000);
  ClickAt(h.ui().Cancel);
  ASSERT_TRUE(rig->Left());
}

TEST_P(HarmonizerOnDrive, TheCurrentSentIsTheCheckedNumber) {
  Harmonizer& h = rig->ReadyHarmonizer();
  // A text that is not a plain number starts nothing.
  rig->current = QStringLiteral("3.00\rME");
  rig->ClearLogs();
  ClickAt(h.ui().Start);
  DelayMs(100);
  EXPECT_TRUE(rig->Commands().isEmpty()) << rig->Commands().join(' ').toStdString();
  EXPECT_TRUE(h.ui().Start->isEnabled());
  rig->current = QStringLiteral("2.50");
  ClickAt(h.ui().Start);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("CJ"); }));
  EXPECT_TRUE(rig->Commands().contains("CC2.50"));
  ClickAt(h.ui().Cancel);
  ASSERT_TRUE(rig->Left());
}

// ---------------------------------------------------------------- every way out, at every stage

namespace harmonizer_way_out {

enum class Way { CancelButton, CloseBox, Esc, LinkLost };
using Stage = WizardStage;

const char* WayName(Way w) {
  switch (w) {
    case Way::CancelButton: return "Cancel";
    case Way::CloseBox: return "CloseBox";
    case Way::Esc: return "Esc";
    case Way::LinkLost: return "LinkLost";
  }
  return "";
}
using WayCase = std::tuple<LinkKind, Way, Stage>;

class HarmonizerWayOut : public ::testing::TestWithParam<WayCase> {};

void TakeWayOut(WizardRig& rig, Harmonizer& h, Way way) {
  switch (way) {
    case Way::CancelButton: ClickAt(h.ui().Cancel); break;
    case Way::CloseBox: h.close(); break;
    case Way::Esc: QTest::keyClick(&h, Qt::Key_Escape); break;
    case Way::LinkLost:
      if (rig.Serial()) emit rig.ptyPorts.last->failed(PortFailure::Lost);
      else rig.udp->Close();
      break;
  }
}

TEST_P(HarmonizerWayOut, EndsWithTheStopCommandAndNoMotionAfterIt) {
  const auto& [kind, wayParam, stage] = GetParam();
  const Way way = wayParam;  // a lambda below captures it
  WizardRig rig(kind);
  const QList<QByteArray> quit = rig.Serial() ? QList<QByteArray>{"QT"} : QList<QByteArray>{};
  if (stage == Stage::Activating) rig.Persona().silentOn = {"HG"};
  Harmonizer& h = rig.OpenHarmonizer();
  // What the wizard sent, line by line, and where the way out was taken.
  QList<QByteArray> sent;
  int mark = -1;
  auto out = [&] {
    mark = static_cast<int>(sent.size());
    TakeWayOut(rig, h, way);
  };
  // The way out comes in the wait that follows `trigger`, as a click in it would.
  QByteArray trigger;
  h.Session().sent = [&](const QByteArray& text) {
    for (const QByteArray& line : text.split('\r'))
      if (!line.isEmpty()) sent.append(line);
    if (trigger.isEmpty() || text != trigger) return;
    trigger.clear();
    QTimer::singleShot(0, out);
  };
  // While the activation waits for the gain's reply, in the pause after the
  // current before the jog, or with the wizard at rest at its stage.
  ASSERT_NO_FATAL_FAILURE(BringWizardTo(h, stage, trigger));
  if (!WizardStageInAWait(stage)) {
    DelayMs(50);
    out();
  }
  ASSERT_TRUE(rig.Left());
  ASSERT_GE(mark, 0);
  const QList<QByteArray> tail = sent.mid(mark);
  EXPECT_FALSE(h.isVisible());
  EXPECT_FALSE(rig.state.guards.HostMode && rig.Serial());
  EXPECT_EQ(rig.sliders.sets, 0);
  // The stop first, nothing that moves after it; the mode goes back once it was changed.
  for (const QByteArray& cmd : tail) EXPECT_FALSE(IsMotion(cmd)) << cmd.toStdString();
  const bool modeChanged = stage != Stage::Activating;
  EXPECT_EQ(tail, (modeChanged ? QList<QByteArray>{"SJ", "CM21"} : QList<QByteArray>{"SJ"}) + quit);
  // A start-up that was cut short never jogs; before Start nothing was energised.
  if (stage == Stage::StartingUp || stage == Stage::Activating || stage == Stage::Ready) {
    EXPECT_FALSE(sent.contains("CJ"));
    EXPECT_FALSE(sent.contains("JS1.00"));
  }
  if (stage == Stage::Activating || stage == Stage::Ready) {
    EXPECT_FALSE(sent.contains("ME"));
  }
  if (way == Way::LinkLost) return;  // the drive hears none of it
  // The drive got it all, in this order, and has stopped.
  const QList<QByteArray> c = rig.Commands();
  ASSERT_GE(c.size(), tail.size());
  EXPECT_EQ(c.mid(c.size() - tail.size()), tail);
  EXPECT_EQ(rig.Persona().controlMode, 21);
  EXPECT_FALSE(rig.Persona().jogging);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HarmonizerWayOut,
    ::testing::Combine(::testing::Values(LinkKind::Serial, LinkKind::Udp),
                       ::testing::Values(Way::CancelButton, Way::CloseBox, Way::Esc, Way::LinkLost),
                       ::testing::ValuesIn(kWizardStages)),
    [](const auto& info) {
      return std::string(Name(std::get<0>(info.param))) + "_" + WayName(std::get<1>(info.param)) + "_" +
             WizardStageName(std::get<2>(info.param));
    });

}  // namespace harmonizer_way_out

// ---------------------------------------------------------------- replies

TEST(HarmonizerReply, ValueLiesBetweenTheFirstEqualsAndTheCRAfterIt) {
  struct Case {
    QByteArray reply;
    std::optional<int> value;
  };
  const Case cases[] = {
      {"HG=1500\r", 1500}, {"HG=1500", std::nullopt}, {"HG=12.5\r", 12}, {"HG=13.5\r", 14},
      {"HP=-20\r\n", -20}, {"HG=abc\r", 0},          {"\rSV=7\r", 7},   {"SV7\r", std::nullopt},
      {"", std::nullopt},  {"CM=99999999999\r", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(WizardReplyValue(c.reply), c.value) << c.reply.toStdString();
}

TEST(HarmonizerPowerUp, AnswersOverUdpAndShowsTheFirmware) {
  WizardRig rig(LinkKind::Udp);
  Harmonizer& h = rig.ReadyHarmonizer();
  rig.ClearLogs();
  h.ProcessChar(255);
  h.ProcessChar(7);
  h.ProcessChar(20);
  EXPECT_EQ(rig.driveVersion, "1.07");
  EXPECT_EQ(rig.beeps, 1);
  // The answer, then the mode the set-up had changed goes back: the restart
  // ended the wizard's run (drive_restart_test.cpp).
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.Commands().size() >= 2; }));
  EXPECT_EQ(rig.Commands(), (QList<QByteArray>{"00", "CM21"}));
  ClickAt(h.ui().Cancel);
  ASSERT_TRUE(rig.Left());
}

}  // namespace
