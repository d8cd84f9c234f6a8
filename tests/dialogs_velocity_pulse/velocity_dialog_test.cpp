// The reference velocity dialog driven through its controls: record ->
// controls, controls -> record, the box limits in a decimal-comma locale,
// Cancel, the layout and the Advanced hand-over.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "velocity_fixture.h"

namespace velocity_dialog_test {
using namespace zq;
using namespace zq::test;

namespace {

const QString kPlusMinus10 = QString::fromUtf8("\u00B110V");

TEST_F(VelocityTest, FormIsLaidOutAsDesigned) {
  VelocityDialog& d = OpenVelocity();
  const Ui::VelocityDialog& ui = d.form();
  EXPECT_EQ(d.windowTitle(), "Velocity Control Mode");
  EXPECT_EQ(ui.ListAnalogRange->count(), 4);
  EXPECT_EQ(ui.ListAnalogRange->itemText(0), kPlusMinus10);
  EXPECT_EQ(ui.ListAnalogRange->itemText(1), "0 to 10V");
  EXPECT_EQ(ui.ListAnalogRange->itemText(2), QString::fromUtf8("\u00B15V"));
  EXPECT_EQ(ui.ListAnalogRange->itemText(3), "0 to 5V");
  EXPECT_EQ(ui.TachPPR->itemText(4), "1600 pulses/rev");
  // Twips / 15: the client area and the buttons at the right.
  EXPECT_EQ(d.size(), QSize(391, 356));
  EXPECT_EQ(ui.OK->geometry(), QRect(276, 136, 89, 29));
  EXPECT_EQ(ui.Help->geometry(), QRect(276, 200, 89, 29));
  EXPECT_EQ(ui.FrameAnalog->geometry().topLeft(), QPoint(8, 128));
  EXPECT_TRUE(FormLooksRight(d));
}

// Record -> controls: what LoadVel shows.
TEST_F(VelocityTest, FillShowsTheRecord) {
  const struct {
    const char* what;
    int32_t motionOutput;
    int16_t range;
    bool analog, speed2, run;
    double speed2Value, scale, filter;
    // expected
    const char* option;
    int tach;
    int entry;
    bool message;
    const char* speed2Text;
    const char* scaleText;
    const char* units;
    int32_t localFilter;
  } cases[] = {
      {"general purpose 0", 0, 0, false, false, false, 100, 50, 500, "optMotionOff", 0, 0, false, "100.0000", "50",
       "rev/sec at +10V", 500},
      {"open", 1, 1, true, false, false, 5, -7.5, 2500.5, "optMotionOpen", 0, 1, false, "5.0000", "-7.5",
       "rev/sec at +10V", 2500},
      // A finer second speed than "0.0000" shows is shown in full, so OK keeps it.
      {"closed", 2, 2, false, true, false, 12.34567, 12.346, 500.5, "optMotionClosed", 0, 2, false, "12.34567",
       "12.346", "rev/sec at +5V", 500},
      {"general purpose 3", 3, 3, false, false, true, 0.0125, 100, 501.5, "optMotionOff", 0, 3, false, "0.0125",
       "100", "rev/sec at +5V", 502},
      {"tach 400", 6, 0, true, true, true, 1, 1, 1, "optMotionTach", 2, 0, false, "1.0000", "1", "rev/sec at +10V",
       1},
      {"tach beyond 1600", 12, 7, false, false, false, 1, 1, 1, "optMotionTach", 0, 0, true, "1.0000", "1",
       "rev/sec at +10V", 1},
      {"negative output, range -1", -1, -1, false, false, false, 1, 1, 1, "optMotionOff", 0, 0, true, "1.0000", "1",
       "rev/sec at +10V", 1},
  };
  for (const auto& c : cases) {
    DriveConfig& r = Rec();
    r.MotionOutput = c.motionOutput;
    r.AnalogRange = c.range;
    r.AnalogVelocity = c.analog;
    r.UseSpeed2 = c.speed2;
    r.RunStopInput = c.run;
    r.Speed = 12.5;
    r.Accel = 250;
    r.Decel = 0.5;
    r.Speed2 = c.speed2Value;
    r.CmdScale = c.scale;
    r.CmdOffset = -120;
    r.AnalogDeadband = 9;
    r.AnalogFilter = c.filter;
    const DriveConfig before = r;
    prompt.Clear();
    VelocityDialog& d = OpenVelocity();
    const Ui::VelocityDialog& ui = d.form();
    EXPECT_TRUE(d.findChild<QRadioButton*>(QString::fromLatin1(c.option))->isChecked()) << c.what;
    EXPECT_EQ(ui.TachPPR->currentIndex(), c.tach) << c.what;
    EXPECT_EQ(ui.ListAnalogRange->currentIndex(), c.entry) << c.what;
    EXPECT_EQ(ui.chkAnalog->isChecked(), c.analog) << c.what;
    EXPECT_EQ(ui.chk2Speeds->isChecked(), c.speed2) << c.what;
    EXPECT_EQ(ui.chkRunStop->isChecked(), c.run) << c.what;
    EXPECT_EQ(ui.txtSpeed->text(), "12.5") << c.what;
    EXPECT_EQ(ui.txtAccel->text(), "250") << c.what;
    EXPECT_EQ(ui.txtDecel->text(), "0.5") << c.what;
    EXPECT_EQ(ui.txtSpeed2->text(), c.speed2Text) << c.what;
    EXPECT_EQ(ui.CmdScale->text(), c.scaleText) << c.what;
    EXPECT_EQ(ui.lblAnalogUnits->text(), c.units) << c.what;
    EXPECT_EQ(d.LocalCmdOffset, -120) << c.what;
    EXPECT_EQ(d.LocalAnalogDeadband, 9) << c.what;
    EXPECT_EQ(d.LocalAnalogFilter, c.localFilter) << c.what;
    if (c.message) {
      ASSERT_EQ(prompt.Texts().size(), 1) << c.what;
      EXPECT_EQ(prompt.Texts()[0], "Invalid Analog Range index. Setting to '" + kPlusMinus10 + "'.") << c.what;
      EXPECT_EQ(prompt.Requests()[0].title, QString()) << c.what;  // the application's title
      EXPECT_EQ(prompt.Requests()[0].buttons, PromptButtons::Ok) << c.what;
    } else {
      EXPECT_TRUE(prompt.Texts().isEmpty()) << c.what;
    }
    // The fill changes nothing in the record.
    EXPECT_EQ(r.AnalogRange, before.AnalogRange) << c.what;
    EXPECT_EQ(r.MotionOutput, before.MotionOutput) << c.what;
    EXPECT_FALSE(host.app.doc.DataChanged) << c.what;
    d.Cancel();
  }
}

TEST_F(VelocityTest, AnalogChoiceEnablesOneGroupAndTheCaptionFollowsTheDrive) {
  const struct { DriveFamilyCode family; bool analog; const char* caption; } cases[] = {
      {DriveFamilyCode::ZVx, true, "If X5 closed, change speed to"},
      {DriveFamilyCode::ZVx, false, "If X5 closed, change speed to"},
      {DriveFamilyCode::KEVA5, false, "If X4 closed, change speed to"},
      {DriveFamilyCode::KEVA5CN, true, "If X4 closed, change speed to"}};
  for (const auto& c : cases) {
    host.app.sel.DriveFamily = c.family;
    Rec().AnalogVelocity = c.analog;
    VelocityDialog& d = OpenVelocity();
    const Ui::VelocityDialog& ui = d.form();
    for (QWidget* w : {static_cast<QWidget*>(ui.FrameAnalog), static_cast<QWidget*>(ui.ListAnalogRange),
                       static_cast<QWidget*>(ui.CmdScale), static_cast<QWidget*>(ui.Advanced),
                       static_cast<QWidget*>(ui.lblAnalogUnits), static_cast<QWidget*>(ui.lblRange),
                       static_cast<QWidget*>(ui.lblSpeed)}) {
      EXPECT_EQ(w->isEnabled(), c.analog) << w->objectName().toStdString();
      EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    }
    for (QWidget* w : {static_cast<QWidget*>(ui.FrameSpeed), static_cast<QWidget*>(ui.txtSpeed),
                       static_cast<QWidget*>(ui.lblSpeedUnit)})
      EXPECT_EQ(w->isEnabled(), !c.analog) << w->objectName().toStdString();
    EXPECT_EQ(ui.chk2Speeds->text(), c.caption);
    // The user's click swaps the groups.
    Click(ui.chkAnalog);
    EXPECT_EQ(ui.txtSpeed->isEnabled(), c.analog);
    EXPECT_EQ(ui.CmdScale->isEnabled(), !c.analog);
    d.Cancel();
  }
}

TEST_F(VelocityTest, RangeChoiceRenamesTheScaleUnit) {
  VelocityDialog& d = OpenVelocity();
  Click(d.form().chkAnalog);
  for (int entry : {2, 0, 3, 1}) {
    Pick(d.form().ListAnalogRange, entry);
    EXPECT_EQ(d.form().lblAnalogUnits->text(), entry < 2 ? "rev/sec at +10V" : "rev/sec at +5V");
  }
}

// Controls -> record: the user's clicks and keys, then OK.
TEST_F(VelocityTest, OkStoresWhatTheUserChose) {
  using Ui = Ui::VelocityDialog;
  const struct {
    const char* what;
    std::function<void(const Ui&)> act;
    std::function<void(const DriveConfig&)> expect;
  } cases[] = {
      {"everything ticked gives 14",
       [](const Ui& ui) {
         Click(ui.chkAnalog);
         Click(ui.chk2Speeds);
         Click(ui.chkRunStop);
       },
       [](const DriveConfig& r) {
         EXPECT_EQ(r.CommandMode, 14);
         EXPECT_EQ(r.ControlClass, 11);
         EXPECT_EQ(r.OpMode, 3);
         EXPECT_EQ(r.StepsPerRev, 20000);
         EXPECT_TRUE(r.VelocityConfigured);
       }},
      {"nothing ticked gives 15", [](const Ui&) {}, [](const DriveConfig& r) { EXPECT_EQ(r.CommandMode, 15); }},
      {"tach 1600",
       [](const Ui& ui) {
         Click(ui.optMotionTach);
         Pick(ui.TachPPR, 4);
       },
       [](const DriveConfig& r) { EXPECT_EQ(r.MotionOutput, 8); }},
      {"closed", [](const Ui& ui) { Click(ui.optMotionClosed); },
       [](const DriveConfig& r) { EXPECT_EQ(r.MotionOutput, 2); }},
      {"open", [](const Ui& ui) { Click(ui.optMotionOpen); },
       [](const DriveConfig& r) { EXPECT_EQ(r.MotionOutput, 1); }},
      {"general purpose stored as 3", [](const Ui& ui) { Click(ui.optMotionOff); },
       [](const DriveConfig& r) { EXPECT_EQ(r.MotionOutput, 3); }},
      {"speed above the top",
       [](const Ui& ui) {
         Type(ui.txtSpeed, "150");
         Leave(ui.txtSpeed);
         EXPECT_EQ(ui.txtSpeed->text(), "100");
       },
       [](const DriveConfig& r) { EXPECT_EQ(r.Speed, 100); }},
      {"no number gives the lowest",
       [](const Ui& ui) {
         Type(ui.txtSpeed, "abc");
         Leave(ui.txtSpeed);
         EXPECT_EQ(ui.txtSpeed->text(), "0.0125");
       },
       [](const DriveConfig& r) { EXPECT_EQ(r.Speed, 0.0125); }},
      {"leading number",
       [](const Ui& ui) {
         Type(ui.txtSpeed, "2.5xyz");
         Leave(ui.txtSpeed);
         EXPECT_EQ(ui.txtSpeed->text(), "2.5");
       },
       [](const DriveConfig& r) { EXPECT_EQ(r.Speed, 2.5); }},
      {"accel and decel limits",
       [](const Ui& ui) {
         Type(ui.txtAccel, "0.1");
         Leave(ui.txtAccel);
         Type(ui.txtDecel, "6000");
         Leave(ui.txtDecel);
         EXPECT_EQ(ui.txtAccel->text(), "0.167");
         EXPECT_EQ(ui.txtDecel->text(), "5460");
       },
       [](const DriveConfig& r) {
         EXPECT_EQ(r.Accel, 0.167);
         EXPECT_EQ(r.Decel, 5460);
       }},
      {"scale written with three decimals",
       [](const Ui& ui) {
         Click(ui.chkAnalog);
         Type(ui.CmdScale, "12.3456");
         Leave(ui.CmdScale);
         EXPECT_EQ(ui.CmdScale->text(), "12.346");
       },
       [](const DriveConfig& r) { EXPECT_EQ(r.CmdScale, 12.346); }},
      {"scale below the bottom",
       [](const Ui& ui) {
         Click(ui.chkAnalog);
         Type(ui.CmdScale, "-250");
         Leave(ui.CmdScale);
         EXPECT_EQ(ui.CmdScale->text(), "-100.000");
       },
       [](const DriveConfig& r) { EXPECT_EQ(r.CmdScale, -100); }},
      {"second speed typed, OK pressed without leaving the box",
       [](const Ui& ui) {
         Click(ui.chk2Speeds);
         Type(ui.txtSpeed2, "250x");
       },
       [](const DriveConfig& r) {
         EXPECT_TRUE(r.UseSpeed2);
         EXPECT_EQ(r.Speed2, 100);
         EXPECT_EQ(r.CommandMode, 17);
       }},
      {"range chosen",
       [](const Ui& ui) {
         Click(ui.chkAnalog);
         Pick(ui.ListAnalogRange, 2);
       },
       [](const DriveConfig& r) { EXPECT_EQ(r.AnalogRange, 2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InitVars(host.app);
    Rec().MotionOutput = 3;
    Rec().RunStopInput = false;
    host.app.doc.DataChanged = false;
    host.captions = host.motion = host.io = 0;
    VelocityDialog& d = OpenVelocity();
    c.act(d.form());
    Click(d.form().OK);
    c.expect(Rec());
    EXPECT_TRUE(host.app.doc.DataChanged) << c.what;
    EXPECT_FALSE(d.isVisible()) << c.what;
    EXPECT_EQ(host.captions, 1) << c.what;
    EXPECT_EQ(host.motion, 1) << c.what;
    EXPECT_EQ(host.io, 1) << c.what;
  }
}

TEST_F(VelocityTest, InvalidRangeStoredAsTheEntryShown) {
  Rec().AnalogRange = 7;
  VelocityDialog& d = OpenVelocity();
  EXPECT_EQ(prompt.Texts().size(), 1);
  Click(d.form().OK);
  EXPECT_EQ(Rec().AnalogRange, 0);
}

TEST_F(VelocityTest, AnalogFilterWithAFractionComesBackRounded) {
  Rec().AnalogFilter = 2500.5;
  VelocityDialog& d = OpenVelocity();
  Click(d.form().OK);
  EXPECT_EQ(Rec().AnalogFilter, 2500.0);
}

// "." is the decimal point whatever the user's locale: the fill writes it, the
// boxes read it, and a comma ends the number.
TEST_F(VelocityTest, DecimalCommaLocaleReadsAndWritesThePoint) {
  LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
  Rec().Speed = 12.5;
  Rec().Speed2 = 2.25;
  Rec().CmdScale = -7.5;
  VelocityDialog& d = OpenVelocity();
  const Ui::VelocityDialog& ui = d.form();
  EXPECT_EQ(ui.txtSpeed->text(), "12.5");
  EXPECT_EQ(ui.txtSpeed2->text(), "2.2500");
  EXPECT_EQ(ui.CmdScale->text(), "-7.5");
  Type(ui.txtAccel, "0,5");  // the leading number is 0: raised to the lowest
  Leave(ui.txtAccel);
  EXPECT_EQ(ui.txtAccel->text(), "0.167");
  Type(ui.txtDecel, "12,75");
  Leave(ui.txtDecel);
  EXPECT_EQ(ui.txtDecel->text(), "12");
  Click(ui.chkAnalog);
  Type(ui.CmdScale, "3.5");
  Leave(ui.CmdScale);
  EXPECT_EQ(ui.CmdScale->text(), "3.500");
  Click(ui.OK);
  EXPECT_EQ(Rec().Speed, 12.5);
  EXPECT_EQ(Rec().Speed2, 2.25);
  EXPECT_EQ(Rec().Accel, 0.167);
  EXPECT_EQ(Rec().Decel, 12);
  EXPECT_EQ(Rec().CmdScale, 3.5);
}

TEST_F(VelocityTest, CancelLeavesTheRecordAndDataChanged) {
  for (bool changedBefore : {false, true}) {
    InitVars(host.app);
    host.app.doc.DataChanged = changedBefore;
    const DriveConfig before = Rec();
    VelocityDialog& d = OpenVelocity();
    Click(d.form().chkAnalog);
    Click(d.form().optMotionTach);
    Type(d.form().txtSpeed, "42");
    Click(d.form().Cancel);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(host.app.doc.DataChanged, changedBefore);
    EXPECT_EQ(Rec().Speed, before.Speed);
    EXPECT_EQ(Rec().AnalogVelocity, before.AnalogVelocity);
    EXPECT_EQ(Rec().MotionOutput, before.MotionOutput);
    EXPECT_EQ(Rec().CommandMode, before.CommandMode);
    EXPECT_EQ(Rec().OpMode, before.OpMode);
    EXPECT_EQ(host.captions, 0);
  }
}

// OK writes the record the fill read, even when another one became current.
TEST_F(VelocityTest, OkWritesTheRecordItWasFilledFrom) {
  host.app.doc.CurrentConfigIndex = 2;
  Rec(2).Speed = 7;
  VelocityDialog& d = OpenVelocity();
  host.app.doc.CurrentConfigIndex = 5;
  const DriveConfig fifth = Rec(5);
  Type(d.form().txtSpeed, "9");
  Click(d.form().OK);
  EXPECT_EQ(Rec(2).Speed, 9);
  EXPECT_EQ(Rec(5).Speed, fifth.Speed);
  EXPECT_EQ(Rec(5).OpMode, fifth.OpMode);
}

// Advanced: the three values go to the window and come back on its OK; the
// record changes only on the velocity dialog's OK.
TEST_F(VelocityTest, AdvancedHandsItsValuesBackToTheOpener) {
  Rec().AnalogVelocity = true;
  Rec().CmdOffset = -120;
  Rec().AnalogDeadband = 9;
  Rec().AnalogFilter = 2500;
  VelocityDialog& d = OpenVelocity();
  Click(d.form().Advanced);
  AdvancedSettings* a = Advanced();
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->isVisible());
  const Ui::AdvancedSettings& ui = a->form();
  EXPECT_EQ(ui.txtCmdOffset->text(), "-120");
  EXPECT_EQ(ui.txtAnalogDeadband->text(), "9");
  EXPECT_EQ(ui.txtAnalogFilter->text(), "2500");
  Type(ui.txtCmdOffset, "12.5");
  Leave(ui.txtCmdOffset);
  EXPECT_EQ(ui.txtCmdOffset->text(), "12.5");  // a fraction stays in the box
  Type(ui.txtAnalogDeadband, "300");
  Type(ui.txtAnalogFilter, "20000");
  Click(ui.OK);
  EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(d.LocalCmdOffset, 12);  // halves to even
  EXPECT_EQ(d.LocalAnalogDeadband, 255);
  EXPECT_EQ(d.LocalAnalogFilter, 16000);
  EXPECT_EQ(Rec().CmdOffset, -120);
  EXPECT_FALSE(host.app.doc.DataChanged);
  Click(d.form().OK);
  EXPECT_EQ(Rec().CmdOffset, 12);
  EXPECT_EQ(Rec().AnalogDeadband, 255);
  EXPECT_EQ(Rec().AnalogFilter, 16000.0);
}

TEST_F(VelocityTest, AdvancedCancelKeepsTheOpenersValues) {
  Rec().AnalogVelocity = true;
  Rec().CmdOffset = 33;
  VelocityDialog& d = OpenVelocity();
  Click(d.form().Advanced);
  Type(Advanced()->form().txtCmdOffset, "77");
  Click(Advanced()->form().Cancel);
  EXPECT_EQ(d.LocalCmdOffset, 33);
  Click(d.form().OK);
  EXPECT_EQ(Rec().CmdOffset, 33);
}



}  // namespace
}  // namespace velocity_dialog_test
