// The motor window of separate motors, driven through its controls against
// the shipped catalogue.
#include <QSet>

#include "dialogs_motor/motor_fixture.h"
#include "model/Units.h"

namespace zq::test {
namespace {

QStringList Entries(const QComboBox* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
  return out;
}

TEST_F(MotorTest, StartUpListsEveryMotorAndTheFirstBecomesTheRecordsMotor) {
  // No model chosen yet: voltage class 0.
  MakeWindows();
  MotorDialog* d = windows->motorDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(d->ui.MotorList->count(), 28);  // every 'M' and 'A' row, the 'X' one left out
  EXPECT_EQ(d->ui.MotorList->currentText(), "CV17-1S");
  EXPECT_EQ(record().Motor.PartNoX, " CV17-1S");
  EXPECT_DOUBLE_EQ(record().Motor.Current, 1.7);
  EXPECT_EQ(app.CurrentMotorName, " CV17-1S");
  EXPECT_FALSE(d->ui.MotorMore->isHidden());  // the full motor data is shown
  EXPECT_FALSE(app.FillingDialog);
}

TEST_F(MotorTest, TheListOffersTheMotorsOfTheDrivesVoltageAndCurrent) {
  struct Case {
    int drive;
    QStringList entries;
  } cases[] = {
      // Model 20 is a low-current model: the 24 V motors of at most 5 A.
      {drive::ZQ2_24S, {"CV17-1S", "CV17-2S", "CV23-1S", "CV23-2S", "5618S-01", "HT17-075", "HT23-397"}},
      {drive::ZQ5_48_Z, {"CV17-2S", "CV23-1S", "CV23-2S", "CV23-3S", "CV34-1S", "HT23-397", "HT23-401"}},
      // A 120 V drive also lists the 220 V motors.
      {drive::ZQ3_120_Vx, {"CV23-3S", "CV34-1S", "CV34-1S", "CV34-2S", "HT34-485", "HT34-485", "HT34-487"}},
      {drive::ZQ6_220_Vx, {"CV34-1S", "CV34-2S", "HT34-485", "HT34-487"}},
      // Three-phase drives read their own table.
      {drive::ZQ3P_220, {"CV3P-60S", "CV3P-86S", "TS3667-N2", "TS3692-N4"}},
  };
  MakeWindows();
  MotorDialog* d = windows->motorDialog();
  for (const Case& c : cases) {
    SelectDrive(c.drive);
    windows->LoadMotorList();
    QStringList got = Entries(d->ui.MotorList);
    QStringList want = c.entries;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << c.drive;
  }
  EXPECT_TRUE(prompt.Texts().isEmpty());
}

TEST_F(MotorTest, ACatalogueMotorComesWithTheRowOfTheDrivesVoltage) {
  SelectDrive(drive::ZQ5_48_Z);
  MotorDialog& d = OpenMotorDialog();
  Pick(d.ui.MotorList, QStringLiteral("CV23-1S"));
  const MotorParams& m = record().Motor;
  EXPECT_EQ(m.PartNoX, " CV23-1S");  // looked up with its blank
  EXPECT_DOUBLE_EQ(m.Current, 3.4);
  EXPECT_EQ(m.HarmonicGain, 21);     // the 48 V row, not the 24 V one
  EXPECT_EQ(m.Harmonicphase, -4);
  EXPECT_EQ(m.LeadangleDeg, 20);
  EXPECT_EQ(m.LeadangleRps, 9);
  EXPECT_EQ(d.ui.lblSmoothingGain->text(), "21");
  EXPECT_EQ(d.ui.lblSmoothingPhase->text(), "-4");
  EXPECT_EQ(d.ui.lblDeg->text(), "20");
  EXPECT_EQ(d.ui.lblrps->text(), "9");
  EXPECT_EQ(d.ui.lblRatedCurrent->text(), "3.4");
  EXPECT_EQ(d.ui.lblRatedTorque->text(), "1.0");
  EXPECT_EQ(d.ui.lblTorqueUnit->text(), "N m");
  EXPECT_EQ(d.ui.lblRotorInertia->text(), "280.0");
  EXPECT_EQ(d.ui.RotorInertiaUnit->text(), "g cm2");
  EXPECT_EQ(d.ui.Connection->text(), "8 lead parallel");
  EXPECT_EQ(d.HarmonicGain, 21);
  // Its rated current is put into the running current.
  EXPECT_EQ(d.ui.txtDriveCurrent->text(), "3.40");
  EXPECT_EQ(d.ui.SliderMaxCurrent->value(), 340);
}

TEST_F(MotorTest, ARecordsMotorMissingFromTheListIsKeptNotReplaced) {
  SelectDrive(drive::ZQ5_48_Z);
  MotorDialog& d = OpenMotorDialog();
  Pick(d.ui.MotorList, QStringLiteral("HT23-401"));
  Click(d.ui.OK);
  const MotorParams chosen = record().Motor;
  ASSERT_EQ(chosen.PartNoX, "HT23-401");

  // Another model: a 24 V low-current drive does not offer that 5.6 A motor.
  SelectDrive(drive::ZQ2_24S);
  windows->LoadMotorList();
  EXPECT_EQ(d.ui.MotorList->currentIndex(), -1);
  EXPECT_EQ(d.ui.MotorList->placeholderText(), "HT23-401");
  EXPECT_EQ(record().Motor.PartNoX, "HT23-401");
  EXPECT_EQ(record().Motor.HarmonicGain, chosen.HarmonicGain);
  EXPECT_EQ(record().Motor.LeadangleRps, chosen.LeadangleRps);

  // Shown again: still the record's motor, its specs in the labels.
  FormRegistry::instance().Open(QStringLiteral("MotorDialog"));
  EXPECT_EQ(d.ui.MotorList->currentIndex(), -1);
  EXPECT_EQ(d.ui.lblRatedCurrent->text(), "5.6");
  EXPECT_EQ(record().Motor.PartNoX, "HT23-401");
  // OK keeps it too; only a pick replaces it.
  Click(d.ui.OK);
  EXPECT_EQ(record().Motor.PartNoX, "HT23-401");
  EXPECT_EQ(app.CurrentMotorName, "HT23-401");
  FormRegistry::instance().Open(QStringLiteral("MotorDialog"));
  Pick(d.ui.MotorList, QStringLiteral("HT23-397"));
  EXPECT_EQ(record().Motor.PartNoX, "HT23-397");
  EXPECT_TRUE(d.ui.MotorList->placeholderText().isEmpty());
}

// Only the start-up gives a record without a catalogue motor the list's first
// entry (see above). A later load of the list (another model, the refresh
// after an upload) leaves such a record (an older file's) without one: no
// entry is chosen, not even the motor another record left as the current name.
TEST_F(MotorTest, ARecordWithoutAMotorGetsNoneFromALaterLoadOfTheList) {
  SelectDrive(drive::ZQ5_48_Z);
  MakeWindows();
  MotorDialog* d = windows->motorDialog();
  for (const char* current : {"NO-SUCH-MOTOR", " CV23-1S"}) {
    SCOPED_TRACE(current);
    app.doc.CurrentConfigIndex = 3;
    app.CurrentMotorName = current;
    ASSERT_TRUE(record().Motor.PartNoX.empty());
    windows->LoadMotorList();
    EXPECT_EQ(d->ui.MotorList->currentIndex(), -1);
    EXPECT_EQ(d->ui.MotorList->placeholderText(), "(none)");
    EXPECT_EQ(record().Motor.PartNoX, "");
    EXPECT_DOUBLE_EQ(record().Motor.Current, 0.0);
    EXPECT_EQ(record().Motor.HarmonicGain, 0);
  }
}

// The running current's limits, typed and dragged, for catalogue and custom motors.
TEST_F(MotorTest, RunningCurrentCases) {
  struct Case {
    const char* what;
    int drive;
    bool custom;
    const char* motor;     // catalogue entry
    double customRated;
    const char* atEnd;     // the slider pushed to its end (key End)
    const char* typed9;    // 9 typed into the box
    const char* typedLow;  // 0.05 typed
  } cases[] = {
      {"catalogue, 1.5 x rated below the drive", drive::ZQ5_48_Z, false, "HT23-397", 0, "4.20", "4.20", "0.10"},
      {"catalogue CV motor: its rated current", drive::ZQ5_48_Z, false, "CV23-1S", 0, "3.40", "3.40", "0.10"},
      {"catalogue above the drive maximum", drive::ZQ5_48_Z, false, "HT23-401", 0, "5.00", "5.00", "0.10"},
      {"ten-amp drive", drive::ZQ10_80_Z, false, "HT34-485", 0, "9.00", "9.00", "0.10"},
      {"custom: rated current on the slider", drive::ZQ5_48_Z, true, nullptr, 2.0, "2.00", "3.00", "0.10"},
      {"custom above the drive maximum", drive::ZQ3_120_Vx, true, nullptr, 6.0, "3.00", "3.00", "0.10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SelectDrive(c.drive);
    if (!windows) MakeWindows();
    windows->LoadMotorList();
    record().UseCustomMotor = c.custom;
    record().Custom.Current = c.customRated;
    MotorDialog& d = OpenMotorDialog();
    if (c.motor) Pick(d.ui.MotorList, QString::fromLatin1(c.motor));
    ActivateWindowOf(d.ui.SliderMaxCurrent);
    d.ui.SliderMaxCurrent->setFocus();
    QTest::keyClick(d.ui.SliderMaxCurrent, Qt::Key_End);
    EXPECT_EQ(d.ui.txtDriveCurrent->text(), c.atEnd);
    EXPECT_EQ(d.ui.SliderMaxCurrent->value(), SliderPosition(BoxNumber(c.atEnd), 100));
    Enter(d.ui.txtDriveCurrent, QStringLiteral("9"));
    EXPECT_EQ(d.ui.txtDriveCurrent->text(), c.typed9);
    EXPECT_EQ(d.ui.SliderMaxCurrent->value(), SliderPosition(BoxNumber(c.typed9), 100));
    Enter(d.ui.txtDriveCurrent, QStringLiteral("0.05"));
    EXPECT_EQ(d.ui.txtDriveCurrent->text(), c.typedLow);
    EXPECT_EQ(d.ui.SliderMaxCurrent->value(), 10);
    Click(d.ui.Cancel);
  }
}

TEST_F(MotorTest, CustomMotorSliderSpringsBackToItsRatedCurrent) {
  SelectDrive(drive::ZQ5_48_Z);
  record().UseCustomMotor = true;
  record().Custom.Current = 2.0;
  MotorDialog& d = OpenMotorDialog();
  EXPECT_TRUE(d.ui.FrameOtherMotor->isVisible());
  EXPECT_FALSE(d.ui.FrameMotorSpecs->isVisible());
  EXPECT_FALSE(d.ui.MotorList->isEnabled());
  EXPECT_TRUE(d.ui.DefineNewMotor->isEnabled());
  // Dragging above the rated current: back to 2.00 A.
  QSlider* s = d.ui.SliderMaxCurrent;
  ActivateWindowOf(s);
  for (int i = 0; i < 5; ++i) QTest::keyClick(s, Qt::Key_PageUp);
  EXPECT_EQ(s->value(), 200);
  EXPECT_EQ(d.ui.txtDriveCurrent->text(), "2.00");
  // 1.5 x rated typed is taken: the window was filled, program-made settings go uncapped.
  Enter(d.ui.txtDriveCurrent, QStringLiteral("3"));
  EXPECT_EQ(d.ui.txtDriveCurrent->text(), "3.00");
  EXPECT_EQ(s->value(), 300);
  EXPECT_EQ(d.ui.OtherCurrent->text(), "2");
}

// The motor options (standard, custom) and the load-inertia options (value,
// ratio) are two pairs: a click in one never changes the other, and a click on
// the option already chosen leaves it chosen.
TEST_F(MotorTest, MotorAndInertiaOptionsAreSeparatePairs) {
  SelectDrive(drive::ZQ5_48_Z);
  record().UseInertiaRatio = true;
  record().UseCustomMotor = false;
  MotorDialog& d = OpenMotorDialog();
  ASSERT_TRUE(d.ui.optRatio->isChecked());
  ASSERT_TRUE(d.ui.optStandard->isChecked());
  Click(d.ui.optStandard);
  EXPECT_TRUE(d.ui.optStandard->isChecked());
  Click(d.ui.optCustom);
  EXPECT_TRUE(d.ui.optCustom->isChecked());
  EXPECT_FALSE(d.ui.optStandard->isChecked());
  EXPECT_TRUE(d.ui.optRatio->isChecked());
  Click(d.ui.optCustom);
  EXPECT_TRUE(d.ui.optCustom->isChecked());
  Click(d.ui.optValue);
  EXPECT_TRUE(d.ui.optCustom->isChecked());
  Click(d.ui.optStandard);
  EXPECT_TRUE(d.ui.optValue->isChecked());
  Click(d.ui.OK);
  EXPECT_FALSE(record().UseCustomMotor);
  EXPECT_FALSE(record().UseInertiaRatio);
}

TEST_F(MotorTest, RecordToWindowToOkToRecord) {
  SelectDrive(drive::ZQ5_48_Z);
  app.fw.Fw107A = true;
  MakeWindows();
  windows->LoadMotorList();
  DriveConfig& r = record();
  r.RunCurrent = 1.5;
  r.IdleCurrentPct = 40;
  r.IdleCurrentDelay = 0.75;
  r.InertiaUnitIndex = InertiaUnitCode::GCm2;
  r.LoadInertia = 0.00003;  // 300 g cm2
  r.UseInertiaRatio = false;
  r.InertiaRatio = 2.5;
  r.Smoothing = false;
  r.Damping = true;
  r.ReverseMotor = true;
  app.InertiaSet = false;
  app.doc.DataChanged = false;
  MotorDialog& d = OpenMotorDialog();
  EXPECT_EQ(d.ui.txtDriveCurrent->text(), "1.50");
  EXPECT_EQ(d.ui.SliderMaxCurrent->value(), 150);
  EXPECT_EQ(d.ui.txtIdlePercent->text(), "40");
  EXPECT_EQ(d.ui.SliderIdleCurrent->value(), 40);
  EXPECT_EQ(d.ui.IdleDelayTime->text(), "0.75");
  EXPECT_EQ(d.ui.SliderIdleDelay->value(), 75);
  EXPECT_EQ(d.ui.JUnits->currentText(), "g cm2");
  EXPECT_EQ(d.ui.txtLoadInertia->text(), "300");
  EXPECT_TRUE(d.ui.optValue->isChecked());
  EXPECT_TRUE(d.ui.txtLoadInertia->isEnabled());
  EXPECT_FALSE(d.ui.SliderInertiaRatio->isEnabled());
  EXPECT_EQ(d.ui.txtInertiaRatio->text(), "2.5");
  EXPECT_EQ(d.ui.SliderInertiaRatio->value(), 25);
  EXPECT_TRUE(d.ui.chkSmoothingOff->isChecked());
  EXPECT_FALSE(d.ui.chkDampingOff->isChecked());
  EXPECT_TRUE(d.ui.chk_ReverseMotor->isChecked());
  EXPECT_TRUE(d.ui.chk_ReverseMotor->isVisible());
  EXPECT_EQ(d.ui.IdleLabel->text(), "%  (0.60 A)");

  // The user's changes: kg cm2 after g cm2 keeps the number, OK reads it in kg cm2.
  Pick(d.ui.JUnits, QStringLiteral("kg cm2"));
  EXPECT_EQ(d.ui.txtLoadInertia->text(), "300");
  Enter(d.ui.txtIdlePercent, QStringLiteral("95"));  // the slider and the record stop at 90
  EXPECT_EQ(d.ui.txtIdlePercent->text(), "90");
  EXPECT_EQ(d.ui.SliderIdleCurrent->value(), 90);
  Enter(d.ui.IdleDelayTime, QStringLiteral("12"));
  EXPECT_EQ(d.ui.IdleDelayTime->text(), "10.00");
  EXPECT_EQ(d.ui.SliderIdleDelay->value(), 1000);
  Click(d.ui.chkSmoothingOff);
  Click(d.ui.chkDampingOff);
  Click(d.ui.chk_ReverseMotor);
  Pick(d.ui.MotorList, QStringLiteral("HT23-397"));  // peak 1.5 x 2.8 A
  EXPECT_EQ(d.ui.txtDriveCurrent->text(), "2.80");
  Enter(d.ui.txtDriveCurrent, QStringLiteral("3.333"));
  EXPECT_EQ(d.ui.txtDriveCurrent->text(), "3.33");
  Click(d.ui.OK);

  EXPECT_FALSE(d.isVisible());
  EXPECT_DOUBLE_EQ(r.RunCurrent, 3.33);
  EXPECT_EQ(r.IdleCurrentPct, 90);
  EXPECT_DOUBLE_EQ(r.IdleCurrentDelay, 10);
  EXPECT_EQ(r.InertiaUnitIndex, InertiaUnitCode::KgCm2);
  EXPECT_DOUBLE_EQ(r.LoadInertia, 0.03);  // 300 kg cm2 in kg m2
  EXPECT_FALSE(r.UseInertiaRatio);
  EXPECT_DOUBLE_EQ(r.InertiaRatio, 2.5);
  EXPECT_TRUE(r.Smoothing);
  EXPECT_FALSE(r.Damping);
  EXPECT_FALSE(r.ReverseMotor);
  EXPECT_FALSE(r.UseCustomMotor);
  EXPECT_FALSE(r.Unconfigured);
  EXPECT_TRUE(app.doc.DataChanged);
  EXPECT_TRUE(app.InertiaSet);
  EXPECT_EQ(app.CurrentMotorName, "HT23-397");
  EXPECT_EQ(host.summaries, 1);

  // The ratio instead: slider in tenths, box 0..20.
  FormRegistry::instance().Open(QStringLiteral("MotorDialog"));
  Click(d.ui.optRatio);
  EXPECT_FALSE(d.ui.txtLoadInertia->isEnabled());
  Enter(d.ui.txtInertiaRatio, QStringLiteral("25"));
  EXPECT_EQ(d.ui.txtInertiaRatio->text(), "20");
  EXPECT_EQ(d.ui.SliderInertiaRatio->value(), 200);
  ActivateWindowOf(d.ui.SliderInertiaRatio);
  QTest::keyClick(d.ui.SliderInertiaRatio, Qt::Key_Home);
  for (int i = 0; i < 15; ++i) QTest::keyClick(d.ui.SliderInertiaRatio, Qt::Key_Right);
  EXPECT_EQ(d.ui.txtInertiaRatio->text(), "1.5");
  Click(d.ui.OK);
  EXPECT_TRUE(r.UseInertiaRatio);
  EXPECT_DOUBLE_EQ(r.InertiaRatio, 1.5);
}

TEST_F(MotorTest, CancelKeepsTheNewMotorButNotTheNewCurrent) {
  SelectDrive(drive::ZQ5_48_Z);
  MakeWindows();
  windows->LoadMotorList();
  record().RunCurrent = 1.5;
  MotorDialog& d = OpenMotorDialog();
  Pick(d.ui.MotorList, QStringLiteral("HT23-397"));
  EXPECT_EQ(d.ui.txtDriveCurrent->text(), "2.80");
  Click(d.ui.Cancel);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(record().Motor.PartNoX, "HT23-397");
  EXPECT_DOUBLE_EQ(record().RunCurrent, 1.5);
  EXPECT_FALSE(app.doc.DataChanged);
  EXPECT_NE(app.CurrentMotorName, "HT23-397");

  // OK after it stores both and names the motor.
  FormRegistry::instance().Open(QStringLiteral("MotorDialog"));
  EXPECT_EQ(d.ui.txtDriveCurrent->text(), "1.50");  // refilled from the record
  Pick(d.ui.MotorList, QStringLiteral("HT23-397"));
  Click(d.ui.OK);
  EXPECT_DOUBLE_EQ(record().RunCurrent, 2.8);
  EXPECT_EQ(app.CurrentMotorName, "HT23-397");
}

TEST_F(MotorTest, EachRecordKeepsItsOwnMotor) {
  SelectDrive(drive::ZQ5_48_Z);
  MakeWindows();
  windows->LoadMotorList();
  MotorDialog& d = OpenMotorDialog();
  Pick(d.ui.MotorList, QStringLiteral("CV23-1S"));
  Click(d.ui.OK);
  app.doc.CurrentConfigIndex = 1;
  FormRegistry::instance().Open(QStringLiteral("MotorDialog"));
  Pick(d.ui.MotorList, QStringLiteral("HT23-401"));
  Click(d.ui.OK);
  EXPECT_EQ(app.doc.Configs[0].Motor.PartNoX, " CV23-1S");
  EXPECT_EQ(app.doc.Configs[0].Motor.HarmonicGain, 21);
  EXPECT_EQ(app.doc.Configs[1].Motor.PartNoX, "HT23-401");
  EXPECT_EQ(app.doc.Configs[1].Motor.HarmonicGain, 34);
  // Back on record 0 the window shows record 0's motor.
  app.doc.CurrentConfigIndex = 0;
  FormRegistry::instance().Open(QStringLiteral("MotorDialog"));
  EXPECT_EQ(d.ui.MotorList->currentText(), "CV23-1S");
  EXPECT_EQ(d.ui.lblSmoothingGain->text(), "21");
}

TEST_F(MotorTest, ReverseBoxFollowsTheFirmwareAndHelpPagesOpen) {
  SelectDrive(drive::ZQ5_48_Z);
  record().ReverseMotor = true;
  MotorDialog& d = OpenMotorDialog();
  EXPECT_FALSE(d.ui.chk_ReverseMotor->isVisible());  // no drive identified
  EXPECT_TRUE(d.ui.chk_ReverseMotor->isChecked());
  Click(d.ui.OK);
  EXPECT_TRUE(record().ReverseMotor);

  FormRegistry::instance().Open(QStringLiteral("MotorDialog"));
  Click(d.ui.Help);
  Click(d.ui.Wiring);
  EXPECT_EQ(helpPages, (std::vector<QString>{"/help/ConfigSoftware_Motor.html", "/help/Connecting_the_Motor.html"}));
}

TEST_F(MotorTest, OkPressedWhileABoxIsStillBeingEdited) {
  SelectDrive(drive::ZQ5_48_Z);
  MotorDialog& d = OpenMotorDialog();
  Pick(d.ui.MotorList, QStringLiteral("HT23-397"));
  TypeInto(d.ui.txtDriveCurrent, QStringLiteral("7x"));  // the download presses OK now
  d.ui.OK->click();
  EXPECT_DOUBLE_EQ(record().RunCurrent, 4.2);  // held to the peak
  EXPECT_FALSE(d.isVisible());
}

TEST_F(MotorTest, TheLimitersHooksReachTheVisibleWindowOnly) {
  SelectDrive(drive::ZQ10_80_Z);
  MakeWindows();
  windows->LoadMotorList();
  EXPECT_FALSE(windows->MotorSliderMaxCurrent(false));  // hidden
  EXPECT_FALSE(windows->ActiveMotorDialogCustom());
  record().UseCustomMotor = true;
  record().Custom.Current = 8;
  record().RunCurrent = 8;
  MotorDialog& d = OpenMotorDialog();
  EXPECT_EQ(windows->MotorSliderMaxCurrent(false), 800);
  EXPECT_FALSE(windows->MotorSliderMaxCurrent(true));
  EXPECT_EQ(windows->ActiveMotorDialogCustom(), true);  // the window is the active one
  windows->SetMotorSliderMaxCurrent(false, 500);
  EXPECT_EQ(d.ui.SliderMaxCurrent->value(), 500);
  EXPECT_EQ(d.ui.txtDriveCurrent->text(), "5.00");
}

TEST_F(MotorTest, TheWindowLooksRight) {
  SelectDrive(drive::ZQ5_48_Z);
  app.fw.Fw107A = true;
  MotorDialog& d = OpenMotorDialog();
  EXPECT_TRUE(FormLooksRight(d));
  Click(d.ui.optCustom);
  EXPECT_TRUE(FormLooksRight(d));
}

}  // namespace
}  // namespace zq::test
