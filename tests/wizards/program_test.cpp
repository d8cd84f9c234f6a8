// The two windows in the program: the motor windows' "Wizard..." buttons open
// the smoothing wizard modal, whose results land in the right window's
// sliders and, through its OK, in the record; the Self Test menu command
// opens the self test modal. A restart of the drive while either runs ends
// the run, reached through the windows as the user opens them.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/MainFormModels.h"
#include "app/drive_rig.h"
#include "common/Conversation.h"
#include "link/UdpFrame.h"
#include "dialogs/motor/EditMotor.h"
#include "dialogs/motor/KOBMotorDialog.h"
#include "dialogs/motor/MotorAdvanceDialogKBO23.h"
#include "dialogs/motor/MotorDialog.h"
#include "dialogs/motor/MotorWindows.h"
#include "dialogs/motor/WizardWiring.h"
#include "monitor/MonitorWiring.h"
#include "ui_MainForm.h"
#include "support/user_input.h"
#include "wizard_rig.h"

using namespace zq;
using namespace zq::test;

namespace {

// The wizards on the monitors' session link, as the program installs them.
void InstallWizardsOnMonitorLink(Application& app) {
  InstallMonitors(app);
  InstallWizards(app, MonitorWiringOf(app.mainForm())->link());
}
const bool installed = (RegisterExtensionInstaller(&InstallWizardsOnMonitorLink), true);

template <class T>
T* Modal() {
  return qobject_cast<T*>(QApplication::activeModalWidget());
}

class WizardsInProgram : public DriveRig {
 protected:
  AppRun& Begin(const char* model) {
    AppRun& r = StartEthernet();
    EXPECT_TRUE(installed);
    udpDrive.persona.enabled = true;
    udpDrive.persona.harmonicGain = 1500;
    udpDrive.persona.harmonicPhase = -20;
    udpDrive.eipText.clear();
    const int index = r.ui().eModelList->findText(QString::fromLatin1(model));
    EXPECT_GE(index, 0) << model;
    ModelsOf(r.form())->selection().SelectEntry(ModelListId::Ethernet, index, SelectionTrigger::User);
    windows = MotorWindowsOf(r.form());
    EXPECT_NE(windows, nullptr);
    udpDrive.ClearLog();
    prompt.Clear();
    return r;
  }
  DriveConfig& Record() { return run->state().doc.Configs.at(static_cast<size_t>(run->state().doc.CurrentConfigIndex)); }

  // Clicks `wizardButton` and runs the wizard through all steps with the
  // user's keys: the gain one large step down, the phase one small step up.
  void RunWizard(QPushButton* wizardButton) {
    ASSERT_TRUE(wizardButton->isEnabled());
    auto* h = qobject_cast<Harmonizer*>(FormRegistry::instance().Form(QStringLiteral("Harmonizer")));
    ASSERT_NE(h, nullptr);
    h->SetTimeScale(0.2);
    bool modal = false;
    DoWhen start([&] { return Modal<Harmonizer>() == h && h->Ready(); },
                 [&] {
                   modal = h->isModal();
                   ClickAt(h->ui().Start);
                 });
    DoWhen speed([&] { return h->SpeedStage && h->ui().NextDone->isEnabled(); }, [&] { ClickAt(h->ui().NextDone); });
    DoWhen gain([&] { return h->GainStage; },
                [&] {
                  Key(h->ui().ParamSlider, Qt::Key_PageDown);
                  ClickAt(h->ui().NextDone);
                });
    DoWhen phase([&] { return h->PhaseStage; },
                 [&] {
                   Key(h->ui().ParamSlider, Qt::Key_Right);
                   ClickAt(h->ui().NextDone);
                 });
    ClickAt(wizardButton);  // returns when the wizard has gone
    EXPECT_TRUE(modal);
    EXPECT_TRUE(phase.done);
    EXPECT_FALSE(h->isVisible());
    DelayMs(100);
    const QList<QByteArray> c = udpDrive.textLines;
    ASSERT_GE(c.size(), 2);
    EXPECT_EQ(c.mid(c.size() - 2), (QList<QByteArray>{"SJ", "CM21"}));
    EXPECT_TRUE(c.contains("HG1400"));
    EXPECT_TRUE(c.contains("HP-19"));
    EXPECT_EQ(prompt.Texts(),
              QStringList{"Don't forget to download the new settings to the drive to make them permanent."});
  }

  MotorWindows* windows = nullptr;
};

TEST_F(WizardsInProgram, TheCustomMotorEditorGetsTheResultsAndTheMotorWindowsOkStoresThem) {
  AppRun& r = Begin("ZQ7-80-ZE");
  Record().UseCustomMotor = true;
  ClickAt(r.ui().Motor);
  MotorDialog* d = windows->motorDialog();
  ASSERT_TRUE(d->isVisible());
  ClickAt(d->ui.DefineNewMotor);
  EditMotor* e = windows->editMotor();
  ASSERT_TRUE(e->isVisible());
  const QString current = d->ui.txtDriveCurrent->text();
  RunWizard(e->ui.Wizard);
  EXPECT_TRUE(udpDrive.textLines.contains("CC" + current.toLatin1()));
  EXPECT_EQ(e->ui.SliderGain->value(), 1400);
  EXPECT_EQ(e->ui.SliderPhase->value(), -19);
  EXPECT_EQ(e->ui.Gain->text(), "1400");
  EXPECT_EQ(e->ui.Phase->text(), "-19");
  const CustomMotorParams before = Record().Custom;
  ClickAt(e->ui.OK);
  EXPECT_EQ(d->ui.OtherHarmonicGain->text(), "1400");
  EXPECT_EQ(d->ui.OtherHarmonicPhase->text(), "-19");
  EXPECT_EQ(Record().Custom.HarmonicGain, before.HarmonicGain);  // stored by the motor window's OK
  ClickAt(d->ui.OK);
  EXPECT_EQ(Record().Custom.HarmonicGain, 1400);
  EXPECT_EQ(Record().Custom.Harmonicphase, -19);
}

TEST_F(WizardsInProgram, AnIntegratedDrivesSmoothingDialogGetsTheResultsAndTheMotorWindowsOkStoresThem) {
  AppRun& r = Begin("KOB2311");
  ClickAt(r.ui().Motor);
  KOBMotorDialog* k = windows->kobMotorDialog();
  ASSERT_TRUE(k->isVisible());
  ClickAt(k->ui.Advance);
  MotorAdvanceDialogKBO23* s = windows->smoothingDialog();
  ASSERT_TRUE(s->isVisible());
  RunWizard(s->ui.MoreOrLess);
  EXPECT_TRUE(udpDrive.textLines.contains("CC" + k->ui.txtDriveCurrent->text().toLatin1()));
  EXPECT_EQ(s->ui.Gain->text(), "1400");
  EXPECT_EQ(s->ui.Phase->text(), "-19");
  // The custom motor editor was not touched.
  EXPECT_EQ(FormRegistry::instance().Loaded(QStringLiteral("EditMotor")), nullptr);
  const MotorParams before = Record().Motor;
  ClickAt(s->ui.OK);
  EXPECT_EQ(k->ui.lblSmoothingGain->text(), "1400");
  EXPECT_EQ(k->ui.lblSmoothingPhase->text(), "-19");
  EXPECT_EQ(Record().Motor.HarmonicGain, before.HarmonicGain);  // stored by the motor window's OK
  ClickAt(k->ui.OK);
  EXPECT_EQ(Record().Motor.HarmonicGain, 1400);
  EXPECT_EQ(Record().Motor.Harmonicphase, -19);
}

TEST_F(WizardsInProgram, TheCurrentTheWizardSendsIsTheMotorWindowsCheckedValue) {
  AppRun& r = Begin("ZQ7-80-ZE");
  ClickAt(r.ui().Motor);
  MotorDialog* d = windows->motorDialog();
  ASSERT_TRUE(d->isVisible());
  // Typed, and not yet left: the window's own check runs before the text is taken.
  QLineEdit* box = d->ui.txtDriveCurrent;
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("99"));
  ASSERT_EQ(box->text(), "99");
  const QString current = windows->RunningCurrentText();
  EXPECT_NE(current, "99");
  EXPECT_EQ(current, box->text());
  EXPECT_GT(current.toDouble(), 0.0);
  EXPECT_LE(current.toDouble(), 10.0);
  EXPECT_EQ(d->ui.SliderMaxCurrent->value(), qRound(current.toDouble() * 100));
}

class SelfTestFromMenu : public DriveRig, public ::testing::WithParamInterface<LinkKind> {
 protected:
  // The drive enabled and in the self test's control mode, both logs empty.
  sim::TextPersona& DriveReady(bool serial) {
    sim::TextPersona& persona = serial ? serialDrive.persona : udpDrive.persona;
    persona.enabled = true;
    persona.controlMode = 7;
    udpDrive.eipText.clear();
    serialDrive.ClearLog();
    udpDrive.ClearLog();
    return persona;
  }
};

INSTANTIATE_TEST_SUITE_P(Links, SelfTestFromMenu, ::testing::Values(LinkKind::Serial, LinkKind::Udp),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST_P(SelfTestFromMenu, OpensModalMovesAndTheCloseBoxStopsTheMotorFirst) {
  const bool serial = GetParam() == LinkKind::Serial;
  AppRun& r = serial ? StartSerial() : StartEthernet();
  EXPECT_TRUE(installed);
  sim::TextPersona& persona = DriveReady(serial);
  auto commands = [&] { return serial ? serialDrive.Commands() : udpDrive.textLines; };
  QPointer<SelfTest> seen;
  DoWhen open([&] { return Modal<SelfTest>() != nullptr; },
              [&] {
                seen = Modal<SelfTest>();
                ClickAt(seen->ui().StartSelfTest);
              });
  // While the motor moves, the main window's Download, Upload and Reconnect,
  // clicked where the user clicks them, start nothing.
  qsizetype atClicks = -1;
  QByteArray binaryAtClicks;
  DoWhen moving([&] { return commands().contains("FL"); },
                [&] {
                  atClicks = commands().size();
                  binaryAtClicks = udpDrive.BinaryLetters();
                  for (QPushButton* b : {r.ui().Download, r.ui().Upload, r.ui().Reconnect}) {
                    ClickThroughWindow(b);
                    DelayMs(50);
                  }
                  seen->close();
                });
  QAction* item = r.ui().MenuSelfTest;
  ASSERT_TRUE(item->isEnabled() || FormRegistry::instance().IsDeclared(QStringLiteral("SelfTest")));
  item->setEnabled(true);
  item->trigger();  // returns when the self test has closed
  EXPECT_TRUE(moving.done);
  DelayMs(150);
  const QList<QByteArray> c = commands();
  const qsizetype sk = c.lastIndexOf("SK");
  ASSERT_GE(sk, 0);
  EXPECT_EQ(c.mid(sk), serial ? (QList<QByteArray>{"SK", "CM7", "QT"}) : (QList<QByteArray>{"SK", "CM7"}));
  EXPECT_EQ(persona.controlMode, 7);
  EXPECT_TRUE(seen.isNull() || !seen->isVisible());
  // A transfer starts with "S", an upload asks "u", an identification "C";
  // Reconnect leaves text mode with "HM".
  const QList<QByteArray> after = c.mid(atClicks);
  for (const char* other : {"S", "u", "C", "HM"})
    EXPECT_FALSE(after.contains(other)) << other << " in " << QByteArrayList(after).join(' ').toStdString();
  EXPECT_EQ(udpDrive.BinaryLetters(), binaryAtClicks);
  EXPECT_TRUE(udpDrive.ReceivedWith(UdpOpDownloadImage).isEmpty());
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
}

// ---------------------------------------------------------------- the drive restarts

namespace restart_in_program {

const QString kSelfTestRestarted =
    QStringLiteral("The drive restarted, so the test stopped.  Press Start to run it again.");
const QString kWizardRestarted = QStringLiteral(
    "The drive restarted, so the wizard stopped and keeps none of the values found so far.  Be sure that the "
    "motor shaft is free to turn continuously, then press START to begin again.");

// What followed the drive's power-up answer "00" in `c`.
QList<QByteArray> AfterAnswer(const QList<QByteArray>& c) {
  const qsizetype at = c.lastIndexOf("00");
  return at < 0 ? QList<QByteArray>{"(no answer)"} : c.mid(at + 1);
}

}  // namespace restart_in_program

// Drive > Self Test > Start, and the drive restarts while the motor moves (a
// KOB1101): the run ends with the stop command and the mode back, no move
// follows, and the window says so and offers Start again.
TEST_P(SelfTestFromMenu, ADriveRestartEndsTheRunAndTheWindowOffersStartAgain) {
  using namespace restart_in_program;
  const bool serial = GetParam() == LinkKind::Serial;
  AppRun& r = serial ? StartSerial() : StartEthernet();
  EXPECT_TRUE(installed);
  // The drive connected is a KOB1101: the restart is its own greeting.
  serialDrive.id.model = 170;
  udpDrive.modelNumber = 170;
  SelectModel("KOB1101");
  sim::TextPersona& persona = DriveReady(serial);
  auto commands = [&] { return serial ? serialDrive.Commands() : udpDrive.textLines; };
  const double scale = 0.2;
  QPointer<SelfTest> seen;
  DoWhen open([&] { return Modal<SelfTest>() != nullptr; },
              [&] {
                seen = Modal<SelfTest>();
                seen->SetTimeScale(scale);
                ClickAt(seen->ui().StartSelfTest);
              });
  QElapsedTimer sinceRestart;
  DoWhen moving([&] { return commands().count("FL") >= 2; },
                [&] {
                  sinceRestart.start();
                  if (serial) serialDrive.Restart(7, 170);
                  else udpDrive.Restart(7, 170);
                });
  // Once Start is offered again: what the window says, and that no move
  // comes in the time of two; then Quit.
  QString said;
  bool stopOffered = true;
  QList<QByteArray> afterShown;
  DoWhen shown([&] { return moving.done && seen && seen->ui().StartSelfTest->isEnabled(); },
               [&] {
                 said = seen->ui().Label1->text();
                 stopOffered = seen->ui().StopSelfTest->isEnabled();
                 const qsizetype at = commands().size();
                 DelayMs(static_cast<int>(2 * 2250 * scale) + 300);
                 afterShown = commands().mid(at);
                 ClickAt(seen->ui().QuitSelfTest);
               });
  // A run the restart did not end is closed, so the test ends either way.
  DoWhen stuck([&] { return moving.done && !shown.done && sinceRestart.elapsed() > 8000; },
               [&] { seen->close(); });
  ClickDriveMenu(r.ui().MenuSelfTest);  // returns when the self test has closed
  ASSERT_TRUE(shown.done);
  DelayMs(150);
  EXPECT_EQ(said, kSelfTestRestarted);
  EXPECT_FALSE(stopOffered);
  for (const QByteArray& cmd : afterShown) EXPECT_FALSE(IsMotion(cmd)) << cmd.toStdString();
  const QList<QByteArray> c = commands();
  if (serial) {
    EXPECT_EQ(AfterAnswer(c), (QList<QByteArray>{"SK", "CM7", "QT"}));
  } else {
    const qsizetype sk = c.lastIndexOf("SK");
    ASSERT_GE(sk, 0);
    EXPECT_EQ(c.mid(sk), (QList<QByteArray>{"SK", "CM7"}));
  }
  EXPECT_EQ(persona.controlMode, 7);
  EXPECT_FALSE(persona.jogging);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
}

// The motor window's smoothing wizard jogs a KOB2311 and the user has moved
// the gain when the drive restarts: the window says so and offers Start; the
// user's Next and Done where they stand do nothing. Cancelled, the wizard hands
// nothing over; started again, it starts from what the restarted drive says.
// Either way the smoothing window's and the motor window's OK store no value
// found before the restart.
enum class AfterRestart { Cancel, StartAgain };

class WizardRestartInProgram : public DriveRig,
                               public ::testing::WithParamInterface<std::tuple<LinkKind, AfterRestart>> {};

INSTANTIATE_TEST_SUITE_P(Table, WizardRestartInProgram,
                         ::testing::Combine(::testing::Values(LinkKind::Serial, LinkKind::Udp),
                                            ::testing::Values(AfterRestart::Cancel, AfterRestart::StartAgain)),
                         [](const auto& info) {
                           return std::string(Name(std::get<0>(info.param))) +
                                  (std::get<1>(info.param) == AfterRestart::Cancel ? "_Cancel" : "_StartAgain");
                         });

TEST_P(WizardRestartInProgram, NoValueFoundBeforeTheRestartReachesTheRecord) {
  using namespace restart_in_program;
  const auto& [kind, afterParam] = GetParam();
  const AfterRestart after = afterParam;  // a lambda below captures it
  const bool serial = kind == LinkKind::Serial;
  AppRun& r = serial ? StartSerial() : StartEthernet();
  EXPECT_TRUE(installed);
  // The drive connected is a KOB2311: the restart is its own greeting.
  serialDrive.id.model = 49;
  udpDrive.modelNumber = 49;
  SelectModel("KOB2311");
  sim::TextPersona& persona = serial ? serialDrive.persona : udpDrive.persona;
  persona.enabled = true;
  persona.harmonicGain = 1500;
  persona.harmonicPhase = -20;
  persona.controlMode = 21;
  udpDrive.eipText.clear();
  auto commands = [&] { return serial ? serialDrive.Commands() : udpDrive.textLines; };
  AppState& state = run->state();
  DriveConfig& rec = state.doc.Configs.at(static_cast<size_t>(state.doc.CurrentConfigIndex));
  const MotorParams before = rec.Motor;
  MotorWindows* windows = MotorWindowsOf(r.form());
  ASSERT_NE(windows, nullptr);
  ClickAt(r.ui().Motor);
  KOBMotorDialog* k = windows->kobMotorDialog();
  ASSERT_TRUE(k->isVisible());
  ClickAt(k->ui.Advance);
  MotorAdvanceDialogKBO23* s = windows->smoothingDialog();
  ASSERT_TRUE(s->isVisible());
  const QString gainShown = s->ui.Gain->text(), phaseShown = s->ui.Phase->text();
  auto* h = qobject_cast<Harmonizer*>(FormRegistry::instance().Form(QStringLiteral("Harmonizer")));
  ASSERT_NE(h, nullptr);
  h->SetTimeScale(0.2);
  serialDrive.ClearLog();
  udpDrive.ClearLog();
  prompt.Clear();

  DoWhen start([&] { return Modal<Harmonizer>() == h && h->Ready(); }, [&] { ClickAt(h->ui().Start); });
  DoWhen speed([&] { return h->SpeedStage && h->ui().NextDone->isEnabled(); }, [&] { ClickAt(h->ui().NextDone); });
  DoWhen gain([&] { return h->GainStage; }, [&] { Key(h->ui().ParamSlider, Qt::Key_PageDown); });
  // Once the drive has the new gain, it restarts with its stored values.
  QElapsedTimer sinceRestart;
  DoWhen restart([&] { return gain.done && commands().contains("HG1400"); },
                 [&] {
                   sinceRestart.start();
                   persona.harmonicGain = 1500;
                   persona.harmonicPhase = -20;
                   if (serial) serialDrive.Restart(7, 49);
                   else udpDrive.Restart(7, 49);
                 });
  QString said;
  bool startOffered = false, nextOffered = true;
  DoWhen shown([&] { return restart.done && (h->Ready() || sinceRestart.elapsed() > 8000); },
               [&] {
                 said = h->ui().Instructions->text();
                 startOffered = h->ui().Start->isEnabled();
                 nextOffered = h->ui().NextDone->isEnabled();
                 // Next and Done, where the user last saw them.
                 ClickAt(h->ui().NextDone);
                 ClickAt(h->ui().NextDone);
                 ClickAt(after == AfterRestart::Cancel ? h->ui().Cancel : h->ui().Start);
               });
  // Started again: the steps with the values the wizard offers, untouched.
  int gainOffered = -1, phaseOffered = -1;
  DoWhen speedAgain([&] { return shown.done && h->SpeedStage && h->ui().NextDone->isEnabled(); },
                    [&] { ClickAt(h->ui().NextDone); });
  DoWhen gainAgain([&] { return speedAgain.done && h->GainStage; },
                   [&] {
                     gainOffered = h->ui().ParamSlider->value();
                     ClickAt(h->ui().NextDone);
                   });
  DoWhen phaseAgain([&] { return gainAgain.done && h->PhaseStage; },
                    [&] {
                      phaseOffered = h->ui().ParamSlider->value();
                      ClickAt(h->ui().NextDone);
                    });
  ClickAt(s->ui.MoreOrLess);  // returns when the wizard has gone
  ASSERT_TRUE(shown.done);
  DelayMs(150);
  EXPECT_EQ(said, kWizardRestarted);
  EXPECT_TRUE(startOffered);
  EXPECT_FALSE(nextOffered);

  // The restart stopped the jog and put the mode back; no value of the run went on.
  const QList<QByteArray> c = commands();
  const QList<QByteArray> tail = AfterAnswer(c);
  const QList<QByteArray> quit = serial ? QList<QByteArray>{"QT"} : QList<QByteArray>{};
  EXPECT_FALSE(persona.jogging);
  EXPECT_EQ(persona.controlMode, 21);
  if (after == AfterRestart::Cancel) {
    EXPECT_EQ(tail, (QList<QByteArray>{"SJ", "CM21", "SJ"} + quit));
    EXPECT_EQ(s->ui.Gain->text(), gainShown);
    EXPECT_EQ(s->ui.Phase->text(), phaseShown);
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  } else {
    EXPECT_EQ(tail.mid(0, 3), (QList<QByteArray>{"SJ", "CM21", serial ? "HR" : "HG"}));
    EXPECT_EQ(tail.mid(tail.size() - 2 - quit.size()), (QList<QByteArray>{"SJ", "CM21"} + quit));
    EXPECT_EQ(gainOffered, 1500);
    EXPECT_EQ(phaseOffered, -20);
    EXPECT_EQ(s->ui.Gain->text(), "1500");
    EXPECT_EQ(s->ui.Phase->text(), "-20");
    EXPECT_EQ(prompt.Texts(),
              QStringList{"Don't forget to download the new settings to the drive to make them permanent."});
  }
  ClickAt(s->ui.OK);
  ClickAt(k->ui.OK);
  EXPECT_FALSE(k->isVisible());
  const DriveConfig& stored = state.doc.Configs.at(static_cast<size_t>(state.doc.CurrentConfigIndex));
  EXPECT_NE(stored.Motor.HarmonicGain, 1400);
  EXPECT_EQ(stored.Motor.HarmonicGain, after == AfterRestart::Cancel ? before.HarmonicGain : 1500);
  EXPECT_EQ(stored.Motor.Harmonicphase, after == AfterRestart::Cancel ? before.Harmonicphase : -20);
}

// Drive > Self Test > Start, and the drive's answer to the mode question
// holds a byte 255 with two digits behind it (each digit a listed model
// number): line noise, not the connected drive's greeting. The run goes on
// with the line's own text, and nothing answers a restart; then the drive
// really restarts (its own greeting), and that ends the run.
struct StrayInMode {
  const char* name;
  QByteArray answer;
  const char* savedMode;  // the line's text without the 255
  // The drive connected, on each link: its name and model number.
  const char* serialModel;
  int serialNumber;
  const char* ethernetModel;
  int ethernetNumber;
  bool addressEntered = false;
};

const StrayInMode kStrayInMode[] = {
    {"BeforeTheDigits", QByteArray("CM=\xFF" "17\r", 6), "17", "ZQ2-24-Z", 23, "ZQ7-80-ZE", 18},
    {"InsideTheDigits", QByteArray("CM=1\xFF" "07\r", 7), "10", "ZQ2-24-Z", 23, "ZQ7-80-ZE", 18},
    // A drive whose model number is a digit ('1'), identified (over Ethernet
    // when its address was entered): the digit before it is no firmware code
    // of the drive's.
    {"TheDrivesOwnModelDigit", QByteArray("CM=\xFF" "21\r", 6), "21", "KOB2311", 49, "KOB2311", 49, true},
};

class StrayByteInModeAnswer : public DriveRig,
                              public ::testing::WithParamInterface<std::tuple<LinkKind, StrayInMode>> {};

INSTANTIATE_TEST_SUITE_P(Table, StrayByteInModeAnswer,
                         ::testing::Combine(::testing::Values(LinkKind::Serial, LinkKind::Udp),
                                            ::testing::ValuesIn(kStrayInMode)),
                         [](const auto& info) {
                           return std::string(Name(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
                         });

TEST_P(StrayByteInModeAnswer, IsNoRestartWhileTheDrivesOwnGreetingIsOne) {
  using namespace restart_in_program;
  const auto [kind, c] = GetParam();
  const bool serial = kind == LinkKind::Serial;
  // The drive's address is a new one for the box.
  if (c.addressEntered && !serial) startAddress = QString::fromLatin1(kNoDriveAddress);
  AppRun& r = serial ? StartSerial() : StartEthernet();
  EXPECT_TRUE(installed);
  // The drive connected is the model picked, firmware code 7.
  const int number = serial ? c.serialNumber : c.ethernetNumber;
  serialDrive.id.model = number;
  udpDrive.modelNumber = static_cast<uint8_t>(number);
  udpDrive.eipText.clear();
  SelectModel(serial ? c.serialModel : c.ethernetModel);
  sim::TextPersona& persona = serial ? serialDrive.persona : udpDrive.persona;
  persona.enabled = true;
  persona.controlMode = 7;
  if (c.addressEntered && !serial) {
    // The drive's address typed and the box left with Tab: the drive at the
    // address is identified.
    QWidget* box = r.ui().txtIPComboBox;
    ActivateWindowOf(&r.form());
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("127.0.0.1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(WaitUntil([&] { return udpDrive.BinaryLetters().contains('C') && !Conversation::Running(); }, 5000));
    DelayMs(100);
  }
  if (serial) serialDrive.SetTextReply("CM", c.answer);
  else udpDrive.textReplies["CM"] = c.answer;
  auto commands = [&] { return serial ? serialDrive.Commands() : udpDrive.textLines; };
  const QString label = r.ui().DriveVersion->text();
  serialDrive.ClearLog();
  udpDrive.ClearLog();
  prompt.Clear();

  QPointer<SelfTest> seen;
  DoWhen open([&] { return Modal<SelfTest>() != nullptr; },
              [&] {
                seen = Modal<SelfTest>();
                seen->SetTimeScale(0.3);
                ClickAt(seen->ui().StartSelfTest);
              });
  // Two moves made: what the run shows, then the drive's own restart.
  QString movingSaid, savedMode, labelWhileMoving;
  bool stopOffered = false;
  QList<QByteArray> beforeRestart;
  DoWhen moving([&] { return commands().count("FL") >= 2; },
                [&] {
                  movingSaid = seen->ui().Label1->text();
                  stopOffered = seen->ui().StopSelfTest->isEnabled();
                  savedMode = QString::fromLatin1(seen->SavedCM);
                  labelWhileMoving = r.ui().DriveVersion->text();
                  beforeRestart = commands();
                  if (serial) serialDrive.Restart(7, static_cast<uint8_t>(number));
                  else udpDrive.Restart(7, static_cast<uint8_t>(number));
                });
  QString restartSaid;
  DoWhen shown([&] { return moving.done && seen && seen->ui().StartSelfTest->isEnabled(); },
               [&] {
                 restartSaid = seen->ui().Label1->text();
                 ClickAt(seen->ui().QuitSelfTest);
               });
  // A run that went astray is closed, so the test ends either way.
  QElapsedTimer sinceOpen;
  sinceOpen.start();
  DoWhen stuck([&] { return seen && !shown.done && sinceOpen.elapsed() > 15000; }, [&] { seen->close(); });
  ClickDriveMenu(r.ui().MenuSelfTest);  // returns when the self test has closed
  DelayMs(150);
  ASSERT_TRUE(moving.done) << commands().join(' ').toStdString() << " | " << restartSaid.toStdString();
  EXPECT_EQ(movingSaid,
            "Motor should be turning 1/2 revolution at 0.25 rev/sec in alternating directions.");
  EXPECT_TRUE(stopOffered);
  EXPECT_EQ(savedMode, c.savedMode);
  EXPECT_EQ(labelWhileMoving, label);
  EXPECT_FALSE(beforeRestart.contains("00")) << beforeRestart.join(' ').toStdString();
  EXPECT_EQ(beforeRestart.count("SK"), 1) << beforeRestart.join(' ').toStdString();  // the run's own set-up
  // The connected drive's own greeting ends the run.
  ASSERT_TRUE(shown.done);
  EXPECT_EQ(restartSaid, kSelfTestRestarted);
  // The stop, and the mode back as the run read it; nothing moves after the restart.
  const QByteArray modeBack = "CM" + QByteArray(c.savedMode);
  if (serial) {
    EXPECT_EQ(AfterAnswer(commands()), (QList<QByteArray>{"SK", modeBack, "QT"}));
  } else {
    const QList<QByteArray> after = commands().mid(beforeRestart.size());
    ASSERT_GE(after.size(), 2) << commands().join(' ').toStdString();
    EXPECT_EQ(after.mid(after.size() - 2), (QList<QByteArray>{"SK", modeBack}));
    for (const QByteArray& cmd : after) EXPECT_FALSE(IsMotion(cmd)) << cmd.toStdString();
  }
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
}

}  // namespace
