// Inside the self test's text session a byte 255 is the drive's restart only
// when the bytes behind it are the greeting of the drive on the port in use:
// the firmware and model it was identified by there, or, on a port where no
// drive was identified yet, the model selected. Two drives of the selected
// model on two ports, one identified by Reconnect: the other one's greeting,
// once the port list moved to it, ends the run; the same bytes on the
// identified drive's port are line noise and the run goes on.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "dialogs/motor/SelfTest.h"
#include "dialogs/motor/WizardTexts.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "support/user_input.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

const QString kMoving =
    QStringLiteral("Motor should be turning 1/2 revolution at 0.25 rev/sec in alternating directions.");

struct GreetingCase {
  const char* name;
  bool otherPort;  // the port list moved to the second drive before the self test
  bool restart;    // the greeting ends the run
};

void PrintTo(const GreetingCase& c, std::ostream* os) { *os << c.name; }

class OwnGreeting : public ProgramRig, public ::testing::WithParamInterface<GreetingCase> {
 protected:
  // The program lets go of both ports before the second drive goes.
  void TearDown() override { run.reset(); }
  sim::SimDrive second;
};

TEST_P(OwnGreeting, IsTheGreetingOfTheDriveIdentifiedOnThePortInUse) {
  const GreetingCase& c = GetParam();
  // Both drives are ZQ2-24S (model 20); the first has firmware 1.07, the second 1.09.
  ASSERT_TRUE(second.Start()) << "no pseudo-terminal";
  second.id.firmwareCode = 9;
  second.persona.enabled = true;
  morePorts = {second.PortName()};
  AppRun& r = StartSerialZq224S(500);
  serialDrive.persona.enabled = true;
  Ui::MainForm& ui = r.ui();
  ASSERT_EQ(ui.CommList->count(), 3);
  ASSERT_EQ(ui.CommList->currentText(), serialDrive.PortName());

  // Reconnect identifies the first drive on its port (its offer to upload declined).
  prompt.fallback.answer = PromptAnswer::Cancel;
  Click(ui.Reconnect);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitUntil([&] { return link().IdentifiedModel == 20; }, 3000));
  ASSERT_EQ(ui.DriveVersion->text().left(4), "1.07");
  ASSERT_EQ(prompt.Texts(), QStringList{" Drive connected.Do you want to upload data from drive?"});
  if (c.otherPort) {
    PickFrom(ui.CommList, second.PortName());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitUntil([&] { return second.Received().startsWith("0"); }, 3000));
  }
  sim::SimDrive& drive = c.otherPort ? second : serialDrive;
  drive.persona.controlMode = 7;
  drive.ClearLog();
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;

  // Drive > Self Test, Start; once the motor turns, the drive on the port
  // in use sends 255, firmware 9, model 20.
  QPointer<SelfTest> test;
  QString afterGreeting;
  bool greeted = false;
  DoWhen start([&] { return qobject_cast<SelfTest*>(QApplication::activeModalWidget()) != nullptr; },
               [&] {
                 test = qobject_cast<SelfTest*>(QApplication::activeModalWidget());
                 test->SetTimeScale(0.3);
                 ClickAt(test->findChild<QPushButton*>("StartSelfTest"));
               });
  const auto label = [&] { return test->findChild<QLabel*>("Label1")->text(); };
  QElapsedTimer sinceGreeting;
  DoWhen greet([&] { return test && drive.Commands().contains("FL") && label() == kMoving; },
               [&] {
                 drive.Restart(9, 20);
                 greeted = true;
                 sinceGreeting.start();
               });
  // What the window says once the greeting has been taken, or (line noise
  // changes nothing) while the run is still under way a while later; then
  // Stop where the run goes on, and Quit.
  const auto button = [&](const char* name) { return test->findChild<QPushButton*>(name); };
  bool seen = false;
  DoWhen look(
      [&] {
        return greeted && test &&
               (label() == SelfTestRestartedText() || sinceGreeting.elapsed() > (c.restart ? 10000 : 800));
      },
      [&] {
        afterGreeting = label();
        seen = true;
        if (button("StopSelfTest")->isEnabled()) ClickAt(button("StopSelfTest"));
      });
  DoWhen quit([&] { return seen && button("QuitSelfTest")->isEnabled(); },
              [&] { ClickAt(button("QuitSelfTest")); });
  // A run that never gets there fails rather than waits for good.
  QElapsedTimer limit;
  limit.start();
  DoWhen bail([&] { return test && limit.elapsed() > 30000; }, [&] { test->close(); });
  ClickDriveMenu(ui.MenuSelfTest);  // returns when the self test has gone
  ASSERT_TRUE(start.done);
  ASSERT_TRUE(greeted) << drive.Commands().join(' ').toStdString();
  ASSERT_FALSE(bail.done);
  ASSERT_TRUE(quit.done);
  EXPECT_EQ(afterGreeting, c.restart ? SelfTestRestartedText() : kMoving);
  // The restart's answer "00" goes to the drive that restarted, and only then.
  // The program's last writes reach the drive a pass of the loop or more after
  // the window went: judged once they are there.
  if (c.restart) WaitUntil([&] { return drive.Commands().contains("00"); }, 3000);
  EXPECT_TRUE(drive.WritesSettled()) << "the program kept writing to the drive";
  EXPECT_EQ(drive.Commands().contains("00"), c.restart) << drive.Commands().join(' ').toStdString();
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
}

const GreetingCase kCases[] = {
    {"OnAnotherPortTheSelectedModelsGreetingRestarts", true, true},
    {"OnTheIdentifiedDrivesPortAnotherFirmwareIsNoise", false, false},
};

INSTANTIATE_TEST_SUITE_P(Ports, OwnGreeting, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq::test
