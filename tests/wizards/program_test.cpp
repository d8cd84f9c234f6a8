// The two windows in the program: the motor windows' "Wizard..." buttons open
// the smoothing wizard modal, whose results land in the right window's
// sliders and, through its OK, in the record; the Self Test menu command
// opens the self test modal.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/MainFormModels.h"
#include "app/drive_rig.h"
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

class SelfTestFromMenu : public DriveRig, public ::testing::WithParamInterface<LinkKind> {};

INSTANTIATE_TEST_SUITE_P(Links, SelfTestFromMenu, ::testing::Values(LinkKind::Serial, LinkKind::Udp),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST_P(SelfTestFromMenu, OpensModalMovesAndTheCloseBoxStopsTheMotorFirst) {
  const bool serial = GetParam() == LinkKind::Serial;
  AppRun& r = serial ? StartSerial() : StartEthernet();
  EXPECT_TRUE(installed);
  sim::TextPersona& persona = serial ? serialDrive.persona : udpDrive.persona;
  persona.enabled = true;
  persona.controlMode = 7;
  udpDrive.eipText.clear();
  auto commands = [&] { return serial ? serialDrive.Commands() : udpDrive.textLines; };
  serialDrive.ClearLog();
  udpDrive.ClearLog();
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

}  // namespace
