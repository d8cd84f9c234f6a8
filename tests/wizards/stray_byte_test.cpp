// A byte 255 inside a text answer, with text behind it, is line noise and no
// power-up greeting: the self test's run goes on with the answer read as the
// drive meant it. A real greeting still ends the run.
#include <gtest/gtest.h>

#include "dialogs/motor/WizardTexts.h"
#include "wizard_rig.h"

using namespace zq;
using namespace zq::test;

namespace stray_byte {

const QString kSelfTestMoving =
    QStringLiteral("Motor should be turning 1/2 revolution at 0.25 rev/sec in alternating directions.");

class StrayByte : public ::testing::TestWithParam<LinkKind> {};

TEST_P(StrayByte, InATextAnswerItIsNoRestartWhileAGreetingIsOne) {
  WizardRig rig(GetParam());
  rig.Persona().controlMode = 7;
  // The control mode's answer with a 255 in it: the bytes behind it are
  // text, not a greeting's firmware and model.
  const QByteArray noisy("CM=\xFF" "7\r", 6);
  if (rig.Serial()) rig.drive.SetTextReply("CM", noisy);
  else rig.udpDrive.textReplies["CM"] = noisy;
  SelfTest& t = rig.OpenSelfTest(0.3);
  Ui::SelfTest& u = t.ui();
  ClickAt(u.StartSelfTest);
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.Commands().contains("FL"); }, 8000))
      << rig.Commands().join(' ').toStdString();
  DelayMs(200);
  EXPECT_EQ(u.Label1->text(), kSelfTestMoving);
  EXPECT_EQ(t.SavedCM, "7");
  EXPECT_EQ(rig.beeps, 0);
  EXPECT_FALSE(rig.Commands().contains("00")) << rig.Commands().join(' ').toStdString();
  EXPECT_TRUE(u.StopSelfTest->isEnabled());
  EXPECT_TRUE(rig.prompts.Texts().isEmpty()) << rig.prompts.Texts().join(" | ").toStdString();

  // The drive restarts: that greeting ends the run.
  if (rig.Serial()) rig.drive.Restart(9, 20);
  else rig.udpDrive.Restart(9, 20);
  ASSERT_TRUE(MonitorRig::Until([&] { return u.Label1->text() == SelfTestRestartedText(); }, 8000))
      << u.Label1->text().toStdString();
  EXPECT_EQ(rig.beeps, 1);
  EXPECT_EQ(rig.driveVersion, "1.09");
  EXPECT_TRUE(u.StartSelfTest->isEnabled());
  t.close();
  ASSERT_TRUE(rig.SelfTestClosed());
}

INSTANTIATE_TEST_SUITE_P(Links, StrayByte, ::testing::Values(LinkKind::Serial, LinkKind::Udp),
                         [](const auto& info) { return std::string(Name(info.param)); });

}  // namespace stray_byte
