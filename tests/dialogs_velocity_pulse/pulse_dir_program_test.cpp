// The pulse-and-direction dialogs in the program: the one the selected model
// names is opened by the control-mode menu, by the motion button with Shift
// and from the summary grid, and the download presses its OK when it is
// visible, so the drive gets what the dialog shows.
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

#include <gtest/gtest.h>

#include "app/drive_rig.h"
#include "dialogs/command_modes/CommandModesWiring.h"
#include "dialogs/command_modes/KwlLaunch.h"
#include "dialogs/command_modes/MotionMenu.h"
#include "dialogs/common/UCFlexIO.h"
#include "files/SummaryWiring.h"
#include "link/UdpFrame.h"
#include "model/DriveFamilies.h"
#include "pulse_dir_fixture.h"
#include "ui_MainForm.h"
#include "ui_MotionMenu.h"

namespace pulse_dir_program_test {
using namespace zq;
using namespace zq::pulsetest;
using zq::test::AppRun;

namespace {

// The program's installers of the summary and the two dialog folders, as the program runs them.
const bool kInstalled = (RegisterExtensionInstaller(&InstallSummary), RegisterExtensionInstaller(&InstallKwlLaunch),
                         RegisterExtensionInstaller(&InstallPulseDirDialogs), true);

class PulseDirInProgram : public test::DriveRig {
 protected:
  // Selects the first model of the interface's list whose pulse dialog is `dialog`.
  void SelectFor(AppRun& r, const char* dialog, const std::function<bool(const AppState&)>& also = {}) {
    ASSERT_TRUE(kInstalled);
    SelectFirstModel(r, [&](const AppState& s) {
      return s.sel.PulseDirDialogForModel == dialog && !DriveIsCanOpen(s) && (!also || also(s));
    });
    ASSERT_EQ(r.state().sel.PulseDirDialogForModel, dialog);
    // The drive on the link is the model and sub-model selected, so downloads go to it.
    const int model = SelectedModelNumber(r.state());
    udpDrive.modelNumber = static_cast<uint8_t>(model);
    udpDrive.yValues[0x90] = static_cast<uint16_t>(r.state().sel.SubModelID);
    serialDrive.id.model = model;
    r.state().InertiaSet = true;  // no question before a download
    r.state().doc.DataChanged = false;
  }
  MotionMenu& Menu(AppRun& r) { return CommandModesOf(r.form())->motionMenu(); }
  template <class D>
  D* Dialog() {
    return qobject_cast<D*>(FormRegistry::instance().Loaded(QString::fromLatin1(D::kName)));
  }
};

TEST_F(PulseDirInProgram, MenuPulseButtonOpensTheModelsDialog) {
  AppRun& r = StartSerial();
  struct Case {
    const char* dialog;
    std::function<bool(const AppState&)> also;
  };
  const Case cases[] = {{PulseDirDialog::kName, {}},
                        {PulseDirDialogDD::kName, [](const AppState& s) { return s.sel.DriveFamily == DriveFamilyCode::GIR; }},
                        {PulseDirDialogDD::kName, [](const AppState& s) { return DriveIsKOB(s); }},
                        {PulseDirDialogForNewKOB11::kName, {}},
                        {PulseDirDialogFlexIO::kName, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    SelectFor(r, c.dialog, c.also);
    r.state().doc.CurrentConfigIndex = 5;
    DriveConfig& rec = r.state().doc.Current();
    rec.StepsPerRev = 3200;
    rec.PulseType = 2;
    ClickOn(r.ui().Motion);
    ASSERT_TRUE(Menu(r).isVisible());
    ClickOn(Menu(r).ui()->PulseDirMode);
    EXPECT_FALSE(Menu(r).isVisible());
    auto* d = qobject_cast<PulseDirDialogBase*>(FormRegistry::instance().Loaded(QString::fromLatin1(c.dialog)));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    auto* spr = d->findChild<QLineEdit*>(QStringLiteral("SPR"));
    ASSERT_NE(spr, nullptr);
    EXPECT_EQ(spr->text(), "3200");
    EXPECT_EQ(d->PulseTypeChosen(), 2);
    ClickOn(d->findChild<QPushButton*>(QStringLiteral("OK")));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(rec.OpMode, OpModeCode::HardwareMode);
    EXPECT_EQ(rec.ControlClass, ControlMode::StepDirection);
    EXPECT_TRUE(r.state().doc.DataChanged);
    EXPECT_EQ(r.ui().MotionDesc->text(), "Quadrature Following");
  }
}

TEST_F(PulseDirInProgram, MotionWithShiftOnAPulseRecordOpensIt) {
  AppRun& r = StartSerial();
  SelectFor(r, PulseDirDialogDD::kName, [](const AppState& s) { return s.sel.DriveFamily == DriveFamilyCode::GIR; });
  DriveConfig& rec = r.state().doc.Current();
  rec.OpMode = OpModeCode::HardwareMode;
  rec.CommandMode = rec.ControlClass = ControlMode::StepDirection;
  rec.MotionOutput = 6;
  rec.FaultOutput = rec.BrakeOutput = 3;
  QPushButton* motion = r.ui().Motion;
  QTest::mouseClick(motion, Qt::LeftButton, Qt::ShiftModifier, motion->rect().center());
  EXPECT_FALSE(Menu(r).isVisible());
  PulseDirDialogDD* d = Dialog<PulseDirDialogDD>();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->form().ListY1->currentIndex(), 6);
  EXPECT_EQ(d->form().TachPPR->currentIndex(), 2);
}

TEST_F(PulseDirInProgram, SummaryMotionRowsLeadToTheDialog) {
  AppRun& r = StartSerial();
  SelectFor(r, PulseDirDialog::kName);
  QTableWidget* grid = r.ui().Summary;
  const QModelIndex cell = grid->model()->index(6, 0);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
  ASSERT_TRUE(Menu(r).isVisible());
  ClickOn(Menu(r).ui()->PulseDirMode);
  ASSERT_NE(Dialog<PulseDirDialog>(), nullptr);
  EXPECT_TRUE(Dialog<PulseDirDialog>()->isVisible());
}

// The download presses OK on the visible dialog first: a box still being
// typed in is checked, stored and sent.
TEST_F(PulseDirInProgram, DownloadSendsWhatTheVisibleDialogShows) {
  AppRun& r = StartEthernet();
  SelectFor(r, PulseDirDialog::kName);
  ClickOn(r.ui().Motion);
  ClickOn(Menu(r).ui()->PulseDirMode);
  PulseDirDialog* d = Dialog<PulseDirDialog>();
  ASSERT_NE(d, nullptr);
  ClickOn(d->form().optQuad);
  ClickOn(d->form().optDir1);
  TypeInto(d->form().SPR, QStringLiteral("1001x"));  // not left: the box keeps the focus
  ASSERT_TRUE(d->form().SPR->hasFocus());
  udpDrive.ClearLog();
  prompt.Clear();
  r.ui().Download->click();
  const QList<QByteArray> sent = udpDrive.ReceivedWith(UdpOpDownloadImage);
  ASSERT_EQ(sent.size(), 1) << prompt.Texts().join(" | ").toStdString();
  const QByteArray image = sent[0].mid(4);
  EXPECT_EQ(static_cast<uint8_t>(image[44]), ControlMode::StepDirection);
  EXPECT_EQ(static_cast<uint8_t>(image[45]), OpModeCode::HardwareMode);
  EXPECT_EQ(static_cast<uint8_t>(image[46]), 2 + 4);  // quadrature, B leads A
  EXPECT_EQ(static_cast<uint8_t>(image[47]) * 256 + static_cast<uint8_t>(image[48]), 1000);
  EXPECT_EQ(r.state().doc.Current().StepsPerRev, 1000);
  EXPECT_FALSE(d->isVisible());
  EXPECT_FALSE(r.state().doc.DataChanged);
}

TEST_F(PulseDirInProgram, DownloadPressesTheDedicatedDialogsOk) {
  AppRun& r = StartEthernet();
  SelectFor(r, PulseDirDialogDD::kName);
  ClickOn(r.ui().Motion);
  ClickOn(Menu(r).ui()->PulseDirMode);
  PulseDirDialogDD* d = Dialog<PulseDirDialogDD>();
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->isVisible());
  PickEntry(d->form().ListX3, 2);  // "Reset alarm when closing": the record's 1
  PickEntry(d->form().ListY1, 6);
  PickEntry(d->form().TachPPR, 3);
  udpDrive.ClearLog();
  prompt.Clear();
  r.ui().Download->click();
  const QList<QByteArray> sent = udpDrive.ReceivedWith(UdpOpDownloadImage);
  ASSERT_EQ(sent.size(), 1) << prompt.Texts().join(" | ").toStdString();
  const QByteArray image = sent[0].mid(4);
  EXPECT_EQ(static_cast<uint8_t>(image[50]), 3);  // EnableInput
  EXPECT_EQ(static_cast<uint8_t>(image[51]), 1);  // AlarmResetInput: reset on closing
  EXPECT_EQ(static_cast<uint8_t>(image[54]), 7);  // MotionOutput: tach 800
  EXPECT_FALSE(d->isVisible());
}

// Over the serial link to a KOB11: the noise filter being typed goes out as
// the drive's prescaler and count.
TEST_F(PulseDirInProgram, SerialDownloadSendsTheKob11NoiseRegister) {
  AppRun& r = StartSerial();
  SelectFor(r, PulseDirDialogForNewKOB11::kName);
  serialDrive.id.imageLength = 155;
  ClickOn(r.ui().Motion);
  ClickOn(Menu(r).ui()->PulseDirMode);
  PulseDirDialogForNewKOB11* d = Dialog<PulseDirDialogForNewKOB11>();
  ASSERT_NE(d, nullptr);
  PickEntry(d->form().ListX4, 1);  // "Reset alarm when low": 1
  TypeInto(d->form().txtNoiseFilter, QStringLiteral("3"));
  serialDrive.ClearLog();
  prompt.Clear();
  r.ui().Download->click();
  Settle();
  const QByteArray image = serialDrive.LastDownload();
  ASSERT_EQ(image.size(), 155) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(r.state().doc.Current().NoiseFilter, 2857);
  // 2857 kHz: prescaler 6, count 2 -> register (6 - 3) * 256 + 2.
  EXPECT_EQ(static_cast<uint8_t>(image[20]), 2);
  EXPECT_EQ(static_cast<uint8_t>(image[21]) / 32, 3);
  EXPECT_EQ(static_cast<uint8_t>(image[51]), 1);
  EXPECT_FALSE(d->isVisible());
}

// The Ethernet KOB11 has configurable points: the menu opens its form with
// points, and the download sends the noise filter being typed as the drive's
// prescaler and count, with the points the user set.
TEST_F(PulseDirInProgram, EthernetKob11WithPointsOpensItsFormAndDownloadsIt) {
  AppRun& r = StartEthernet();
  // The Ethernet list names the KOB/DAV dialog for every KOB; the menu opens the KOB11's own.
  SelectFor(r, PulseDirDialogDD::kName, [](const AppState& s) { return DriveIsKOB11FlexIO(s); });
  EXPECT_EQ(PulseDirFormFor(r.state()), PulseDirDialogFlexIO::kNameKOB11);
  ClickOn(r.ui().Motion);
  ClickOn(Menu(r).ui()->PulseDirMode);
  auto* d = qobject_cast<PulseDirDialogFlexIO*>(
      FormRegistry::instance().Loaded(QString::fromLatin1(PulseDirDialogFlexIO::kNameKOB11)));
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->isVisible());
  EXPECT_EQ(d->windowTitle(), "Pulse & Direction Control(KOB11)");
  EXPECT_TRUE(test::FormLooksRight(*d));
  UCFlexIO* p4 = d->Point(3);
  p4->DirectionList()->setCurrentIndex(0);
  p4->FunctionList()->setCurrentIndex(p4->FunctionList()->findText(QStringLiteral("Reset alarm when low")));
  TypeInto(d->form().txtNoiseFilter, QStringLiteral("3"));
  udpDrive.ClearLog();
  prompt.Clear();
  r.ui().Download->click();
  const QList<QByteArray> sent = udpDrive.ReceivedWith(UdpOpDownloadImage);
  ASSERT_EQ(sent.size(), 1) << prompt.Texts().join(" | ").toStdString();
  const QByteArray image = sent[0].mid(4);
  EXPECT_EQ(r.state().doc.Current().NoiseFilter, 2857);
  // 2857 kHz: prescaler 6, count 2 -> register (6 - 3) * 256 + 2.
  EXPECT_EQ(static_cast<uint8_t>(image[20]), 2);
  EXPECT_EQ(static_cast<uint8_t>(image[21]) / 32, 3);
  EXPECT_EQ(static_cast<uint8_t>(image[51]), 1);  // AlarmResetInput: reset on closing (low)
  EXPECT_EQ(r.state().doc.Current().FlexIO[4].IOFunction, 5);
  EXPECT_FALSE(d->isVisible());
}

// A hidden dialog is not pressed: the record stays as it is.
TEST_F(PulseDirInProgram, DownloadLeavesAClosedDialogAlone) {
  AppRun& r = StartEthernet();
  SelectFor(r, PulseDirDialog::kName);
  ClickOn(r.ui().Motion);
  ClickOn(Menu(r).ui()->PulseDirMode);
  PulseDirDialog* d = Dialog<PulseDirDialog>();
  ASSERT_NE(d, nullptr);
  TypeInto(d->form().SPR, QStringLiteral("1600"));
  ClickOn(d->form().Cancel);
  const DriveConfig before = r.state().doc.Current();
  r.ui().Download->click();
  ASSERT_EQ(udpDrive.ReceivedWith(UdpOpDownloadImage).size(), 1) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(r.state().doc.Current().StepsPerRev, before.StepsPerRev);
  EXPECT_EQ(r.state().doc.Current().OpMode, before.OpMode);
}

// A drive with configurable points: the download presses the visible point
// dialog's OK, and the points the user set go out in the image.
TEST_F(PulseDirInProgram, SerialDownloadSendsTheFlexPointsShown) {
  AppRun& r = StartSerial();
  SelectFor(r, PulseDirDialogFlexIO::kName);
  ClickOn(r.ui().Motion);
  ClickOn(Menu(r).ui()->PulseDirMode);
  PulseDirDialogFlexIO* d = Dialog<PulseDirDialogFlexIO>();
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->isVisible());
  UCFlexIO* p3 = d->Point(2);
  p3->DirectionList()->setCurrentIndex(1);
  p3->FunctionList()->setCurrentIndex(p3->FunctionList()->findText(QStringLiteral("open on fault")));
  serialDrive.ClearLog();
  prompt.Clear();
  r.ui().Download->click();
  Settle();
  const QByteArray image = serialDrive.LastDownload();
  ASSERT_GT(image.size(), 81) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(r.state().doc.Current().FaultOutput, 2);
  // Point #3: "open" (1), output, a function (2), fault class (1); #1 and #2 the step input.
  EXPECT_EQ(static_cast<uint8_t>(image[80]), 1 * 64 + 32 + 2 * 8 + 1);
  EXPECT_EQ(static_cast<uint8_t>(image[78]), 3 * 64);
  EXPECT_EQ(static_cast<uint8_t>(image[79]), 3 * 64);
  EXPECT_FALSE(d->isVisible());
}

}  // namespace
}  // namespace pulse_dir_program_test
