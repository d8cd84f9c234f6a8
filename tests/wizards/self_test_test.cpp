// The self test against the simulated drive, on the pseudo-terminal and on
// UDP: the set-up, the moves 2.25 s apart in alternating directions, Stop and
// Quit, and that every way out at every stage ends with the stop command.
#include <gtest/gtest.h>

#include "dialogs/motor/WizardTexts.h"
#include "support/form_checks.h"
#include "wizard_rig.h"

using namespace zq;
using namespace zq::test;

namespace {

using Cmds = QList<QByteArray>;

class SelfTestOnDrive : public ::testing::TestWithParam<LinkKind> {
 protected:
  void SetUp() override {
    rig = std::make_unique<WizardRig>(GetParam());
    rig->Persona().controlMode = 7;
  }
  bool Serial() const { return GetParam() == LinkKind::Serial; }
  std::unique_ptr<WizardRig> rig;
};

INSTANTIATE_TEST_SUITE_P(Links, SelfTestOnDrive, ::testing::Values(LinkKind::Serial, LinkKind::Udp),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST_P(SelfTestOnDrive, StartSetsUpAndMovesBackAndForthUntilStop) {
  SelfTest& t = rig->OpenSelfTest(0.2);
  Ui::SelfTest& u = t.ui();
  EXPECT_EQ(t.windowTitle(), "Self Test");
  EXPECT_TRUE(FormLooksRight(t));
  EXPECT_FALSE(u.StopSelfTest->isEnabled());
  EXPECT_TRUE(u.StartSelfTest->isEnabled());
  EXPECT_TRUE(u.QuitSelfTest->isEnabled());
  ClickAt(u.StartSelfTest);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().count("FL") >= 3; }, 8000));
  const Cmds c = rig->Commands();
  EXPECT_EQ(c.mid(0, 13), (Cmds{"HR", "CM", "SK", "CM21", "DI25000", "MR16", "VE.25", "DI12500", "FL", "DI-12500",
                                "FL", "DI12500", "FL"}));
  EXPECT_EQ(t.SavedCM, "7");
  EXPECT_TRUE(rig->state.guards.HostMode);
  // Running: Stop only.
  EXPECT_TRUE(u.StopSelfTest->isEnabled());
  EXPECT_FALSE(u.StartSelfTest->isEnabled());
  EXPECT_FALSE(u.QuitSelfTest->isEnabled());
  // Moves 2.25 s apart (scaled): never sooner on the wall's clock, and no later
  // than room for a loaded machine on the time the process ran.
  const qsizetype first = c.indexOf("DI12500"), second = c.indexOf("DI-12500");
  const QList<qint64> times = rig->Times(), ran = rig->RunTimes();
  EXPECT_GE(times.at(second) - times.at(first), 2250 * 0.2 * 0.9);
  EXPECT_LE(ran.at(second) - ran.at(first), 2250 * 0.2 + 600);

  rig->ClearLogs();
  ClickAt(u.StopSelfTest);
  ASSERT_TRUE(rig->Logged(2));
  EXPECT_EQ(rig->Commands(), (Cmds{"SK", "CM7"}));
  EXPECT_EQ(rig->Persona().controlMode, 7);
  EXPECT_TRUE(u.StartSelfTest->isEnabled());
  EXPECT_TRUE(u.QuitSelfTest->isEnabled());
  EXPECT_FALSE(u.StopSelfTest->isEnabled());
  DelayMs(700);
  EXPECT_EQ(rig->Commands(), (Cmds{"SK", "CM7"}));  // no further move

  // Quit: the session ends on the serial link; over UDP nothing is sent.
  ClickAt(u.QuitSelfTest);
  ASSERT_TRUE(rig->SelfTestClosed());
  EXPECT_EQ(rig->Commands(), (Serial() ? Cmds{"SK", "CM7", "QT"} : Cmds{"SK", "CM7"}));
  EXPECT_EQ(rig->state.guards.HostMode, !Serial());
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->selfTest.isNull(); }));  // unloaded
}

TEST_P(SelfTestOnDrive, WithoutAModeAnswerNothingStartsAndTheNextStartRuns) {
  rig->Persona().silentOn = {"CM"};
  SelfTest& t = rig->OpenSelfTest(0.2);
  ClickAt(t.ui().StartSelfTest);
  ASSERT_TRUE(MonitorRig::Until([&] { return !rig->prompts.Texts().isEmpty(); }, 8000));
  DelayMs(2250 * 0.2 + 200);
  EXPECT_EQ(rig->prompts.Texts(), QStringList{NotRespondingText(!Serial())});
  // Nothing after the mode query: no set-up, no move, the drive's mode unchanged.
  EXPECT_EQ(rig->Commands(), (Cmds{"HR", "CM"}));
  EXPECT_EQ(rig->Persona().controlMode, 7);
  EXPECT_TRUE(t.ui().StartSelfTest->isEnabled());
  EXPECT_TRUE(t.ui().QuitSelfTest->isEnabled());
  EXPECT_FALSE(t.ui().StopSelfTest->isEnabled());
  // The next Start, with the drive answering, records its mode and runs.
  rig->Persona().silentOn.clear();
  rig->prompts.Clear();
  ClickAt(t.ui().StartSelfTest);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("FL"); }, 8000));
  EXPECT_EQ(t.SavedCM, "7");
  EXPECT_TRUE(rig->prompts.Texts().isEmpty());
  rig->ClearLogs();
  ClickAt(t.ui().StopSelfTest);
  ASSERT_TRUE(rig->Logged(2));
  EXPECT_EQ(rig->Commands().mid(0, 2), (Cmds{"SK", "CM7"}));
  t.close();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->selfTestClosed == 1; }));
}

TEST_P(SelfTestOnDrive, OnlyTheModesDigitsGoBackIntoACommand) {
  rig->Persona().lfAfterCr = true;
  SelfTest& t = rig->OpenSelfTest(0.2);
  ClickAt(t.ui().StartSelfTest);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("FL"); }, 8000));
  EXPECT_EQ(t.SavedCM, "7");
  ClickAt(t.ui().StopSelfTest);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->After("SK") && !rig->After("SK")->isEmpty(); }));
  EXPECT_EQ(*rig->After("SK"), Cmds{"CM7"});
  t.close();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->selfTestClosed == 1; }));
}

TEST_P(SelfTestOnDrive, ClosingBeforeAnyStartOnlyEndsTheSession) {
  SelfTest& t = rig->OpenSelfTest();
  DelayMs(50);
  t.close();
  ASSERT_TRUE(rig->SelfTestClosed());
  EXPECT_EQ(rig->Commands(), (Serial() ? Cmds{"QT"} : Cmds{}));
}

// ---------------------------------------------------------------- every way out, at every stage

namespace self_test_way_out {

enum class Way { Stop, CloseBox, Esc, LinkLost };
using Stage = SelfTestStage;

const char* WayName(Way w) {
  switch (w) {
    case Way::Stop: return "Stop";
    case Way::CloseBox: return "CloseBox";
    case Way::Esc: return "Esc";
    case Way::LinkLost: return "LinkLost";
  }
  return "";
}
using WayCase = std::tuple<LinkKind, Way, Stage>;
class SelfTestWayOut : public ::testing::TestWithParam<WayCase> {};

TEST_P(SelfTestWayOut, EndsWithTheStopCommandAndNoMotionAfterIt) {
  const auto& [kind, wayParam, stage] = GetParam();
  const Way way = wayParam;  // a lambda below captures it
  WizardRig rig(kind);
  rig.Persona().controlMode = 7;
  const double scale = 0.3;
  SelfTest& t = rig.OpenSelfTest(scale);
  // What the self test sent, line by line, and where the way out was taken.
  QList<QByteArray> sent;
  int mark = -1;
  auto out = [&] {
    mark = static_cast<int>(sent.size());
    switch (way) {
      case Way::Stop: ClickAt(t.ui().StopSelfTest); break;
      case Way::CloseBox: t.close(); break;
      case Way::Esc: QTest::keyClick(&t, Qt::Key_Escape); break;
      case Way::LinkLost:
        if (rig.Serial()) emit rig.ptyPorts.last->failed(PortFailure::Lost);
        else rig.udp->Close();
        break;
    }
  };
  // The way out comes in the wait that follows this command, as a click in it would.
  QByteArray trigger = SelfTestTrigger(stage);
  t.Session().sent = [&](const QByteArray& text) {
    for (const QByteArray& line : text.split('\r'))
      if (!line.isEmpty()) sent.append(line);
    if (trigger.isEmpty() || text != trigger) return;
    trigger.clear();
    QTimer::singleShot(0, out);
  };
  ClickAt(t.ui().StartSelfTest);
  ASSERT_TRUE(MonitorRig::Until([&] { return mark >= 0; }, 10000));
  // Long enough for another move to come if anything still ran.
  DelayMs(static_cast<int>(2250 * scale) + 300);
  if (way != Way::Stop) {
    ASSERT_TRUE(rig.SelfTestClosed());
  }
  const QList<QByteArray> tail = sent.mid(mark);
  for (const QByteArray& cmd : tail) EXPECT_FALSE(IsMotion(cmd)) << cmd.toStdString();
  // The stop first, then the mode back once the test had changed it.
  const bool modeChanged = sent.mid(0, mark).contains("CM21");
  Cmds expected{"SK"};
  if (modeChanged) expected << "CM7";
  if (way != Way::Stop && rig.Serial()) expected << "QT";
  EXPECT_EQ(tail, expected);
  if (stage == Stage::WaitingForHost || stage == Stage::RecordingMode) {
    EXPECT_FALSE(sent.contains("CM21"));
  }
  if (stage != Stage::BetweenMoves && stage != Stage::InAMove) {
    EXPECT_FALSE(sent.contains("FL"));
  }
  // A move cut short is never carried out.
  if (stage == Stage::InAMove) {
    EXPECT_EQ(sent.count("FL"), 1);
  }
  if (way != Way::LinkLost) {
    // The drive got it all, in this order.
    DelayMs(100);
    const QList<QByteArray> c = rig.Commands();
    ASSERT_GE(c.size(), tail.size());
    EXPECT_EQ(c.mid(c.size() - tail.size()), tail);
    EXPECT_EQ(rig.Persona().controlMode, 7);
  }
  if (way == Way::Stop) {
    EXPECT_TRUE(t.ui().StartSelfTest->isEnabled());
    EXPECT_FALSE(t.ui().StopSelfTest->isEnabled());
    t.close();
    ASSERT_TRUE(rig.SelfTestClosed());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SelfTestWayOut,
    ::testing::Combine(::testing::Values(LinkKind::Serial, LinkKind::Udp),
                       ::testing::Values(Way::Stop, Way::CloseBox, Way::Esc, Way::LinkLost),
                       ::testing::Values(Stage::WaitingForHost, Stage::RecordingMode, Stage::SettingUp,
                                         Stage::BetweenMoves, Stage::InAMove)),
    [](const auto& info) {
      return std::string(Name(std::get<0>(info.param))) + "_" + WayName(std::get<1>(info.param)) + "_" +
             SelfTestStageName(std::get<2>(info.param));
    });

}  // namespace self_test_way_out

}  // namespace
