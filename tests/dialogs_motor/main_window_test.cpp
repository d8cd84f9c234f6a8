// The motor windows in the program's own main window: the Motor button and
// the summary rows open them, the download presses their OK, and each record
// sends its own motor's values to the simulated drive (UDP on 127.0.0.1).
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "app/drive_rig.h"
#include "dialogs_motor/motor_fixture.h"
#include "ui_MainForm.h"
#include "app/MainFormModels.h"
#include "app/ConfigButton.h"
#include "dialogs/motor/KOBMotorDialog.h"
#include "dialogs/motor/MotorDialog.h"
#include "dialogs/motor/MotorWindows.h"
#include "files/SummaryWiring.h"
#include "link/UdpFrame.h"
#include "model/ParameterImage.h"
#include "support/form_checks.h"

namespace zq::test {
namespace {

// As the program does: the summary grid and the motor windows join every application made here.
const bool kInstalled = (RegisterExtensionInstaller(&InstallSummary), RegisterExtensionInstaller(&InstallMotorWindows), true);

void ClickAt(QWidget* w) {
  ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
  ActivateWindowOf(w);
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, ClickPoint(*w));
  QApplication::processEvents();
}

void PickEntry(QComboBox* list, const QString& entry) {
  const int index = list->findText(entry);
  ASSERT_GE(index, 0) << entry.toStdString();
  ActivateWindowOf(list);
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
  ASSERT_EQ(list->currentIndex(), index);
}

int Word(const QByteArray& image, int at) {
  return (static_cast<uint8_t>(image.at(at)) << 8) | static_cast<uint8_t>(image.at(at + 1));
}

class MotorOnMainForm : public DriveRig {
 protected:
  AppRun& Begin() {
    AppRun& r = StartEthernet();
    EXPECT_TRUE(kInstalled);
    // The drive on the link is the model selected, so downloads go to it.
    udpDrive.modelNumber = static_cast<uint8_t>(r.ui().eModelList->currentData().toInt());
    windows = MotorWindowsOf(r.form());
    EXPECT_NE(windows, nullptr);
    return r;
  }
  MotorDialog* Motor() { return windows->motorDialog(); }
  // The image the drive received last (the frame's last 161 bytes).
  QByteArray LastImage() {
    const auto sent = udpDrive.ReceivedWith(UdpOpDownloadImage);
    if (sent.isEmpty()) return {};
    return sent.last().right(kImageSize);
  }
  void SelectConfig(AppRun& r, int k) {
    r.ui().MenuMultipleConfigs->setChecked(true);
    r.form().ShowHideConfigButtons();
    QTest::mouseClick(r.form().configButton(k), Qt::LeftButton);
    ASSERT_EQ(r.state().doc.CurrentConfigIndex, k);
  }

  MotorWindows* windows = nullptr;
};

TEST_F(MotorOnMainForm, EachRecordSendsItsOwnMotorsSmoothingAndLeadAngle) {
  AppRun& r = Begin();
  ASSERT_EQ(r.state().sel.DriveVoltage, 48);
  // Motor A for record 0, motor B for record 1, through the Motor button.
  SelectConfig(r, 0);
  ClickAt(r.ui().Motor);
  ASSERT_TRUE(Motor()->isVisible());
  PickEntry(Motor()->ui.MotorList, QStringLiteral("CV23-1S"));
  ClickAt(Motor()->ui.OK);
  SelectConfig(r, 1);
  ClickAt(r.ui().Motor);
  PickEntry(Motor()->ui.MotorList, QStringLiteral("HT23-401"));
  ClickAt(Motor()->ui.OK);
  SelectConfig(r, 0);

  ClickAt(r.ui().Download);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join('|').toStdString();  // the load inertia was set
  const QByteArray image = LastImage();
  ASSERT_EQ(image.size(), kImageSize);
  // CV23-1S at 48 V: gain 21, phase -4, lead angle 20 deg at 9 rev/s.
  EXPECT_EQ(Word(image, 8), 21);
  EXPECT_EQ(Word(image, 10), 0xFFFC);
  EXPECT_EQ(Word(image, 24), 9 * 240);
  EXPECT_EQ(Word(image, 26), 20);

  // Record 1 sends HT23-401's: gain 34, phase -6, 16 deg at 12 rev/s.
  SelectConfig(r, 1);
  ClickAt(r.ui().Download);
  const QByteArray second = LastImage();
  ASSERT_EQ(second.size(), kImageSize);
  EXPECT_EQ(Word(second, 8), 34);
  EXPECT_EQ(Word(second, 10), 0xFFFA);
  EXPECT_EQ(Word(second, 24), 12 * 240);
  EXPECT_EQ(Word(second, 26), 16);
}

TEST_F(MotorOnMainForm, TheLoadInertiaQuestionSendsTheUserToTheMotorSettings) {
  AppRun& r = Begin();
  ASSERT_FALSE(r.state().InertiaSet);
  prompt.Push(PromptAnswer::No);
  ClickAt(r.ui().Download);
  EXPECT_EQ(prompt.Titles(), QStringList{"Load Inertia Not Set"});
  EXPECT_TRUE(udpDrive.ReceivedWith(UdpOpDownloadImage).isEmpty());

  // The motor settings with a load inertia: no question any more.
  prompt.Clear();
  ClickAt(r.ui().Motor);
  MotorDialog* d = Motor();
  ClickAt(d->ui.optValue);
  d->ui.txtLoadInertia->setFocus();
  QTest::keyClick(d->ui.txtLoadInertia, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(d->ui.txtLoadInertia, QStringLiteral("150"));
  ClickAt(d->ui.OK);
  EXPECT_TRUE(r.state().InertiaSet);
  EXPECT_DOUBLE_EQ(r.state().doc.Current().LoadInertia, 150 * 1e-7);
  ClickAt(r.ui().Download);
  EXPECT_TRUE(prompt.Titles().isEmpty());
  EXPECT_EQ(udpDrive.ReceivedWith(UdpOpDownloadImage).size(), 1);
}

TEST_F(MotorOnMainForm, TheDownloadPressesOkOfTheOpenMotorWindow) {
  AppRun& r = Begin();
  r.state().InertiaSet = true;
  ClickAt(r.ui().Motor);
  MotorDialog* d = Motor();
  PickEntry(d->ui.MotorList, QStringLiteral("HT23-397"));
  d->ui.txtDriveCurrent->setFocus();
  QTest::keyClick(d->ui.txtDriveCurrent, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(d->ui.txtDriveCurrent, QStringLiteral("3.5"));  // not left: the download presses OK
  ClickAt(r.ui().Download);
  EXPECT_FALSE(d->isVisible());
  EXPECT_DOUBLE_EQ(r.state().doc.Current().RunCurrent, 3.5);
  const QByteArray image = LastImage();
  ASSERT_EQ(image.size(), kImageSize);
  EXPECT_EQ(Word(image, 12), 350);  // running current in hundredths
}

TEST_F(MotorOnMainForm, MotorButtonAndSummaryRowsOpenTheWindowOfTheDrivesKind) {
  AppRun& r = Begin();
  // A separate motor: the motor window, filled from the current record.
  r.state().doc.Current().IdleCurrentPct = 30;
  ClickAt(r.ui().Motor);
  MotorDialog* d = Motor();
  ASSERT_TRUE(d->isVisible());
  EXPECT_EQ(d->ui.txtIdlePercent->text(), "30");
  ClickAt(d->ui.Cancel);
  // A summary row of the motor section opens it too.
  QTableWidget* grid = r.ui().Summary;
  QRect cell;
  for (int row = 0; row <= 3 && cell.isEmpty(); ++row)
    for (int column = 0; column < grid->columnCount() && cell.isEmpty(); ++column)
      if (!grid->isRowHidden(row)) cell = grid->visualRect(grid->model()->index(row, column));
  ASSERT_FALSE(cell.isEmpty());
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_TRUE(d->isVisible());
  ClickAt(d->ui.Cancel);
  // Not while a file is being opened.
  r.state().guards.Busy = true;
  ClickAt(r.ui().Motor);
  EXPECT_FALSE(d->isVisible());
  r.state().guards.Busy = false;

  // An integrated drive: its own motor window, with its motor loaded into the records.
  MainFormModels* models = ModelsOf(r.form());
  ASSERT_NE(models, nullptr);
  const int kob = r.ui().eModelList->findText(QStringLiteral("KOB2311"));
  ASSERT_GE(kob, 0);
  models->selection().SelectEntry(ModelListId::Ethernet, kob, SelectionTrigger::User);
  ClickAt(r.ui().Motor);
  KOBMotorDialog* k = windows->kobMotorDialog();
  ASSERT_TRUE(k->isVisible());
  EXPECT_FALSE(d->isVisible());
  EXPECT_DOUBLE_EQ(r.state().doc.Configs[7].Motor.Current, 4.5);
  EXPECT_EQ(k->ui.lblRatedCurrent->text(), "4.5");
}

}  // namespace
}  // namespace zq::test

namespace zq::test {
namespace {

TEST_F(MotorOnMainForm, AModelWithASmallerDriveLowersTheOpenWindowsCurrent) {
  AppRun& r = Begin();
  MainFormModels* models = ModelsOf(r.form());
  ASSERT_NE(models, nullptr);
  const int big = r.ui().eModelList->findText(QStringLiteral("ZQ7-80-ZE"));  // 7 A, 80 V
  const int small = r.ui().eModelList->findText(QStringLiteral("ZQ5-48-IE"));  // 5 A, 48 V
  ASSERT_GE(big, 0);
  ASSERT_GE(small, 0);
  models->selection().SelectEntry(ModelListId::Ethernet, big, SelectionTrigger::User);
  ClickAt(r.ui().Motor);
  MotorDialog* d = Motor();
  PickEntry(d->ui.MotorList, QStringLiteral("HT34-485"));  // 6 A: peak 7 A on this drive
  ActivateWindowOf(d->ui.SliderMaxCurrent);
  QTest::keyClick(d->ui.SliderMaxCurrent, Qt::Key_End);
  ASSERT_EQ(d->ui.SliderMaxCurrent->value(), 700);
  ClickAt(d->ui.OK);
  ASSERT_DOUBLE_EQ(r.state().doc.Current().RunCurrent, 7.0);
  FormRegistry::instance().Open(QStringLiteral("MotorDialog"));
  ASSERT_TRUE(d->isVisible());

  // The records are kept, as while an upload selects the drive it read (a
  // reset would refill the open window with the defaults).
  prompt.Clear();
  r.state().guards.Busy = true;
  models->selection().SelectEntry(ModelListId::Ethernet, small, SelectionTrigger::Program);
  r.state().guards.Busy = false;
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_DOUBLE_EQ(r.state().doc.Current().RunCurrent, 5.0);
  EXPECT_EQ(d->ui.SliderMaxCurrent->value(), 500);
  EXPECT_EQ(d->ui.txtDriveCurrent->text(), "5.00");
}

}  // namespace
}  // namespace zq::test
