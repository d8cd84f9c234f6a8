// The serial link on the main window, against the simulated drive.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>

#include "app/SerialLinkWiring.h"
#include "catalogue/ModelSelection.h"
#include "app_fixture.h"
#include "common/Wait.h"
#include "sim/SimDrive.h"

using namespace zq;
using namespace zq::test;

namespace {

// Each test runs the program over a real pseudo-terminal whose far end is a simulated drive.
// StartWith writes the startup settings, builds the program, gives its link a port list and short
// timings, and only then starts it. A test then acts from one side, through the window's widgets
// or a message from the drive, and checks the other: labels, lists, prompts or the bytes the drive
// received. Because the link works while events run, results from the drive's side are awaited
// with WaitUntil, and logs are cleared first so that start traffic does not count.
struct Ports : PortProvider {
  QStringList names;
  QStringList PortNames() const override { return names; }
  bool Exists(const QString& n) const override { return QFileInfo::exists(PortDevicePath(n)); }
  std::unique_ptr<PortIo> Create() const override { return std::make_unique<QtPortIo>(); }
};

class SerialLinkOnMainForm : public AppTest {
 protected:
  // Starts the program with the simulated drive as its only port (or none).
  AppRun& StartWith(bool withPort) {
    {
      // The block ends this store before the program is given the same file.
      SettingsStore s(SettingsFile());
      s.Save(QStringLiteral("Startup"), QStringLiteral("DI Zavodizuzaze Dialog"), QStringLiteral("NoShow"));
      s.Save(QStringLiteral("Startup"), QStringLiteral("optSerial"), QStringLiteral("True"));
      if (withPort) s.Save(QStringLiteral("Startup"), QStringLiteral("commPort"), drive.PortName());
    }
    run = std::make_unique<AppRun>(SettingsFile());
    wiring = SerialLinkOf(run->form());
    // A gtest ASSERT returns without a value, which a function returning a reference cannot do, so
    // a missing link ends the test by an exception.
    if (!wiring) throw std::runtime_error("the serial link is not installed in the main window");
    auto ports = std::make_unique<Ports>();
    if (withPort) ports->names = {drive.PortName()};
    wiring->SetPortProvider(std::move(ports));
    // Only the reply wait stays long, at 400 ms; the pauses named here drop to 10 ms. They are set
    // before Start so that the first opening already uses them.
    LinkTimings t;
    t.replyMs = 400;
    t.modeSwitchMs = t.reconnectPauseMs = t.reconnectSettleMs = t.uploadReconnectPauseMs = 10;
    t.powerUpAnswerMs = t.powerUpIdentifyMs = 10;
    wiring->link().SetTimings(t);
    run->app->Start();
    DelayMs(30);
    return *run;
  }
  void SetUp() override { ASSERT_TRUE(drive.Start()) << "no pseudo-terminal"; }

  sim::SimDrive drive;
  // Not owned: StartWith takes it anew from each run's form, so it must not be used once that run
  // is reset.
  SerialLinkWiring* wiring = nullptr;
};

TEST_F(SerialLinkOnMainForm, StartOpensThePortAndShowsIt) {
  AppRun& r = StartWith(true);
  ASSERT_NE(wiring, nullptr);
  EXPECT_FALSE(wiring->link().NoCommPort());
  // Two entries: "NONE" and the drive's port.
  EXPECT_EQ(r.ui().CommList->count(), 2);
  EXPECT_EQ(r.ui().CommList->itemText(0), "NONE");
  EXPECT_EQ(r.ui().CommList->currentText(), drive.PortName());
  EXPECT_TRUE(r.ui().Reconnect->isEnabled());
  EXPECT_TRUE(r.ui().optSerial->isChecked());
  EXPECT_TRUE(r.form().windowTitle().startsWith(drive.PortName() + " "));
  EXPECT_TRUE(drive.Received().startsWith("0"));
}

TEST_F(SerialLinkOnMainForm, NoPortChoosesEthernet) {
  AppRun& r = StartWith(false);
  EXPECT_TRUE(wiring->link().NoCommPort());
  EXPECT_EQ(r.ui().CommList->count(), 1);
  EXPECT_FALSE(r.ui().Reconnect->isEnabled());
}

TEST_F(SerialLinkOnMainForm, ChoosingNoneClosesThePort) {
  AppRun& r = StartWith(true);
  r.ui().CommList->setCurrentIndex(0);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
  // itself.
  emit r.ui().CommList->activated(0);
  EXPECT_TRUE(wiring->link().NoCommPort());
  EXPECT_FALSE(r.ui().Reconnect->isEnabled());
  EXPECT_TRUE(r.form().windowTitle().startsWith("NONE "));
}

TEST_F(SerialLinkOnMainForm, ReconnectButtonToASilentDrive) {
  AppRun& r = StartWith(true);
  // Silenced only after the start, so the port is open and just the reconnect fails.
  drive.failure = sim::Failure::Silent;
  prompt.Clear();
  r.ui().Reconnect->click();
  ASSERT_EQ(prompt.Texts().size(), 1);
  EXPECT_TRUE(prompt.Texts()[0].startsWith("Failed to reconnect."));
}

TEST_F(SerialLinkOnMainForm, PowerUpMessageShowsTheFirmwareAndOffersUpload) {
  AppRun& r = StartWith(true);
  prompt.Clear();
  prompt.Push(PromptAnswer::Cancel);
  drive.id.firmwareCode = 7;
  drive.id.revision = 'A';
  drive.SendMessage(255, 7, 20);
  // Firmware code 7 and revision A read as "1.07A", the code padded to two digits.
  ASSERT_TRUE(WaitUntil([&] { return r.ui().DriveVersion->text() == "1.07A"; }, 2000))
      << r.ui().DriveVersion->text().toStdString();
  EXPECT_EQ(wiring->link().HelloCount, 1);
  EXPECT_TRUE(prompt.Texts().contains(" Drive connected.Do you want to upload data from drive?"));
}

// Line noise that starts like a greeting, its model byte naming no drive any
// list knows: nothing answers it, the firmware label stays, nothing is
// offered. A greeting of a listed model behind it is taken as ever.
TEST_F(SerialLinkOnMainForm, NoiseWithTheGreetingsHeaderIsNoGreeting) {
  AppRun& r = StartWith(true);
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Cancel;
  const QString label = r.ui().DriveVersion->text();
  const QString model = r.ui().ModelList->currentText();
  // Lets the start's traffic end before the log is cleared; a late byte would look like an answer
  // to the noise.
  DelayMs(100);
  drive.ClearLog();
  for (uint8_t unlisted : {5, 99, 200}) drive.SendMessage(255, 9, unlisted);
  // Longer than the 400 ms reply wait, so a delayed reaction would still be seen.
  DelayMs(600);
  EXPECT_TRUE(drive.Received().isEmpty()) << drive.Received().toStdString();
  EXPECT_EQ(r.ui().DriveVersion->text(), label);
  EXPECT_EQ(r.ui().ModelList->currentText(), model);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(wiring->link().HelloCount, 0);

  // The drive's own greeting still is one.
  drive.id.firmwareCode = 7;
  drive.id.revision = 'A';
  drive.SendMessage(255, 7, 20);
  ASSERT_TRUE(WaitUntil([&] { return r.ui().DriveVersion->text() == "1.07A"; }, 2000))
      << r.ui().DriveVersion->text().toStdString();
  EXPECT_TRUE(drive.Commands().contains("QT")) << drive.Commands().join(' ').toStdString();
  // The prompts were last cleared before the noise, so this exact list also shows that the noise
  // added none.
  EXPECT_EQ(prompt.Texts(), QStringList{" Drive connected.Do you want to upload data from drive?"});
}

TEST_F(SerialLinkOnMainForm, ConfirmationCodeComesFromTheSettings) {
  {
    // Written before StartWith, because the program reads its settings from this file.
    SettingsStore s(SettingsFile());
    s.Save(QStringLiteral("Drive"), QStringLiteral("ConfirmCode"), QStringLiteral("0815"));
  }
  StartWith(true);
  drive.id.confirmCode = "0815";
  drive.ClearLog();
  wiring->link().SendFactoryReset();
  // Five bytes: the letter i and the four digits of the code.
  ASSERT_TRUE(WaitUntil([&] { return drive.Received().size() >= 5; }, 1000));
  EXPECT_EQ(drive.Received(), QByteArray("i0815"));
  EXPECT_EQ(drive.FactoryResets(), 1);
}

TEST_F(SerialLinkOnMainForm, PowerUpSelectsTheConnectedModelAndAsksBeforeAReset) {
  AppRun& r = StartWith(true);
  ASSERT_GE(r.ui().ModelList->findData(21), 0) << "the shipped catalogue lists model 21";
  // Changed records: the program's own selection asks first; Cancel keeps
  // them, and the model selected with them.
  const QString shown = r.ui().ModelList->currentText();
  // Were model 21 already selected, the greeting would change nothing and there would be no
  // question to test.
  ASSERT_NE(r.ui().ModelList->currentData().toInt(), 21);
  r.state().doc.DataChanged = true;
  r.state().doc.Configs[3].ConfigName = "mine";
  prompt.Clear();
  prompt.Push(PromptAnswer::Cancel);  // the reset question
  prompt.Push(PromptAnswer::Cancel);  // the upload offer
  // The greeting's model byte and the drive's own identification must name the same model.
  drive.id.model = 21;
  drive.SendMessage(255, 7, 21);
  // IdentifiedModel becomes 21 even though the selection is refused, so it marks the end of the
  // identification, not a change of model.
  ASSERT_TRUE(WaitUntil([&] { return wiring->link().IdentifiedModel == 21; }, 2000));
  EXPECT_EQ(r.ui().ModelList->currentText(), shown);
  EXPECT_NE(r.state().sel.ModelNumber, 21);
  ASSERT_FALSE(prompt.Texts().isEmpty());
  EXPECT_EQ(prompt.Texts()[0], ModelSelection::ResetQuestion());
  EXPECT_EQ(r.state().doc.Configs[3].ConfigName, "mine");

  // OK: the connected model, its defaults.
  prompt.Clear();
  prompt.Push(PromptAnswer::Ok);
  prompt.Push(PromptAnswer::Cancel);  // the upload offer, if it comes
  // Still 21 from the first greeting; without this the next wait would end at once.
  wiring->link().IdentifiedModel = 0;
  drive.SendMessage(255, 7, 21);
  ASSERT_TRUE(WaitUntil([&] { return wiring->link().IdentifiedModel == 21; }, 2000));
  EXPECT_EQ(r.ui().ModelList->currentData().toInt(), 21);
  EXPECT_EQ(r.state().sel.ModelNumber, 21);
  EXPECT_NE(r.state().doc.Configs[3].ConfigName, "mine");
}

TEST_F(SerialLinkOnMainForm, ClosingSendsStopToACanOpenDriveOnly) {
  const struct { int model; QByteArray wire; } table[] = {{41, "b"}, {20, ""}};
  for (const auto& c : table) {
    AppRun& r = StartWith(true);
    const int index = r.ui().ModelList->findData(c.model);
    ASSERT_GE(index, 0) << c.model;
    MainForm::SelectEntry(r.ui().ModelList, index, r.form().hooks.modelListClick);
    // Leaves nothing unsaved for the exit to ask about.
    r.state().doc.DataChanged = false;
    drive.ClearLog();
    r.form().MenuExit_Click();
    // For model 20 the expected text is empty, so this wait ends at once and the 40 ms after it
    // are the real check.
    WaitUntil([&] { return drive.Received().size() >= c.wire.size(); }, 2000);
    DelayMs(40);  // and nothing more
    EXPECT_EQ(drive.Received(), c.wire) << c.model;
    // StartWith builds the new program before its assignment would destroy the old one, so the old
    // one is ended here, before the next starts on the same port.
    run.reset();
  }
}

}  // namespace
