// The integrated motor window and its waveform smoothing dialog.
#include "dialogs_motor/motor_fixture.h"
#include "model/Units.h"

namespace zq::test {
namespace {

// Drives the integrated motor window and its smoothing dialog by clicks, typing and keys, then
// compares three places that must agree: the records in app.doc.Configs, the boxes and labels, and
// the sliders. The model and sub-model are chosen first, because LoadMotorInfo uses them to find
// the motor it puts into every record. Opening the window fills it from the current record, OK
// writes it back, and Cancel drops the edits. Smoothing values take one step more: the dialog's OK
// hands them to the motor window, whose own OK stores them.
class KobTest : public MotorTest {
 protected:
  // A KOB2311 (5 A) drive with its sub-model.
  void SelectKob(int subModel = 1) {
    SelectDrive(drive::KOB2311);
    app.sel.SubModelID = subModel;
  }
};

TEST_F(KobTest, LoadingTheMotorGivesEveryRecordTheDrivesOwnMotor) {
  SelectKob();
  app.doc.Configs[5].Motor.PartNoX = "KOB2311-00";
  MakeWindows();
  KOBMotorDialog* d = windows->kobMotorDialog();  // made by the first load, as the sub-model choice does
  ASSERT_NE(d, nullptr);
  windows->LoadMotorInfo();
  for (const DriveConfig& r : app.doc.Configs) {
    EXPECT_DOUBLE_EQ(r.Motor.Current, 4.5);
    EXPECT_DOUBLE_EQ(r.Motor.Torque, 1.0);
    EXPECT_EQ(r.Motor.TorqueUnit, 4);
    EXPECT_DOUBLE_EQ(r.Motor.Inertia, 300.0);
    EXPECT_EQ(r.Motor.InertiaUnit, 1);
    EXPECT_EQ(r.Motor.HarmonicGain, 22);
    EXPECT_EQ(r.Motor.Harmonicphase, 6);
    EXPECT_EQ(r.Motor.LeadangleDeg, 18);
    EXPECT_EQ(r.Motor.LeadangleRps, 12);
    EXPECT_DOUBLE_EQ(r.Motor.PWMmaxPct, 100.0);
  }
  EXPECT_EQ(app.doc.Configs[5].Motor.PartNoX, "KOB2311-00");  // part numbers are not the motor columns
  EXPECT_EQ(d->ui.lblRatedCurrent->text(), "4.5");
  EXPECT_EQ(d->ui.lblRatedTorque->text(), "1");
  EXPECT_EQ(d->ui.lblTorqueUnit->text(), "N m");
  EXPECT_EQ(d->ui.lblRotorInertia->text(), "300");
  EXPECT_EQ(d->ui.RotorInertiaUnit->text(), "g cm2");
  EXPECT_EQ(d->ui.lblSmoothingGain->text(), "22");
  EXPECT_EQ(d->ui.lblSmoothingPhase->text(), "6");
  EXPECT_EQ(d->ui.lblDeg->text(), "18");
  EXPECT_EQ(d->ui.lblrps->text(), "12.00");
  // The window keeps its own copy of the gain beside the label and the record, so it is checked
  // separately.
  EXPECT_EQ(d->HarmonicGain, 22);
  // Rated 4.5 A on a 5 A drive: the running current preset is 4.50.
  EXPECT_EQ(d->ui.SliderMaxCurrent->value(), 450);
  // The slider counts hundredths of an ampere, so 4.50 A stands at 450.
  EXPECT_EQ(d->ui.txtDriveCurrent->text(), "4.50");
  // Rated 6 A where the drive gives 5 A: 5.00.
  app.sel.ModelNumber = 65;
  // The window stays the same and is refilled. Only the running current is cut to 5.00 A; the
  // record keeps the motor's true rating of 6 A.
  app.sel.SubModelID = 5;
  windows->LoadMotorInfo();
  EXPECT_EQ(d->ui.SliderMaxCurrent->value(), 500);
  EXPECT_EQ(d->ui.txtDriveCurrent->text(), "5.00");
  EXPECT_DOUBLE_EQ(app.doc.Configs[9].Motor.Current, 6.0);
  // No row: nothing changes.
  app.sel.SubModelID = 99;
  // Sub-model 99 finds no motor, so the records and labels must still hold the 6 A of the load
  // before, not zeros or blanks.
  windows->LoadMotorInfo();
  EXPECT_DOUBLE_EQ(app.doc.Configs[9].Motor.Current, 6.0);
  EXPECT_EQ(d->ui.lblRatedCurrent->text(), "6");
}

TEST_F(KobTest, TunedSmoothingSurvivesAReloadOfTheSameMotorButNotAnotherSubModel) {
  SelectKob();
  KOBMotorDialog& d = OpenKobDialog();
  Click(d.ui.Advance);
  MotorAdvanceDialogKBO23* s = windows->smoothingDialog();
  ASSERT_TRUE(s->isVisible());
  EXPECT_EQ(s->ui.Gain->text(), "22");  // the record's smoothing
  EXPECT_EQ(s->ui.Phase->text(), "6");
  EXPECT_EQ(s->ui.SliderGain->value(), 22);
  Enter(s->ui.Gain, QStringLiteral("1200"));
  Enter(s->ui.Phase, QStringLiteral("-20"));
  // Cleared here so that the check after the dialog's OK shows whether that OK alone marks the
  // document as changed.
  app.doc.DataChanged = false;
  Click(s->ui.OK);
  EXPECT_FALSE(s->isVisible());
  // Reported into the motor window, which stores them at its own OK.
  EXPECT_EQ(d.ui.lblSmoothingGain->text(), "1200");
  EXPECT_EQ(d.ui.lblSmoothingPhase->text(), "-20");
  EXPECT_EQ(record().Motor.HarmonicGain, 22);
  EXPECT_FALSE(app.doc.DataChanged);
  Click(d.ui.OK);
  EXPECT_EQ(record().Motor.HarmonicGain, 1200);
  EXPECT_EQ(record().Motor.Harmonicphase, -20);
  EXPECT_TRUE(app.doc.DataChanged);
  EXPECT_EQ(app.doc.Configs[1].Motor.HarmonicGain, 22);  // the other records keep theirs

  // Record 3 got another motor meanwhile (a separate-motor drive was chosen in between).
  app.doc.Configs[3].Motor.Current = 2.0;
  // Record 3 now differs in rated current as well as gain, while the current record differs from
  // the drive's motor only in its tuned smoothing. The reload must tell them apart: 1200 stays, 99
  // goes back to 22.
  app.doc.Configs[3].Motor.HarmonicGain = 99;
  windows->LoadMotorInfo();  // the same model and sub-model again
  EXPECT_EQ(record().Motor.HarmonicGain, 1200);
  EXPECT_EQ(d.ui.lblSmoothingGain->text(), "1200");
  EXPECT_DOUBLE_EQ(app.doc.Configs[3].Motor.Current, 4.5);  // the drive's own motor again
  EXPECT_EQ(app.doc.Configs[3].Motor.HarmonicGain, 22);

  // The same call as before now discards the tuned 1200, since tuning belongs to the sub-model it
  // was made for.
  app.sel.SubModelID = 2;  // another sub-model: its motor for every record
  windows->LoadMotorInfo();
  EXPECT_EQ(record().Motor.HarmonicGain, 22);
  EXPECT_EQ(d.ui.lblSmoothingGain->text(), "22");
}

TEST_F(KobTest, SmoothingBoxesAndSlidersAgreeAndCancelWritesNothing) {
  SelectKob();
  KOBMotorDialog& d = OpenKobDialog();
  Click(d.ui.Advance);
  MotorAdvanceDialogKBO23* s = windows->smoothingDialog();
  // Phase is held to -128..128 and gain to at most 10000; fractions are rounded and text that is
  // no number counts as 0.
  struct Case {
    QLineEdit* box;
    QSlider* slider;
    const char* typed;
    const char* shown;
  } cases[] = {
      {s->ui.Phase, s->ui.SliderPhase, "-200", "-128"}, {s->ui.Phase, s->ui.SliderPhase, "200", "128"},
      {s->ui.Phase, s->ui.SliderPhase, "12.6", "13"},   {s->ui.Gain, s->ui.SliderGain, "20000", "10000"},
      {s->ui.Gain, s->ui.SliderGain, "4321", "4321"},   {s->ui.Gain, s->ui.SliderGain, "x", "0"},
  };
  // The cases share one open dialog, so each starts where the last one left the slider. The 12.6
  // case, for example, moves the phase slider from 128 to 13.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Enter(c.box, QString::fromLatin1(c.typed));
    EXPECT_EQ(c.box->text(), c.shown);
    EXPECT_EQ(c.slider->value(), BoxNumber(c.shown));
  }
  // 12.6 typed while the slider already stands at 13: still 13.
  Enter(s->ui.Phase, QStringLiteral("13"));
  // A Qt slider set to the value it already has sends no change signal, so the box cannot rely on
  // the slider to replace 12.6 with 13.
  Enter(s->ui.Phase, QStringLiteral("12.6"));
  EXPECT_EQ(s->ui.Phase->text(), "13");
  app.doc.DataChanged = false;
  // The dialog stands at gain 0 and phase 13 here, both different from the record's 22 and 6, so a
  // stray write would show.
  Click(s->ui.Cancel);
  EXPECT_EQ(record().Motor.HarmonicGain, 22);
  EXPECT_EQ(record().Motor.Harmonicphase, 6);
  EXPECT_FALSE(app.doc.DataChanged);
  EXPECT_EQ(d.ui.lblSmoothingGain->text(), "22");

  // The wizard's results land in the sliders and the boxes.
  Click(d.ui.Advance);
  ASSERT_EQ(windows->SmoothingTarget(), s);
  s->SetSmoothing(1500, -30);
  EXPECT_EQ(s->ui.Gain->text(), "1500");
  EXPECT_EQ(s->ui.Phase->text(), "-30");
  EXPECT_FALSE(s->ui.MoreOrLess->isEnabled());  // the wizard is not installed in this test
}

TEST_F(KobTest, RunningAndAccelCurrentsAreCoupledAndHeldToThePeak) {
  SelectKob();
  MakeWindows();
  // The window is made before the records are edited, so nothing done at its creation can replace
  // the currents set below.
  windows->kobMotorDialog();
  // With 3 A the motor's peak of 4.5 A lies below the drive's 5 A, which makes the motor, not the
  // drive, the limit under test.
  for (DriveConfig& r : app.doc.Configs) r.Motor.Current = 3.0;  // peak 1.5 x 3 A = 4.5 A
  record().RunCurrent = 3.0;
  record().AccelDecelCurrent = 3.0;
  KOBMotorDialog& d = OpenKobDialog();
  EXPECT_EQ(d.ui.txtDriveCurrent->text(), "3.00");
  EXPECT_EQ(d.ui.txtAccelDecelCurrent->text(), "3.00");

  Enter(d.ui.txtDriveCurrent, QStringLiteral("9"));
  EXPECT_EQ(d.ui.txtDriveCurrent->text(), "4.50");
  EXPECT_EQ(d.ui.SliderMaxCurrent->value(), 450);
  Enter(d.ui.txtDriveCurrent, QStringLiteral("3"));
  Enter(d.ui.txtAccelDecelCurrent, QStringLiteral("2"));  // not below the running current
  EXPECT_EQ(d.ui.txtAccelDecelCurrent->text(), "3.00");
  // The accel current may never be below the running current. Typing too low an accel current
  // lifts that entry, while raising the running current from 3 to 4 pulls the accel current up
  // with it.
  Enter(d.ui.txtDriveCurrent, QStringLiteral("4"));  // raises the accel current
  EXPECT_EQ(d.ui.txtDriveCurrent->text(), "4.00");
  EXPECT_EQ(d.ui.txtAccelDecelCurrent->text(), "4.00");
  EXPECT_EQ(d.ui.SliderAccelDecelCurrent->value(), 400);
  Enter(d.ui.txtAccelDecelCurrent, QStringLiteral("7"));
  EXPECT_EQ(d.ui.txtAccelDecelCurrent->text(), "4.50");
  Enter(d.ui.txtDriveCurrent, QStringLiteral("abc"));  // no number: 0.10
  EXPECT_EQ(d.ui.txtDriveCurrent->text(), "0.10");

  // The sliders pushed to their ends stop at the peak.
  ActivateWindowOf(d.ui.SliderMaxCurrent);
  QTest::keyClick(d.ui.SliderMaxCurrent, Qt::Key_End);
  EXPECT_EQ(d.ui.txtDriveCurrent->text(), "4.50");
  // The running current is already at the 4.50 A peak, so lower and upper limit meet and the accel
  // current has only one value left.
  QTest::keyClick(d.ui.SliderAccelDecelCurrent, Qt::Key_Home);  // not below the running current
  EXPECT_EQ(d.ui.txtAccelDecelCurrent->text(), "4.50");
}

TEST_F(KobTest, RecordToWindowToOkToRecord) {
  SelectKob();
  MakeWindows();
  windows->kobMotorDialog();
  DriveConfig& r = record();
  r.RunCurrent = 0;  // never set: the drive's maximum
  r.AccelDecelCurrent = 4.0;
  r.IdleCurrentPct = 50;
  r.IdleCurrentDelay = 0.4;
  r.InertiaUnitIndex = InertiaUnitCode::OzInSec2;
  // Records hold inertia in kg m2 whatever the display unit; 0.0070616 is one oz in sec2, so the
  // box shows 2.0.
  r.LoadInertia = 0.0070616 * 2;  // 2 oz in sec2
  r.UseInertiaRatio = true;
  r.InertiaRatio = 1.0;
  r.Smoothing = true;
  r.Damping = false;
  app.InertiaSet = false;
  KOBMotorDialog& d = OpenKobDialog();
  EXPECT_EQ(d.windowTitle(), "Integrated Motor");
  EXPECT_EQ(d.ui.txtDriveCurrent->text(), "5.00");
  EXPECT_EQ(d.ui.SliderMaxCurrent->value(), 500);
  EXPECT_EQ(d.ui.txtAccelDecelCurrent->text(), "4.00");
  // The idle label is the percentage of the running current: 50 % of 5.00 A is 2.50 A, and 1.50 A
  // once 3 A is typed below.
  EXPECT_EQ(d.ui.IdleLabel->text(), "%  (2.50 A)");
  EXPECT_EQ(d.ui.IdleDelayTime->text(), "0.40");
  EXPECT_EQ(d.ui.JUnits->currentText(), "oz in sec2");
  EXPECT_EQ(d.ui.txtLoadInertia->text(), "2.0");
  EXPECT_TRUE(d.ui.optRatio->isChecked());
  EXPECT_FALSE(d.ui.txtLoadInertia->isEnabled());
  EXPECT_EQ(d.ui.txtInertiaRatio->text(), "1");
  // The two "Off" boxes show the opposite of the record's flags: Damping false ticks its box,
  // Smoothing true leaves its box clear.
  EXPECT_TRUE(d.ui.chkDampingOff->isChecked());
  EXPECT_FALSE(d.ui.chkSmoothingOff->isChecked());
  EXPECT_TRUE(d.ui.Advance->isEnabled());

  Enter(d.ui.txtDriveCurrent, QStringLiteral("3"));
  // TypeInto leaves the box still being edited, unlike Enter, so this checks the label during
  // typing.
  TypeInto(d.ui.txtIdlePercent, QStringLiteral("x"));  // no number: the label stays
  EXPECT_EQ(d.ui.IdleLabel->text(), "%  (1.50 A)");
  Enter(d.ui.txtIdlePercent, QStringLiteral("50"));
  EXPECT_EQ(d.ui.IdleLabel->text(), "%  (1.50 A)");
  ActivateWindowOf(d.ui.SliderInertiaRatio);
  QTest::keyClick(d.ui.SliderInertiaRatio, Qt::Key_Home);
  // The ratio slider moves in tenths, so 15 steps up from its low end give 1.5.
  for (int i = 0; i < 15; ++i) QTest::keyClick(d.ui.SliderInertiaRatio, Qt::Key_Right);
  EXPECT_EQ(d.ui.txtInertiaRatio->text(), "1.5");
  // The inertia box is disabled while the ratio is chosen, so this click must come before typing.
  // The unit is picked before the number too: 12.5 kg cm2 x 0.0001 gives the 0.00125 kg m2
  // expected below.
  Click(d.ui.optValue);
  Pick(d.ui.JUnits, QStringLiteral("kg cm2"));
  Enter(d.ui.txtLoadInertia, QStringLiteral("12.5"));
  Click(d.ui.chkDampingOff);
  Click(d.ui.OK);
  EXPECT_FALSE(d.isVisible());
  EXPECT_DOUBLE_EQ(r.RunCurrent, 3.0);
  EXPECT_DOUBLE_EQ(r.AccelDecelCurrent, 4.0);
  EXPECT_EQ(r.IdleCurrentPct, 50);
  EXPECT_DOUBLE_EQ(r.IdleCurrentDelay, 0.4);
  EXPECT_EQ(r.InertiaUnitIndex, InertiaUnitCode::KgCm2);
  EXPECT_DOUBLE_EQ(r.LoadInertia, 0.00125);
  EXPECT_FALSE(r.UseInertiaRatio);
  EXPECT_DOUBLE_EQ(r.InertiaRatio, 1.5);
  EXPECT_TRUE(r.Damping);
  EXPECT_TRUE(app.InertiaSet);
  EXPECT_TRUE(app.doc.DataChanged);
  EXPECT_EQ(host.summaries, 1);

  // Cancel writes nothing, but the smoothing switch acts at once.
  app.doc.DataChanged = false;
  FormRegistry::instance().Open(QStringLiteral("KOBMotorDialog"));
  Enter(d.ui.txtDriveCurrent, QStringLiteral("2"));
  // This writes the record without waiting for OK and without marking the document changed, so
  // Cancel brings back the running current but not the smoothing.
  Click(d.ui.chkSmoothingOff);
  EXPECT_FALSE(d.ui.Advance->isEnabled());
  EXPECT_FALSE(r.Smoothing);
  Click(d.ui.Cancel);
  EXPECT_DOUBLE_EQ(r.RunCurrent, 3.0);
  EXPECT_FALSE(r.Smoothing);
  EXPECT_FALSE(app.doc.DataChanged);
}

TEST_F(KobTest, ReverseDirectionNeedsTheFirmwareOfTheModel) {
  // KOB2311 depends on Fw107A, while KOB1101 ignores that flag and needs Fw120N. The DAV2411 case
  // sets both, so it does not show which one counts.
  struct Case {
    int drive;
    bool fw107A, fw120N;
    bool shown;
  } cases[] = {
      {drive::KOB2311, false, false, false}, {drive::KOB2311, true, false, true},
      {drive::KOB1101, true, false, false},  {drive::KOB1101, false, true, true},
      {drive::DAV2411, true, true, true},
  };
  MakeWindows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drive);
    SelectDrive(c.drive);
    app.fw.Fw107A = c.fw107A;
    app.fw.Fw120N = c.fw120N;
    KOBMotorDialog& d = OpenKobDialog();
    // Qt reports a child as visible only while its window is shown, so these checks must come
    // before the Cancel, which also lets the next case open the window afresh.
    EXPECT_EQ(d.ui.chk_ReverseMotor->isVisible(), c.shown);
    EXPECT_EQ(d.ui.lbl_ReverseMotor->isVisible(), c.shown);
    Click(d.ui.Cancel);
  }
}

TEST_F(KobTest, TheWindowsLookRight) {
  SelectKob();
  // Brings up the reverse direction controls, so the layout check covers them as well.
  app.fw.Fw107A = true;
  KOBMotorDialog& d = OpenKobDialog();
  EXPECT_TRUE(FormLooksRight(d));
  Click(d.ui.Advance);
  EXPECT_TRUE(FormLooksRight(*windows->smoothingDialog()));
  Click(d.ui.Help);
  EXPECT_EQ(helpPages, std::vector<QString>{"/help/Config_Motor_KOB.html"});
}

}  // namespace
}  // namespace zq::test
