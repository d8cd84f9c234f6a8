// The fixed-I/O velocity dialogs in the program: for each drive class the
// control-mode menu, the motion button with Shift and the summary grid open
// the class's own dialog, and the download presses its OK when it is visible.
// (program_test.cpp registers the velocity installer for this test program.)
#include <QPushButton>
#include <QTableWidget>
#include <functional>

#include <gtest/gtest.h>

#include "app/drive_rig.h"
#include "dialogs/command_modes/CommandModesWiring.h"
#include "dialogs/command_modes/MotionMenu.h"
#include "dialogs/velocity_pulse/VelocityIODialogs.h"
#include "link/UdpFrame.h"
#include "model/DriveFamilies.h"
#include "ui_MainForm.h"
#include "ui_MotionMenu.h"
#include "velocity_fixture.h"

namespace velocity_io_program_test {
using namespace zq;
using namespace zq::test;

namespace {

struct ClassCase {
  const char* what;
  const char* dialog;
  std::function<bool(const AppState&)> drive;
};

const ClassCase kClasses[] = {
    {"KOB", VelocityDialogKOB::kName,
     [](const AppState& s) { return DriveIsKOB(s) && !DriveIsKOB11(s) && !DriveIsFlexIO(s); }},
    {"DAV", VelocityDialogKOB::kName, [](const AppState& s) { return DriveIsDAV(s) && !DriveIsFlexIO(s); }},
    {"GIR", VelocityDialogDD::kName, [](const AppState& s) { return s.sel.DriveFamily == DriveFamilyCode::GIR; }},
    {"KOB11", VelocityDialogForNewKOB11::kName, [](const AppState& s) { return DriveIsKOB11(s); }},
};

class VelocityIOInProgram : public DriveRig {
 protected:
  // Selects the first model of the interface's list of the class; `fixedIO`:
  // taken as the drive without configurable points.
  void SelectClass(AppRun& r, const ClassCase& c, bool fixedIO = false) {
    Ui::MainForm& ui = r.ui();
    QComboBox* list = r.form().IsEthernet() ? ui.eModelList : ui.ModelList;
    auto& click = r.form().IsEthernet() ? r.form().hooks.eModelListClick : r.form().hooks.modelListClick;
    bool found = false;
    for (int i = 0; i < list->count() && !found; ++i) {
      MainForm::SelectEntry(list, i, click);
      found = !DriveIsCanOpen(r.state()) && c.drive(r.state());
    }
    ASSERT_TRUE(found) << c.what;
    if (fixedIO) r.state().sel.HasFlexIO = false;
    ASSERT_STREQ(VelocityFormFor(r.state()), c.dialog);
    udpDrive.modelNumber = static_cast<uint8_t>(list->currentData().toInt());
    udpDrive.yValues[0x90] = static_cast<uint16_t>(r.state().sel.SubModelID);  // the sub-model selected
    serialDrive.id.model = list->currentData().toInt();
    r.state().InertiaSet = true;  // no question before a download
    r.state().doc.DataChanged = false;
  }
  MotionMenu& Menu(AppRun& r) { return CommandModesOf(r.form())->motionMenu(); }
  VelocityDialogBase* Dialog(const char* name) {
    return qobject_cast<VelocityDialogBase*>(FormRegistry::instance().Loaded(QString::fromLatin1(name)));
  }
  template <class T>
  T* Child(QWidget* d, const char* name) {
    return d->findChild<T*>(QString::fromLatin1(name));
  }
  void HideVelocityDialogs() {
    for (const ClassCase& c : kClasses)
      if (VelocityDialogBase* d = Dialog(c.dialog)) d->hide();
  }
};

TEST_F(VelocityIOInProgram, MenuVelocityButtonOpensTheClassDialog) {
  AppRun& r = StartSerial();
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.what);
    SelectClass(r, c);
    r.state().doc.CurrentConfigIndex = 5;
    DriveConfig& rec = r.state().doc.Current();
    rec.Speed = 33.5;
    rec.EnableInput = 3;
    rec.AlarmResetInput = 1;
    rec.UseSpeed2 = false;
    rec.FaultOutput = rec.BrakeOutput = 3;
    rec.MotionOutput = 6;
    Click(r.ui().Motion);
    ASSERT_TRUE(Menu(r).isVisible());
    ASSERT_TRUE(Menu(r).ui()->VelocityMode->isEnabled());
    Click(Menu(r).ui()->VelocityMode);
    EXPECT_FALSE(Menu(r).isVisible());
    VelocityDialogBase* d = Dialog(c.dialog);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(Child<QLineEdit>(d, "txtSpeed")->text(), "33.5");
    EXPECT_TRUE(Child<QComboBox>(d, "TachPPR")->isVisible());
    EXPECT_EQ(Child<QComboBox>(d, "TachPPR")->currentIndex(), 2);
    Click(Child<QPushButton>(d, "OK"));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(rec.OpMode, OpModeCode::HardwareMode);
    EXPECT_EQ(rec.ControlClass, ControlMode::AnalogVel);
    EXPECT_EQ(rec.AlarmResetInput, 1);  // reset by closing, in every class
    EXPECT_EQ(rec.MotionOutput, 6);
    EXPECT_TRUE(r.state().doc.DataChanged);
    // The dedicated-I/O summary reads the code the way the dialog showed it
    // (the KOB11 model's summary lists its points instead).
    if (!DriveIsKOB11(r.state())) {
      ASSERT_NE(r.ui().Summary->item(11, 1), nullptr);
      EXPECT_EQ(r.ui().Summary->item(11, 1)->text(), "Close to reset");
    }
  }
}

TEST_F(VelocityIOInProgram, MotionWithShiftOpensTheClassDialog) {
  AppRun& r = StartSerial();
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.what);
    SelectClass(r, c);
    HideVelocityDialogs();
    DriveConfig& rec = r.state().doc.Current();
    rec.OpMode = OpModeCode::HardwareMode;
    rec.CommandMode = 16;
    rec.ControlClass = ControlMode::AnalogVel;
    rec.RunStopInput = true;
    QPushButton* motion = r.ui().Motion;
    QTest::mouseClick(motion, Qt::LeftButton, Qt::ShiftModifier, motion->rect().center());
    EXPECT_FALSE(Menu(r).isVisible());
    VelocityDialogBase* d = Dialog(c.dialog);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(Child<QCheckBox>(d, "chkRunStop")->isChecked());
    for (const ClassCase& other : kClasses) {
      if (std::string(other.dialog) != c.dialog && Dialog(other.dialog)) {
        EXPECT_FALSE(Dialog(other.dialog)->isVisible());
      }
    }
  }
}

TEST_F(VelocityIOInProgram, SummaryMotionRowsLeadToTheClassDialog) {
  AppRun& r = StartSerial();
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.what);
    SelectClass(r, c);
    HideVelocityDialogs();
    QTableWidget* grid = r.ui().Summary;
    const QModelIndex cell = grid->model()->index(6, 0);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
    ASSERT_TRUE(Menu(r).isVisible());
    Click(Menu(r).ui()->VelocityMode);
    ASSERT_NE(Dialog(c.dialog), nullptr);
    EXPECT_TRUE(Dialog(c.dialog)->isVisible());
    Dialog(c.dialog)->Cancel();
  }
}

// The download presses OK on the visible dialog first: a list choice and a
// box still being typed in go to the drive.
TEST_F(VelocityIOInProgram, DownloadSendsWhatTheVisibleDialogShows) {
  AppRun& r = StartEthernet();
  for (const ClassCase& c : {kClasses[0], kClasses[1]}) {
    SCOPED_TRACE(c.what);
    SelectClass(r, c);
    Click(r.ui().Motion);
    Click(Menu(r).ui()->VelocityMode);
    VelocityDialogBase* d = Dialog(c.dialog);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->isVisible());
    Pick(Child<QComboBox>(d, "ListX3"), 2);  // "Reset alarm when closing": the record's 1
    Pick(Child<QComboBox>(d, "ListY1"), 6);
    Pick(Child<QComboBox>(d, "TachPPR"), 3);
    QLineEdit* speed = Child<QLineEdit>(d, "txtSpeed");
    Type(speed, "250");  // not left: the box keeps the focus
    ASSERT_TRUE(speed->hasFocus());
    udpDrive.ClearLog();
    prompt.Clear();
    r.ui().Download->click();
    const QList<QByteArray> sent = udpDrive.ReceivedWith(UdpOpDownloadImage);
    ASSERT_EQ(sent.size(), 1) << prompt.Texts().join(" | ").toStdString();
    const QByteArray image = sent[0].mid(4);
    EXPECT_EQ(static_cast<uint8_t>(image[45]), OpModeCode::HardwareMode);
    EXPECT_EQ(static_cast<uint8_t>(image[51]), 1);  // AlarmResetInput: reset on closing
    EXPECT_EQ(static_cast<uint8_t>(image[54]), 7);  // MotionOutput: tach 800
    EXPECT_EQ(r.state().doc.Current().Speed, 100);
    EXPECT_EQ(r.state().doc.Current().ControlClass, ControlMode::AnalogVel);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(r.state().doc.DataChanged);
  }
}

// The model selection names the KOB/DAV dialog for every Ethernet KOB drive,
// while the menu opens the KOB11 model's own: the download presses the one
// the user sees.
TEST_F(VelocityIOInProgram, EthernetKob11DownloadPressesTheDialogTheMenuOpened) {
  AppRun& r = StartEthernet();
  // The catalogue's Ethernet KOB11 has configurable points (a form of its own);
  // with fixed I/O the menu opens the KOB11 model's dialog.
  SelectClass(r, kClasses[3], true);
  ASSERT_EQ(r.state().sel.VelocityDialogForModel, VelocityDialogKOB::kName);
  Click(r.ui().Motion);
  Click(Menu(r).ui()->VelocityMode);
  auto* d = qobject_cast<VelocityDialogForNewKOB11*>(Dialog(VelocityDialogForNewKOB11::kName));
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->isVisible());
  Pick(d->form().ListX4, 1);  // "Reset alarm when low": 1
  Pick(d->form().ListY2, 4);
  Pick(d->form().TachPPR, 3);
  Type(d->form().txtSpeed, "250");
  r.state().doc.Current().LimitInputs = 1;
  prompt.Clear();
  r.ui().Download->click();
  const DriveConfig& rec = r.state().doc.Current();
  EXPECT_EQ(rec.AlarmResetInput, 1);
  EXPECT_EQ(rec.MotionOutput, 7);
  EXPECT_EQ(rec.Speed, 100);
  EXPECT_EQ(rec.LimitInputs, FixedIOCode::NotUsed);
  EXPECT_FALSE(d->isVisible());
}

// Over the serial link to a KOB11: its four lists go out as chosen.
TEST_F(VelocityIOInProgram, SerialDownloadPressesTheKob11DialogsOk) {
  AppRun& r = StartSerial();
  SelectClass(r, kClasses[3]);
  serialDrive.id.imageLength = 155;
  Click(r.ui().Motion);
  Click(Menu(r).ui()->VelocityMode);
  auto* d = qobject_cast<VelocityDialogForNewKOB11*>(Dialog(VelocityDialogForNewKOB11::kName));
  ASSERT_NE(d, nullptr);
  Pick(d->form().ListX3, 0);  // "Enable motor when high": 1
  Pick(d->form().ListX4, 0);  // "Reset alarm when high": 2
  Pick(d->form().ListY1, 1);  // "Open on fault": 2
  Pick(d->form().ListY2, 4);
  Pick(d->form().TachPPR, 4);
  serialDrive.ClearLog();
  prompt.Clear();
  r.ui().Download->click();
  Settle();
  const QByteArray image = serialDrive.LastDownload();
  ASSERT_EQ(image.size(), 155) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(static_cast<uint8_t>(image[45]), OpModeCode::HardwareMode);
  EXPECT_EQ(static_cast<uint8_t>(image[50]), 1);
  EXPECT_EQ(static_cast<uint8_t>(image[51]), 2);
  EXPECT_EQ(static_cast<uint8_t>(image[54]), 8);
  EXPECT_EQ(r.state().doc.Current().FaultOutput, 2);
  EXPECT_FALSE(d->isVisible());
}

// Over the serial link to a GIR drive: the dedicated lists go out as chosen.
TEST_F(VelocityIOInProgram, SerialDownloadPressesTheGirDialogsOk) {
  AppRun& r = StartSerial();
  SelectClass(r, kClasses[2]);
  Click(r.ui().Motion);
  Click(Menu(r).ui()->VelocityMode);
  VelocityDialogBase* d = Dialog(VelocityDialogDD::kName);
  ASSERT_NE(d, nullptr);
  Pick(Child<QComboBox>(d, "ListX3"), 3);  // "Reset alarm when opening": 2
  Pick(Child<QComboBox>(d, "ListY1"), 2);  // brake
  Type(Child<QLineEdit>(d, "txtBrakeDelay"), "450");
  serialDrive.ClearLog();
  prompt.Clear();
  r.ui().Download->click();
  Settle();
  EXPECT_FALSE(serialDrive.LastDownload().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  const DriveConfig& rec = r.state().doc.Current();
  EXPECT_EQ(rec.AlarmResetInput, 2);
  EXPECT_EQ(rec.BrakeOutput, 1);
  EXPECT_EQ(rec.BrakeDelay, 450);
  EXPECT_EQ(rec.OpMode, OpModeCode::HardwareMode);
  EXPECT_FALSE(d->isVisible());
}



}  // namespace
}  // namespace velocity_io_program_test
