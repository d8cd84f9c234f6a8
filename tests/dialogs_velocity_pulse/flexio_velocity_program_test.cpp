// The velocity dialogs of drives with configurable points in the program:
// opened by the control-mode menu and from the summary grid for the selected
// model (the KOB11 form for a KOB11 with configurable points), a second
// opening keeping the user's edits, and the download pressing OK so the
// points the dialog shows are what the drive gets.
#include <QGroupBox>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

#include <gtest/gtest.h>

#include "app/drive_rig.h"
#include "dialogs/command_modes/CommandModesWiring.h"
#include "dialogs/command_modes/KwlLaunch.h"
#include "dialogs/command_modes/MotionMenu.h"
#include "dialogs/common/UCFlexIO.h"
#include "dialogs/velocity_pulse/VelocityDialogFlexIO.h"
#include "files/SummaryWiring.h"
#include "link/UdpFrame.h"
#include "model/DriveFamilies.h"
#include "ui_MainForm.h"
#include "ui_MotionMenu.h"
#include "velocity_fixture.h"

namespace flexio_velocity_program_test {
using namespace zq;
using namespace zq::test;

namespace {

const bool kInstalled = (RegisterExtensionInstaller(&InstallSummary), RegisterExtensionInstaller(&InstallKwlLaunch),
                         RegisterExtensionInstaller(&InstallVelocityDialogs), true);

class FlexVelocityInProgram : public DriveRig {
 protected:
  // The first model of the interface's list for which `wanted` holds.
  void SelectWhere(AppRun& r, const std::function<bool(const AppState&)>& wanted) {
    ASSERT_TRUE(kInstalled);
    Ui::MainForm& ui = r.ui();
    QComboBox* list = r.form().IsEthernet() ? ui.eModelList : ui.ModelList;
    auto& click = r.form().IsEthernet() ? r.form().hooks.eModelListClick : r.form().hooks.modelListClick;
    bool found = false;
    for (int i = 0; i < list->count() && !found; ++i) {
      MainForm::SelectEntry(list, i, click);
      found = wanted(r.state());
    }
    ASSERT_TRUE(found);
    udpDrive.modelNumber = static_cast<uint8_t>(list->currentData().toInt());
    udpDrive.yValues[0x90] = static_cast<uint16_t>(r.state().sel.SubModelID);  // the sub-model selected
    serialDrive.id.model = list->currentData().toInt();
    r.state().InertiaSet = true;  // no question before a download
    r.state().doc.DataChanged = false;
    for (DriveConfig& c : r.state().doc.Configs) c.RunStopInput = c.UseSpeed2 = c.AnalogVelocity = false;
  }
  MotionMenu& Menu(AppRun& r) { return CommandModesOf(r.form())->motionMenu(); }
  static VelocityDialogFlexIO* Dialog(const char* name) {
    return qobject_cast<VelocityDialogFlexIO*>(FormRegistry::instance().Loaded(QString::fromLatin1(name)));
  }
  static void PickFunction(UCFlexIO* p, const char* caption) {
    const int i = p->FunctionList()->findText(QString::fromLatin1(caption));
    ASSERT_GE(i, 0) << caption;
    FocusOn(p->FunctionList());
    while (p->FunctionList()->currentIndex() < i) QTest::keyClick(p->FunctionList(), Qt::Key_Down);
    while (p->FunctionList()->currentIndex() > i) QTest::keyClick(p->FunctionList(), Qt::Key_Up);
  }
  void ClickSummaryMotionRow(AppRun& r) {
    QTableWidget* grid = r.ui().Summary;
    const QModelIndex cell = grid->model()->index(6, 0);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
  }
};

// A KOB with configurable points on the serial list: the model names the
// dialog, the menu and the summary open it, and the download presses its OK.
TEST_F(FlexVelocityInProgram, MenuSummaryAndDownloadReachTheDialog) {
  AppRun& r = StartSerial();
  SelectWhere(r, [](const AppState& s) {
    return DriveIsFlexIO(s) && !DriveIsKOB11(s) && s.sel.VelocityDialogForModel == VelocityDialogFlexIO::kName;
  });
  serialDrive.id.imageLength = 155;
  r.state().doc.Current().Speed = 12.5;
  Click(r.ui().Motion);
  ASSERT_TRUE(Menu(r).isVisible());
  Click(Menu(r).ui()->VelocityMode);
  VelocityDialogFlexIO* d = Dialog(VelocityDialogFlexIO::kName);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->isVisible());
  EXPECT_EQ(d->form().txtSpeed->text(), "12.5");
  PickFunction(d->Point(0), "Enable motor when open");

  // The summary's motion rows lead to the same dialog, which keeps the edit.
  ClickSummaryMotionRow(r);
  ASSERT_TRUE(Menu(r).isVisible());
  Click(Menu(r).ui()->VelocityMode);
  EXPECT_EQ(d->Point(0)->FunctionList()->currentText(), "Enable motor when open");

  serialDrive.ClearLog();
  prompt.Clear();
  r.ui().Download->click();
  Settle();
  const QByteArray image = serialDrive.LastDownload();
  ASSERT_EQ(image.size(), 155) << prompt.Texts().join(" | ").toStdString();
  EXPECT_FALSE(d->isVisible());
  const DriveConfig& rec = r.state().doc.Current();
  EXPECT_EQ(rec.EnableInput, 1);
  EXPECT_EQ(rec.FlexIO[1].IOFunction, 7);
  // Point #1: enable (7) + 8 x priority 2 + input + 64 x state 1; point #2: the direction input.
  EXPECT_EQ(static_cast<uint8_t>(image[78]), 7 + 16 + 64);
  EXPECT_EQ(static_cast<uint8_t>(image[79]), 0 + 0 + 64 * 3);
}

// The catalogue's KOB11 with configurable points (the Ethernet KOB1101): the
// menu opens the KOB11 form.
TEST_F(FlexVelocityInProgram, Kob11WithConfigurablePointsOpensItsOwnForm) {
  AppRun& r = StartEthernet();
  SelectWhere(r, [](const AppState& s) { return DriveIsKOB11FlexIO(s); });
  Click(r.ui().Motion);
  ASSERT_TRUE(Menu(r).isVisible());
  ASSERT_TRUE(Menu(r).ui()->VelocityMode->isEnabled());
  Click(Menu(r).ui()->VelocityMode);
  VelocityDialogFlexIO* d = Dialog(VelocityDialogFlexIO::kKob11Name);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->isVisible());
  EXPECT_EQ(d->windowTitle(), "Velocity Control Mode(KOB11)");
  EXPECT_EQ(d->findChild<QGroupBox*>(QStringLiteral("frm_IO_0"))->title(), "Input #1");
  EXPECT_EQ(Dialog(VelocityDialogFlexIO::kName), nullptr);
  Click(d->form().chkChangeSpeedto);
  Click(d->form().OK);
  EXPECT_EQ(r.state().doc.Current().CommandMode, 17);
  EXPECT_EQ(r.state().doc.Current().ControlClass, 11);
  EXPECT_EQ(r.ui().MotionDesc->text(), "Velocity Mode");
  EXPECT_TRUE(r.state().doc.DataChanged);
  // The summary shows the velocity record's speed and the points' roles.
  QTableWidget* grid = r.ui().Summary;
  EXPECT_EQ(grid->item(7, 1)->text(), "rev/sec");
  EXPECT_EQ(grid->item(11, 1)->text(), "Direction");
  EXPECT_EQ(grid->item(12, 1)->text(), "Change Speed");

  // Shift on the motion button opens it again for the record it stored.
  QPushButton* motion = r.ui().Motion;
  QTest::mouseClick(motion, Qt::LeftButton, Qt::ShiftModifier, motion->rect().center());
  EXPECT_FALSE(Menu(r).isVisible());
  EXPECT_TRUE(d->isVisible());
  EXPECT_TRUE(d->form().chkChangeSpeedto->isChecked());
}

// On the Ethernet list too the download presses the OK of the form the menu
// opened, and the drive gets the points it shows.
TEST_F(FlexVelocityInProgram, EthernetDownloadSendsTheKob11FormsPoints) {
  AppRun& r = StartEthernet();
  SelectWhere(r, [](const AppState& s) { return DriveIsKOB11FlexIO(s); });
  Click(r.ui().Motion);
  Click(Menu(r).ui()->VelocityMode);
  VelocityDialogFlexIO* d = Dialog(VelocityDialogFlexIO::kKob11Name);
  ASSERT_NE(d, nullptr);
  PickFunction(d->Point(0), "Reset alarm when high");
  Click(d->form().chkAnalog);  // point #4: the analog input
  udpDrive.ClearLog();
  prompt.Clear();
  r.ui().Download->click();
  const QList<QByteArray> sent = udpDrive.ReceivedWith(UdpOpDownloadImage);
  ASSERT_EQ(sent.size(), 1) << prompt.Texts().join(" | ").toStdString();
  const QByteArray image = sent[0].mid(4);
  EXPECT_FALSE(d->isVisible());
  const DriveConfig& rec = r.state().doc.Current();
  EXPECT_EQ(rec.AlarmResetInput, 2);
  EXPECT_EQ(rec.CommandMode, 11);
  EXPECT_EQ(static_cast<uint8_t>(image[44]), 11);
  // The KOB11's points from byte 72: reset (5) + 8 x priority 2 + 64 x state 1;
  // point #4 the dedicated analog input (priority 0, state 3).
  EXPECT_EQ(static_cast<uint8_t>(image[72]), 5 + 16 + 64);
  EXPECT_EQ(static_cast<uint8_t>(image[75]), 64 * 3);
}



}  // namespace
}  // namespace flexio_velocity_program_test
