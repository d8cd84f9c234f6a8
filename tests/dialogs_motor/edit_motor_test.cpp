// The custom motor editor, opened from the motor window's button. Its OK hands
// the motor back to that window, whose OK stores it into the record.
#include <functional>

#include "dialogs_motor/motor_fixture.h"

namespace zq::test {
namespace {

class EditMotorTest : public MotorTest {
 protected:
  // The motor window with the custom option, and the editor opened from it.
  EditMotor& OpenEditor() {
    record().UseCustomMotor = true;
    MotorDialog& d = OpenMotorDialog();
    motor = &d;
    Click(d.ui.DefineNewMotor);
    EditMotor* e = windows->editMotor();
    EXPECT_TRUE(e->isVisible());
    return *e;
  }
  MotorDialog* motor = nullptr;
};

TEST_F(EditMotorTest, OpensWithTheRecordsCustomMotor) {
  SelectDrive(drive::ZQ5_48_Z);
  CustomMotorParams& c = record().Custom;  // the record's defaults, but an odd torque unit
  c.TorqueUnit = 7;
  EditMotor& e = OpenEditor();
  EXPECT_TRUE(app.FillingDialog);
  EXPECT_EQ(e.windowTitle(), "Define Custom Motor");
  EXPECT_EQ(e.ui.txtRatedCurrent->text(), "2");
  EXPECT_EQ(e.ui.txtRatedTorque->text(), "118");
  EXPECT_EQ(e.ui.TorqueUnit->currentText(), "oz in");  // 7 is no entry: the first
  EXPECT_EQ(e.ui.txtRotorInertia->text(), "300");
  EXPECT_EQ(e.ui.JUnits->currentText(), "g cm2");
  EXPECT_EQ(e.ui.txtMotorName->text(), "custom motor");
  EXPECT_EQ(e.ui.txtR->text(), "3.6");
  EXPECT_EQ(e.ui.txtL->text(), "10");
  // 16000/170 %, a computed value: the slider and the box show 94.
  EXPECT_EQ(e.ui.txtMaxVolts->text(), "94");
  EXPECT_EQ(e.ui.SliderMaxVolts->value(), 94);
  EXPECT_EQ(e.ui.txtDeg->text(), "120");
  EXPECT_EQ(e.ui.txtRPS->text(), "25");
  EXPECT_EQ(e.ui.Gain->text(), "0");
  EXPECT_EQ(e.ui.Phase->text(), "0");
  // The wizard is not installed in this test: its button says so.
  EXPECT_FALSE(e.ui.Wizard->isEnabled());
  EXPECT_EQ(e.ui.Wizard->toolTip(), FormRegistry::NotAvailableText());

  Click(e.ui.OK);
  EXPECT_FALSE(app.doc.DataChanged);
  Click(motor->ui.OK);
  EXPECT_EQ(c.TorqueUnit, 0);
  EXPECT_EQ(c.Volts, 94);  // what the editor showed
  EXPECT_DOUBLE_EQ(c.Current, 2);
  EXPECT_TRUE(record().UseCustomMotor);
  EXPECT_TRUE(app.doc.DataChanged);
  EXPECT_TRUE(app.FillingDialog);
}

TEST_F(EditMotorTest, BoxesAreHeldToTheirRanges) {
  SelectDrive(drive::ZQ5_48_Z);
  EditMotor& e = OpenEditor();
  struct Case {
    QLineEdit* box;
    const char* typed;
    const char* shown;
  } cases[] = {
      {e.ui.txtRatedCurrent, "25", "20"}, {e.ui.txtRatedCurrent, "0", "0.01"},
      {e.ui.txtDeg, "400", "360"},        {e.ui.txtDeg, "30", "45"},
      {e.ui.txtRPS, "4", "5"},            {e.ui.txtRPS, "150", "100"},
      {e.ui.txtR, "0", "0.1"},            {e.ui.txtL, "999", "320"},
      {e.ui.txtMaxVolts, "5", "10"},      {e.ui.txtMaxVolts, "88.6", "88.6"},
      {e.ui.Gain, "20000", "10000"},      {e.ui.Gain, "1234.6", "1235"},
      {e.ui.Phase, "-200", "-128"},       {e.ui.Phase, "12.6", "13"},
      {e.ui.txtRatedTorque, "x", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box->objectName().toStdString() + " " + c.typed);
    Enter(c.box, QString::fromLatin1(c.typed));
    EXPECT_EQ(c.box->text(), c.shown);
  }
  // Gain and phase move their sliders; the voltage box leaves its slider alone.
  EXPECT_EQ(e.ui.SliderGain->value(), 1235);
  EXPECT_EQ(e.ui.SliderPhase->value(), 13);
  EXPECT_EQ(e.ui.SliderMaxVolts->value(), 94);
  ActivateWindowOf(e.ui.SliderGain);
  QTest::keyClick(e.ui.SliderGain, Qt::Key_Home);
  for (int i = 0; i < 15; ++i) QTest::keyClick(e.ui.SliderGain, Qt::Key_PageUp);
  EXPECT_EQ(e.ui.Gain->text(), "1500");
  Enter(e.ui.Gain, QStringLiteral("1234.6"));
  Click(e.ui.OK);
  Click(motor->ui.OK);
  EXPECT_EQ(record().Custom.HarmonicGain, 1235);
  EXPECT_EQ(record().Custom.Harmonicphase, 13);
  EXPECT_DOUBLE_EQ(record().Custom.Volts, 88.6);
}

// What is typed into a box is what OK stores, to the field's resolution (the
// lead angle and its speed, the gain and the phase are whole numbers). The
// voltage slider shows whole percents: moving it writes its value into the box.
TEST_F(EditMotorTest, TypedValuesAreStoredAsTyped) {
  SelectDrive(drive::ZQ5_48_Z);
  EditMotor& e = OpenEditor();
  const CustomMotorParams& c = record().Custom;
  struct Case {
    QLineEdit* box;
    const char* typed;
    std::function<double()> stored;
    double expected;
  };
  const Case cases[] = {
      {e.ui.txtRatedCurrent, "1.37", [&] { return c.Current; }, 1.37},
      {e.ui.txtRatedTorque, "85.25", [&] { return c.Torque; }, 85.25},
      {e.ui.txtRotorInertia, "0.125", [&] { return c.Inertia; }, 0.125},
      {e.ui.txtR, "2.35", [&] { return c.R; }, 2.35},
      {e.ui.txtL, "7.75", [&] { return c.L; }, 7.75},
      {e.ui.txtMaxVolts, "55.5", [&] { return c.Volts; }, 55.5},
      {e.ui.txtDeg, "100.4", [&] { return double(c.LeadangleDeg); }, 100},
      {e.ui.txtRPS, "33", [&] { return double(c.LeadangleRps); }, 33},
      {e.ui.Gain, "2750", [&] { return double(c.HarmonicGain); }, 2750},
      {e.ui.Phase, "-21", [&] { return double(c.Harmonicphase); }, -21},
  };
  for (const Case& k : cases) Enter(k.box, QString::fromLatin1(k.typed));
  for (const Case& k : cases) EXPECT_EQ(k.box->text(), k.typed) << k.box->objectName().toStdString();
  EXPECT_EQ(e.ui.SliderMaxVolts->value(), 94);
  EXPECT_EQ(e.ui.SliderGain->value(), 2750);
  EXPECT_EQ(e.ui.SliderPhase->value(), -21);
  Click(e.ui.OK);
  EXPECT_EQ(motor->ui.OtherCurrent->text(), "1.37");
  Click(motor->ui.OK);
  for (const Case& k : cases) EXPECT_DOUBLE_EQ(k.stored(), k.expected) << k.box->objectName().toStdString();

  // Opened again: the slider stands on 56, the box shows the stored 55.5.
  OpenEditor();
  EXPECT_EQ(e.ui.SliderMaxVolts->value(), 56);
  EXPECT_EQ(e.ui.txtMaxVolts->text(), "55.5");
  ActivateWindowOf(e.ui.SliderMaxVolts);
  e.ui.SliderMaxVolts->setFocus(Qt::TabFocusReason);
  QTest::keyClick(e.ui.SliderMaxVolts, Qt::Key_PageUp);
  EXPECT_EQ(e.ui.txtMaxVolts->text(), "66");
  Click(e.ui.OK);
  Click(motor->ui.OK);
  EXPECT_DOUBLE_EQ(c.Volts, 66);
}

TEST_F(EditMotorTest, ARatingAboveTheDriveIsKeptWhileTheRunningCurrentIsHeldToTheDrive) {
  SelectDrive(drive::ZQ3_120_Vx);  // 3 A drive
  EditMotor& e = OpenEditor();
  Enter(e.ui.txtRatedCurrent, QStringLiteral("6"));
  Enter(e.ui.txtMotorName, QStringLiteral("big one"));
  Click(e.ui.OK);
  EXPECT_FALSE(e.isVisible());
  EXPECT_EQ(motor->ui.OtherCurrent->text(), "6");
  EXPECT_EQ(motor->ui.txtDriveCurrent->text(), "3.00");
  EXPECT_EQ(motor->ui.SliderMaxCurrent->value(), 300);
  Click(motor->ui.OK);
  EXPECT_DOUBLE_EQ(record().Custom.Current, 6);
  EXPECT_EQ(record().Custom.partNo, "big one");
  EXPECT_DOUBLE_EQ(record().RunCurrent, 3);
}

TEST_F(EditMotorTest, OkPassesTheValuesToTheMotorWindowAndCancelWritesNothing) {
  SelectDrive(drive::ZQ5_48_Z);
  EditMotor& e = OpenEditor();
  Enter(e.ui.txtRatedCurrent, QStringLiteral("1.5"));
  Pick(e.ui.TorqueUnit, QStringLiteral("N m"));
  Enter(e.ui.txtRatedTorque, QStringLiteral("0.5"));
  Enter(e.ui.Gain, QStringLiteral("40"));
  Enter(e.ui.Phase, QStringLiteral("-7"));
  Enter(e.ui.txtDeg, QStringLiteral("90"));
  Enter(e.ui.txtRPS, QStringLiteral("12"));
  Click(e.ui.OK);
  EXPECT_EQ(motor->ui.OtherTorque->text(), "0.5");
  EXPECT_EQ(motor->ui.OtherTorqueUnit->text(), "N m");
  EXPECT_EQ(motor->ui.OtherCurrent->text(), "1.5");
  EXPECT_EQ(motor->ui.OtherHarmonicGain->text(), "40");
  EXPECT_EQ(motor->ui.OtherHarmonicPhase->text(), "-7");
  EXPECT_EQ(motor->ui.OtherDeg->text(), "90");
  EXPECT_EQ(motor->ui.OtherRPS->text(), "12");
  // The running current follows the rated current (held to it, not 1.5 x).
  EXPECT_EQ(motor->ui.txtDriveCurrent->text(), "1.50");
  const CustomMotorParams stored = record().Custom;
  const CustomMotorParams handed = motor->ShownCustom();
  EXPECT_EQ(handed.HarmonicGain, 40);
  EXPECT_EQ(handed.LeadangleRps, 12);
  EXPECT_NE(stored.HarmonicGain, 40);

  Click(motor->ui.DefineNewMotor);
  Enter(e.ui.Gain, QStringLiteral("900"));
  Click(e.ui.Cancel);
  EXPECT_EQ(motor->ShownCustom().HarmonicGain, 40);
  // The next opening shows what the motor window holds again.
  Click(motor->ui.DefineNewMotor);
  EXPECT_EQ(e.ui.Gain->text(), "40");
  EXPECT_EQ(e.ui.SliderGain->value(), 40);
  Click(e.ui.Cancel);
  // The motor window's Cancel drops what was handed back.
  Click(motor->ui.Cancel);
  EXPECT_EQ(record().Custom.HarmonicGain, stored.HarmonicGain);
  EXPECT_EQ(record().Custom.LeadangleRps, stored.LeadangleRps);
}

TEST_F(EditMotorTest, AMotorRatedBelowTheFloorRunsAtItsRating) {
  SelectDrive(drive::ZQ5_48_Z);
  EditMotor& e = OpenEditor();
  Enter(e.ui.txtRatedCurrent, QStringLiteral("0.05"));
  Click(e.ui.OK);
  EXPECT_EQ(motor->ui.txtDriveCurrent->text(), "0.05");
  EXPECT_EQ(motor->ui.SliderMaxCurrent->value(), 5);
}

TEST_F(EditMotorTest, TheWizardMovesTheSlidersThroughItsInterface) {
  SelectDrive(drive::ZQ5_48_Z);
  EditMotor& e = OpenEditor();
  SmoothingSliders* target = windows->SmoothingTarget();
  ASSERT_EQ(target, &e);
  target->SetSmoothing(1500, -20);
  EXPECT_EQ(e.ui.Gain->text(), "1500");
  EXPECT_EQ(e.ui.Phase->text(), "-20");
  EXPECT_EQ(target->SmoothingGain(), 1500);
  Click(e.ui.OK);
  EXPECT_EQ(motor->ShownCustom().HarmonicGain, 1500);
  EXPECT_EQ(motor->ShownCustom().Harmonicphase, -20);
  EXPECT_EQ(windows->RunningCurrentText(), motor->ui.txtDriveCurrent->text());
  motor->ui.chkSmoothingOff->setChecked(true);
  windows->ClearSmoothingOff();
  EXPECT_FALSE(motor->ui.chkSmoothingOff->isChecked());
}

TEST_F(EditMotorTest, ANameThatCannotTravelIsRefusedWhereItIsTyped) {
  SelectDrive(drive::ZQ5_48_Z);
  EditMotor& e = OpenEditor();
  // Refused as the box is left; the typed name stays for the user to mend.
  Enter(e.ui.txtMotorName, QStringLiteral("my \"fast\" one"));
  ASSERT_EQ(prompt.Texts().size(), 1);
  EXPECT_TRUE(prompt.Texts().at(0).startsWith("The name cannot contain a double quote"));
  EXPECT_EQ(e.ui.txtMotorName->text(), "my \"fast\" one");
  // Typed but not left, and OK pressed (as the download does): refused, the editor stays.
  TypeInto(e.ui.txtMotorName, QString::fromUtf8("\u03a9 motor"));
  e.ui.OK->click();
  EXPECT_EQ(prompt.Texts().size(), 2);
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(e.ui.txtMotorName->text(), QString::fromUtf8("\u03a9 motor"));
  EXPECT_EQ(record().Custom.partNo, "custom motor");
  Enter(e.ui.txtMotorName, QStringLiteral("Motor-1 ete ~!"));
  Click(e.ui.OK);
  EXPECT_EQ(prompt.Texts().size(), 2);
  Click(motor->ui.OK);
  EXPECT_EQ(record().Custom.partNo, "Motor-1 ete ~!");
}

// The drive gives back only the characters 32 to 126 of the motor's name:
// any other is refused as the box is left, naming it and saying which the
// drive keeps, also those a configuration file could carry. Clicking OK
// from the box says it once.
TEST_F(EditMotorTest, TheMotorNameTakesOnlyWhatTheDriveGivesBack) {
  SelectDrive(drive::ZQ5_48_Z);
  const QString keeps = QStringLiteral(": the drive keeps only the characters 32 to 126 of ASCII in a motor name "
                                       "(letters without accents, digits, blanks and punctuation).");
  const struct {
    QString typed;
    QString refused;
  } cases[] = {
      {QString::fromUtf8("Mot\u00f6r-1 \u00e9t\u00e9"), QString::fromUtf8("the character \"\u00f6\"")},
      {QString::fromUtf8("Motor \u20ac"), QString::fromUtf8("the character \"\u20ac\"")},
      {QString::fromUtf8("\u03a9 motor"), QString::fromUtf8("the character \"\u03a9\"")},
  };
  EditMotor& e = OpenEditor();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    prompt.Clear();
    Enter(e.ui.txtMotorName, c.typed);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("The motor name cannot contain ") + c.refused + keeps});
    EXPECT_EQ(e.ui.txtMotorName->text(), c.typed);
    // Typed again and OK clicked from the box: one word, the editor stays.
    prompt.Clear();
    TypeInto(e.ui.txtMotorName, c.typed);
    Click(e.ui.OK);
    EXPECT_EQ(prompt.Texts().size(), 1) << prompt.Texts().join(" | ").toStdString();
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(e.ui.txtMotorName->text(), c.typed);
    EXPECT_EQ(record().Custom.partNo, "custom motor");
  }
  // Cancel clicked from the box keeps nothing and says nothing.
  prompt.Clear();
  TypeInto(e.ui.txtMotorName, cases[0].typed);
  Click(e.ui.Cancel);
  EXPECT_EQ(prompt.Texts(), QStringList());
  EXPECT_FALSE(e.isVisible());
  EXPECT_EQ(record().Custom.partNo, "custom motor");
}

// Esc and the close box keep nothing and say nothing, as Cancel does, also
// with a name in the box that OK would refuse: the box loses the focus as the
// editor goes, and that is no leaving of the box by the user.
TEST_F(EditMotorTest, EscAndTheCloseBoxSayNothingOfARefusedName) {
  SelectDrive(drive::ZQ5_48_Z);
  const struct {
    const char* way;
    std::function<void(EditMotor&)> dismiss;
  } ways[] = {
      {"Esc", [](EditMotor& e) { QTest::keyClick(e.ui.txtMotorName, Qt::Key_Escape); }},
      {"close box", [](EditMotor& e) { e.close(); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    EditMotor& e = OpenEditor();
    prompt.Clear();
    TypeInto(e.ui.txtMotorName, QString::fromUtf8("Mot\u00f6r"));
    ASSERT_TRUE(e.ui.txtMotorName->hasFocus());
    w.dismiss(e);
    // Whatever the window system still delivers after the editor went.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ActivateWindowOf(motor);
    QApplication::processEvents();
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(prompt.Texts(), QStringList());
    EXPECT_EQ(record().Custom.partNo, "custom motor");
    Click(motor->ui.Cancel);
  }
}

TEST_F(EditMotorTest, TheEditorLooksRight) {
  SelectDrive(drive::ZQ5_48_Z);
  EditMotor& e = OpenEditor();
  EXPECT_TRUE(FormLooksRight(e));
}

}  // namespace
}  // namespace zq::test
