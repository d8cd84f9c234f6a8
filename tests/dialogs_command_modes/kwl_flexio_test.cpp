// The KWL / Z-program dialog of integrated drives with configurable I/O
// points, opened from the control-mode menu and driven through its controls
// and its four point controls.
#include <QGroupBox>

#include "dialogs/command_modes/KWLdialogFlexIO.h"
#include "dialogs/common/UCFlexIO.h"
#include "files/ConfigFile.h"
#include "model/ParameterImage.h"
#include "model/image_test_fixture.h"
#include "modes_fixture.h"

namespace zq::test {
namespace {

// The KOB with configurable points (kFlex) without the Z program.
const Drive kFlexNoZ{"KOB23-F", DriveFamilyCode::KOB, 49, "Q2", "", true, false, 0, false, false};

// Fixture for the tests below: it registers the form and puts the records in KWL mode before each
// test body runs, and supplies Open() and the two point builders. Tests set record() first and
// call Open() afterwards, because the form takes its values from the record when it is shown.
class FlexTest : public ModesTest {
 protected:
  FlexTest() {
    // Open() looks the form up in dialogs by its kName, so it has to be registered before a test
    // clicks the menu.
    RegisterKWLdialogFlexIO(dialogs);
    KwlRecords();
  }
  // Records in KWL mode, so that the fill shows their own command mode.
  void KwlRecords() {
    // InitVars goes first, so that KwlMode is the last value written to OpMode in each record.
    InitVars(app);
    for (DriveConfig& c : app.doc.Configs) c.OpMode = OpModeCode::KwlMode;
  }

  // The menu's KWL/Z entry (or the KWL entry of a drive without the Z program).
  KWLdialogFlexIO* Open(const Drive& d = kFlex) {
    Select(d);
    // A form left open by an earlier step is hidden first. Otherwise the visibility check below
    // could pass although the menu click opened nothing. Edits pending in that form are dropped,
    // since OK is not pressed.
    if (ModeDialog* open = dialogs.Loaded(QString::fromLatin1(KWLdialogFlexIO::kName))) open->hide();
    menu.show();
    Click(&menu, d.dbZ ? "Z_KWLmode" : "KWLmode");
    auto* f = qobject_cast<KWLdialogFlexIO*>(dialogs.Loaded(QString::fromLatin1(KWLdialogFlexIO::kName)));
    EXPECT_NE(f, nullptr);
    EXPECT_TRUE(f && f->isVisible());
    // The EXPECT checks above record a failure without stopping the test, so f can still be null
    // here and must be tested before it is dereferenced.
    if (f) {
      EXPECT_TRUE(FormLooksRight(*f));
    }
    return f;
  }
  // Builds an input point (InputOrOutput 0) in the field order state, direction, priority, class.
  // In(7, 1, 2) gives State 1, Priority 2, IOFunction 7. The defaults, state 3 and priority 1,
  // describe a point without a dedicated or chosen function.
  static FlexIOPoint In(int cls, int state = 3, int priority = 1) {
    return {uint8_t(state), 0, uint8_t(priority), uint8_t(cls)};
  }
  // The output twin of In(): the second field is 1, and the class numbers mean output functions,
  // so class 2 here is the brake and not an input function.
  static FlexIOPoint Out(int cls, int state = 3, int priority = 1) {
    return {uint8_t(state), 1, uint8_t(priority), uint8_t(cls)};
  }
};

// Compares the four fields a point consists of. A failure reports only false, so loops that use it
// add the point index to the message.
bool SameIO(const FlexIOPoint& a, const FlexIOPoint& b) {
  return a.State == b.State && a.InputOrOutput == b.InputOrOutput && a.Priority == b.Priority &&
         a.IOFunction == b.IOFunction;
}

TEST_F(FlexTest, MenuChoosesThisFormForFlexDrivesWithItsCaption) {
  KWLdialogFlexIO* f = Open();
  EXPECT_EQ(f->windowTitle(), "KWL/Z Configuration");
  EXPECT_TRUE(Shown(f, "chkAutoExecute"));
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(C<QGroupBox>(f, QStringLiteral("frm_IO_%1").arg(k).toLatin1().constData())->title(),
              QStringLiteral("Flex I/O #%1").arg(k + 1));
  // The same form opened for a drive without the Z program has to change its caption and hide the
  // auto-execute box.
  f = Open(kFlexNoZ);
  EXPECT_EQ(f->windowTitle(), "KWL Configuration");
  EXPECT_FALSE(Shown(f, "chkAutoExecute"));
}

// Every command mode the list offers, picked and stored by OK: the mode fields
// and the points the mode dedicates.
TEST_F(FlexTest, OkStoresEachCommandModeAndItsDedicatedPoints) {
  struct Case {
    int mode;
    std::array<int, 4> priority;  // points #1..#4 after OK (0 dedicated)
    bool analog, speed2, run;
  };
  // Modes 11 to 14 and 15 to 18 run through the same four combinations, the first group with the
  // analog input and the second without. Point #2 is dedicated in both groups, #1 as well when run
  // is set, and #3 when speed2 is set. Mode 14 sets both and so gives {0, 0, 0, 1}. Modes 21 and
  // 22 dedicate none.
  const Case cases[] = {
      {7, {0, 0, 1, 1}, false, false, false},  {11, {1, 0, 1, 1}, true, false, false},
      {12, {0, 0, 1, 1}, true, false, true},   {13, {1, 0, 0, 1}, true, true, false},
      {14, {0, 0, 0, 1}, true, true, true},    {15, {1, 0, 1, 1}, false, false, false},
      {16, {0, 0, 1, 1}, false, false, true},  {17, {1, 0, 0, 1}, false, true, false},
      {18, {0, 0, 0, 1}, false, true, true},   {21, {1, 1, 1, 1}, false, false, false},
      {22, {1, 1, 1, 1}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    KwlRecords();
    // 4000 differs from the 20000 expected below, which shows that mode 7 keeps the record's value
    // while the other modes replace it.
    record().StepsPerRev = 4000;
    SetPoints({In(0), In(0), In(0), Out(0)});
    record().CommandMode = ControlMode::PointToPoint;
    KWLdialogFlexIO* f = Open();
    PickMode(f, c.mode);
    EXPECT_EQ(prompt.Requests().size(), 0u);
    Click(f, "OK");
    const DriveConfig& r = record();
    EXPECT_EQ(r.CommandMode, c.mode);
    EXPECT_EQ(r.ControlClass, c.mode);
    EXPECT_EQ(r.OpMode, OpModeCode::KwlMode);
    EXPECT_EQ(r.StepsPerRev, c.mode == 7 ? 4000 : 20000);
    // FlexIO is indexed by point number from 1, while the expected priorities start at 0, hence
    // the shift by one.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(r.FlexIO[size_t(k + 1)].Priority, c.priority[size_t(k)]) << "point " << k + 1;
    EXPECT_EQ(r.FlexIO[3].IOFunction, c.speed2 ? 8 : 0);
    // The three flags are compared only for the velocity modes. For 7, 21 and 22 the table's false
    // values for analog and run are not checked against the record.
    if (c.mode >= 11 && c.mode <= 18) {
      EXPECT_EQ(r.AnalogVelocity, c.analog);
      EXPECT_EQ(r.UseSpeed2, c.speed2);
      EXPECT_EQ(r.RunStopInput, c.run);
    }
    EXPECT_TRUE(app.doc.DataChanged);
    EXPECT_FALSE(f->isVisible());
  }
}

TEST_F(FlexTest, CommandModeDecidesWhatTheFormShows) {
  struct Case {
    int mode;
    bool step, speedPanel, analog;
  };
  // The picked modes cover the form's layouts: step input, speed panel with analog, speed panel
  // without analog, and neither of them.
  for (const Case& c : {Case{7, true, false, false}, Case{11, false, true, true}, Case{12, false, true, true},
                        Case{15, false, true, false}, Case{16, false, true, false}, Case{21, false, false, false},
                        Case{22, false, false, false}}) {
    SCOPED_TRACE(c.mode);
    KWLdialogFlexIO* f = Open();
    PickMode(f, c.mode);
    for (const char* n : {"FramePulseType", "FrameSPR", "FrameStepFilter", "FrameNoiseFilter"})
      EXPECT_EQ(Shown(f, n), c.step) << n;
    EXPECT_EQ(Shown(f, "pic_DirInputControl"), c.speedPanel);
    EXPECT_EQ(Shown(f, "chkAnalog"), c.analog);
    EXPECT_EQ(C<QCheckBox>(f, "chkAnalog")->isChecked(), c.analog);
    // The box mirrors the picked mode and stays disabled in each case, so analog control is
    // switched through the mode list and not here.
    EXPECT_FALSE(C<QCheckBox>(f, "chkAnalog")->isEnabled());
    EXPECT_EQ(Shown(f, "FrameAnalog"), c.analog);
    // In the analog modes the fixed speed cannot be edited and its unit label disappears, while
    // the Advanced button becomes available.
    EXPECT_EQ(C<QWidget>(f, "txtSpeed")->isEnabled(), !c.analog);
    EXPECT_EQ(Shown(f, "lblSpeedUnit"), !c.analog);
    EXPECT_EQ(C<QWidget>(f, "Advanced")->isEnabled(), c.analog);
    // The form has to hand a picked mode on to its four point controls, because their function
    // lists depend on it.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(f->Point(k)->CommandMode(), c.mode);
  }
  // Mode 13 from the record: the speed panel and the analog frame.
  record().CommandMode = 13;
  KWLdialogFlexIO* f = Open();
  EXPECT_TRUE(Shown(f, "pic_DirInputControl"));
  EXPECT_TRUE(Shown(f, "FrameAnalog"));
  // Point() counts from 0, so Point(2) is the control of point #3.
  EXPECT_EQ(Shows(f->Point(2)), "Change Speed to");
}

// The second-speed modes are picked like any other: point #3 becomes the
// change-speed input, the other points keep what the user chose, and the
// record goes into the drive's image.
TEST_F(FlexTest, SecondSpeedModesArePickedAndDownloadable) {
  for (int mode : {13, 14, 17, 18}) {
    SCOPED_TRACE(mode);
    KwlRecords();
    SetPoints({In(7), In(0), In(6, 1, 2), In(6, 1, 2)});  // enable on #1, limit pair "open"
    // Starting from 11 makes each pick a real change of mode, with point #3 still holding half of
    // a limit pair.
    record().CommandMode = 11;
    KWLdialogFlexIO* f = Open();
    prompt.Clear();
    PickMode(f, mode);
    // The limit on #3 gives way to the change-speed input without a question to the user.
    EXPECT_EQ(prompt.Requests().size(), 0u) << prompt.Texts().join("|").toStdString();
    EXPECT_EQ(C<QComboBox>(f, "ListCM")->currentData().toInt(), mode);
    EXPECT_EQ(Shows(f->Point(2)), "Change Speed to");
    Click(f, "OK");
    const DriveConfig r = record();
    EXPECT_EQ(r.CommandMode, mode);
    EXPECT_TRUE(r.UseSpeed2);
    EXPECT_TRUE(SameIO(r.FlexIO[3], In(8, 3, 0)));
    // The image is built from a copy, so the record stays as OK left it.
    DriveConfig sent = r;
    const ImageBuildResult built = BuildDownloadImage(app, sent);
    ASSERT_TRUE(built.ok()) << built.Message();
    EXPECT_EQ(built.image.at(80), 8 + 192);
  }
}

TEST_F(FlexTest, AutoExecuteAndZConfigurationKeepTheZProgram) {
  KWLdialogFlexIO* f = Open();
  // Ticking the box forces the list to mode 21 and locks it. OK then stores ZProgramMode together
  // with that mode.
  Click(f, "chkAutoExecute");
  EXPECT_EQ(ListText(f, "ListCM"), "21: Point to Point Positioning");
  EXPECT_FALSE(C<QComboBox>(f, "ListCM")->isEnabled());
  Click(f, "OK");
  EXPECT_EQ(record().OpMode, OpModeCode::ZProgramMode);
  EXPECT_EQ(record().CommandMode, 21);

  // Opened as "Z Configuration" (auto-execute box hidden): OK leaves a Z record one.
  for (int mode : {7, 21, 15}) {
    record().OpMode = OpModeCode::ZProgramMode;
    f = Open(kFlexNoZ);
    // Open() goes through the KWL entry, so the test sets the operating mode and caption itself to
    // put the form in its Z Configuration state. With the auto-execute box hidden, LocalOpMode is
    // what makes OK store ZProgramMode.
    f->LocalOpMode = OpModeCode::ZProgramMode;
    f->setWindowTitle(QStringLiteral("Z Configuration"));
    PickMode(f, mode);
    Click(f, "OK");
    EXPECT_EQ(record().OpMode, OpModeCode::ZProgramMode) << mode;
  }
  // Opened from the KWL entry: KWL mode.
  f = Open(kFlexNoZ);
  // The loop above left the record in ZProgramMode, so the KwlMode expected below shows that the
  // way the form was opened decides, not the record's old value.
  PickMode(f, 15);
  Click(f, "OK");
  EXPECT_EQ(record().OpMode, OpModeCode::KwlMode);
  Click(f = Open(kFlexNoZ), "Help");
  EXPECT_EQ(helpPages.back(), "/help/KWLdialog.html");
  // Changed while the form is open: the help page is chosen from LocalOpMode at the moment of the
  // click.
  f->LocalOpMode = OpModeCode::ZProgramMode;
  Click(f, "Help");
  EXPECT_EQ(helpPages.back(), "/help/ZDialog.html");
}

// The rules that keep the four points consistent, as the user meets them.
TEST_F(FlexTest, PointsStayConsistentWhileTheUserEdits) {
  // A limit on #3 pairs #4; another class on #3 clears #4.
  record().CommandMode = 21;
  // Point #4 starts as a fault output, so pairing it with a limit on #3 must also turn it into an
  // input.
  SetPoints({In(0), In(0), In(0), Out(1, 1, 2)});
  KWLdialogFlexIO* f = Open();
  Choose(f->Point(2), "CW limit when open");
  EXPECT_EQ(f->Point(3)->InputOrOutput(), 0);
  EXPECT_EQ(Shows(f->Point(3)), "CCW limit when open");
  Choose(f->Point(2), "Enable motor when closed");
  // Breaking the pair clears the function of #4 but does not bring back its former output
  // direction.
  EXPECT_EQ(f->Point(3)->InputOrOutput(), 0);
  EXPECT_EQ(Shows(f->Point(3)), "General purpose");

  // One point per class and direction: fault on #1 clears fault on #4; enable on #1 clears #3's.
  SetPoints({Out(0), In(0), In(7), Out(1, 1, 2)});
  // New points reach the controls when the form is shown again, so each group of rules reopens it
  // after SetPoints.
  f = Open();
  Direction(f->Point(0), 1);
  Choose(f->Point(0), "closed on fault");
  EXPECT_EQ(f->Point(3)->InputOrOutput(), 0);
  EXPECT_EQ(Shows(f->Point(3)), "General purpose");
  // The point was an output for the fault function. It has to be turned back to an input before an
  // enable function can be chosen.
  Direction(f->Point(0), 0);
  Choose(f->Point(0), "Enable motor when open");
  EXPECT_EQ(Shows(f->Point(2)), "General purpose");

  // Turning #4 round breaks the limit pair; turning #1 round touches nothing else.
  SetPoints({In(7, 2, 2), In(5, 2, 2), In(6, 2, 2), In(6, 2, 2)});
  f = Open();
  Direction(f->Point(0), 1);
  EXPECT_EQ(Shows(f->Point(1)), "close to reset alarm");
  EXPECT_EQ(Shows(f->Point(2)), "CW limit when closed");
  Direction(f->Point(3), 1);
  EXPECT_EQ(Shows(f->Point(2)), "General purpose");
  EXPECT_EQ(f->Point(2)->InputOrOutput(), 0);
  // A function that no point carries is stored as 3. Enable went when #1 was turned round and the
  // limits went with #4, so both read 3. The alarm reset on #2 survives, and its state 2 is stored
  // as 1.
  Click(f, "OK");
  EXPECT_EQ(record().LimitInputs, 3);
  EXPECT_EQ(record().EnableInput, 3);
  EXPECT_EQ(record().AlarmResetInput, 1);
}

TEST_F(FlexTest, ChangeSpeedPointKeepsItsPlaceBesideALimit) {
  record().CommandMode = 13;
  record().Speed2 = 12.5;
  // Deliberately at odds with mode 13, so that the true expected below can only come from OK
  // deriving the flag from the mode.
  record().UseSpeed2 = false;
  SetPoints({In(0), In(0), In(8, 3, 0), In(0)});
  KWLdialogFlexIO* f = Open();
  // The control reports the change-speed function as 80, while the record stores it as class 8.
  EXPECT_EQ(f->Point(2)->IOFunction(), 80);
  EXPECT_TRUE(f->Point(2)->findChild<QLineEdit*>(QStringLiteral("txtSpeed2"))->isVisibleTo(f->Point(2)));
  // A limit on one of points #3 and #4 normally brings in the other. Here #3 is dedicated to the
  // speed change, so #4 carries its limit alone, and LimitInputs still becomes 1.
  Choose(f->Point(3), "CCW limit when closed");
  EXPECT_EQ(f->Point(2)->IOFunction(), 80);
  Click(f, "OK");
  EXPECT_EQ(record().Speed2, 12.5);
  EXPECT_TRUE(record().UseSpeed2);
  EXPECT_EQ(record().LimitInputs, 1);
  EXPECT_TRUE(SameIO(record().FlexIO[3], In(8, 3, 0)));
}

TEST_F(FlexTest, LoadRebuildsCodesAndOkDerivesTheFixedIOFields) {
  struct Case {
    FlexIOPoint point1;
    const char* shown;
  };
  record().CommandMode = 21;
  // State 1 reads as open and 2 as closed. State 3 on an enable input is shown as closed too.
  // Class 5, the alarm reset, is shown as general purpose on point #1, although point #2 accepts
  // it further down.
  for (const Case& c : {Case{In(7, 1, 2), "Enable motor when open"}, Case{In(7, 2, 2), "Enable motor when closed"},
                        Case{In(7, 3, 2), "Enable motor when closed"}, Case{Out(3, 1, 2), "open when motor moving"},
                        Case{In(5, 1, 2), "General purpose"}}) {
    SetPoints({c.point1, In(0), In(0), Out(0)});
    KWLdialogFlexIO* f = Open();
    EXPECT_EQ(Shows(f->Point(0)), c.shown);
  }

  // Tach entry from MotionOutput; each function sets its field, the others stay 3.
  record().MotionOutput = 3;
  record().BrakeDelay = 150;
  // The engage delay is not touched in the form, so 40 must come back unchanged while the other
  // delay is edited.
  record().BrakeEngageDelay = 40;
  SetPoints({Out(2, 1, 2), In(5, 2, 2), In(0), Out(4, 3, 2)});
  KWLdialogFlexIO* f = Open();
  // MotionOutput 3 loads as tach entry 0 on each point. Picking entry 2 on #4, which carries the
  // tach function, makes OK store 6.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(f->Point(k)->TachPPR(), 0);
  f->Point(3)->findChild<QComboBox*>(QStringLiteral("cmb_TachPPR"))->setCurrentIndex(2);
  Type(f->Point(0), "txtBrakeDelay", QStringLiteral("250.5"));
  Click(f, "OK");
  const DriveConfig& r = record();
  EXPECT_EQ(r.MotionOutput, 6);
  EXPECT_EQ(r.BrakeOutput, 2);
  EXPECT_EQ(r.BrakeDelay, 250);  // halves to even
  EXPECT_EQ(r.BrakeEngageDelay, 40);
  EXPECT_EQ(r.AlarmResetInput, 1);
  EXPECT_EQ(r.FaultOutput, 3);
  EXPECT_EQ(r.EnableInput, 3);
  EXPECT_EQ(r.LimitInputs, 3);
  EXPECT_TRUE(SameIO(r.FlexIO[1], Out(2, 1, 2)));
  // A general-purpose point keeps priority 1, while the points with a chosen function around it
  // carry 2.
  EXPECT_TRUE(SameIO(r.FlexIO[3], In(0, 3, 1)));
  EXPECT_TRUE(SameIO(r.FlexIO[4], Out(4, 3, 2)));
}

// Speed boxes take every text like the other numeric boxes: clamped when
// left, and by the same rule when OK is pressed while still editing.
TEST_F(FlexTest, SpeedBoxesClampAnyTextAndGoIntoTheRecord) {
  struct Case {
    const char* box;
    const char* typed;
    const char* left;
  };
  KWLdialogFlexIO* f = Open();
  // Mode 15 sets its speed in the form and not through the analog input, so txtSpeed is enabled.
  PickMode(f, 15);
  // Text without a number falls to the lower limit, as "abc" and the empty text do with 0.0125. A
  // leading number is kept, so "2.5xyz" gives 2.5. CmdScale is rounded to three decimals and held
  // at -100 from below.
  for (const Case& c : {Case{"txtSpeed", "abc", "0.0125"}, Case{"txtSpeed", "150", "100"},
                        Case{"txtSpeed", "", "0.0125"}, Case{"txtAccel", "0.1", "0.167"},
                        Case{"txtDecel", "6000", "5460"}, Case{"txtDecel", "2.5xyz", "2.5"},
                        Case{"CmdScale", "12.3456", "12.346"}, Case{"CmdScale", "-250", "-100.000"}}) {
    Type(f, c.box, QString::fromLatin1(c.typed));
    EXPECT_EQ(Text(f, c.box), c.left) << c.box << " " << c.typed;
  }
  // setText does not move the focus, so the clamp on leaving the box does not run and OK has to
  // apply it.
  C<QLineEdit>(f, "txtAccel")->setText(QStringLiteral("fast"));  // not left
  Click(f, "OK");
  // These are the results of the last text put into each box: the empty speed, "fast" for the
  // acceleration and "2.5xyz" for the deceleration.
  EXPECT_EQ(record().Speed, 0.0125);
  EXPECT_EQ(record().Accel, 0.167);
  EXPECT_EQ(record().Decel, 2.5);

  // Modes without speeds leave them; untouched boxes keep the record's values.
  record().Speed = 33.3;
  f = Open();
  PickMode(f, 21);
  // Mode 21 has no speed panel, so the 5 in the box must not replace the record's 33.3.
  Type(f, "txtSpeed", QStringLiteral("5"));
  Click(f, "OK");
  EXPECT_EQ(record().Speed, 33.3);
}

TEST_F(FlexTest, AnalogFrameAndAdvancedValuesReachTheRecord) {
  record().CmdScale = 40;
  record().CmdOffset = 12;
  record().AnalogDeadband = 5;
  record().AnalogFilter = 500.5;
  record().AnalogRange = AnalogRangeCode::Bipolar10V;
  KWLdialogFlexIO* f = Open();
  // A loaded scale is shown as the plain number. The three decimals appear once the box has been
  // edited.
  EXPECT_EQ(Text(f, "CmdScale"), "40");
  PickMode(f, 11);
  Click(f, "OK");
  EXPECT_EQ(record().CmdScale, 40);
  EXPECT_EQ(record().AnalogFilter, 500.5);  // not edited: kept as it was
  // Unlike the scale and the filter, the range is not kept: OK in mode 11 replaces the stored
  // Bipolar10V.
  EXPECT_EQ(record().AnalogRange, AnalogRangeCode::Unipolar5V);
  EXPECT_TRUE(record().VelocityConfigured);

  AnalogValues handed{};
  // The first OK stored mode 11, so the form comes up in an analog mode and the Advanced button
  // can be clicked.
  f = Open();
  // Stands in for the advanced-settings form. It notes the values it is given and answers at once
  // through done, with offset, deadband and filter in that order, so the new values are in place
  // before OK.
  f->SetAdvancedSettingsOpener([&](const AnalogValues& v, std::function<void(const AnalogValues&)> done) {
    handed = v;
    done({-30, 9, 1000});
    return true;
  });
  Type(f, "CmdScale", QStringLiteral("25"));
  Click(f, "Advanced");
  EXPECT_EQ(handed.cmdOffset, 12);
  EXPECT_EQ(handed.deadband, 5);
  Click(f, "OK");
  EXPECT_EQ(record().CmdScale, 25);
  EXPECT_EQ(record().CmdOffset, -30);
  EXPECT_EQ(record().AnalogDeadband, 9);
  EXPECT_EQ(record().AnalogFilter, 1000);
}

TEST_F(FlexTest, EachShowingReadsTheRecordItEdits) {
  app.doc.Configs[0].Speed = 10;
  app.doc.Configs[1].Speed = 20;
  app.doc.Configs[1].CommandMode = 15;
  KWLdialogFlexIO* f = Open();
  EXPECT_EQ(Text(f, "txtSpeed"), "10");
  Click(f, "OK");
  // The form follows CurrentConfigIndex at its next showing. The final check makes sure that the
  // first record's 10 did not end up in the second record.
  app.doc.CurrentConfigIndex = 1;
  f = Open();
  EXPECT_EQ(Text(f, "txtSpeed"), "20");
  Click(f, "OK");
  EXPECT_EQ(app.doc.Configs[1].Speed, 20);
}

// In step mode points #1 and #2 carry the pulse type's names, whichever mode
// the record or the user had before (a velocity mode names them otherwise).
TEST_F(FlexTest, StepModeNamesThePointsByThePulseTypeAfterAnyMode) {
  record().CommandMode = 12;  // Run/Stop and Direction
  record().PulseType = 1;
  KWLdialogFlexIO* f = Open();
  EXPECT_EQ(Shows(f->Point(0)), "Run/Stop");
  EXPECT_EQ(Shows(f->Point(1)), "Direction");
  PickMode(f, 7);
  EXPECT_EQ(Shows(f->Point(0)), "CW Pulse");
  EXPECT_EQ(Shows(f->Point(1)), "CCW Pulse");
  // The record still says pulse type 1, so the quadrature names after the detour through mode 16
  // prove that the list's current choice counts, not the stored one.
  Pick(f, "ListPulseType", 2);
  PickMode(f, 16);
  PickMode(f, 7);
  EXPECT_EQ(Shows(f->Point(0)), "Quadrature A");
  EXPECT_EQ(Shows(f->Point(1)), "Quadrature B");
}

TEST_F(FlexTest, StepInputControls) {
  record().CommandMode = 7;
  record().StepSmoothingFilterNotUsed = true;
  KWLdialogFlexIO* f = Open();
  EXPECT_FALSE(C<QWidget>(f, "txtStepFilterFreq")->isEnabled());
  const char* const names[3][2] = {{"Pulse", "Direction"}, {"CW Pulse", "CCW Pulse"}, {"Quadrature A", "Quadrature B"}};
  // This order makes each pick after the first a change and ends on 0, back at the Pulse and
  // Direction names.
  for (int i : {1, 2, 0}) {
    Pick(f, "ListPulseType", i);
    EXPECT_EQ(Shows(f->Point(0)), names[i][0]);
    EXPECT_EQ(Shows(f->Point(1)), names[i][1]);
    EXPECT_EQ(Shown(f, "optDir1"), i == 2);
  }
  struct Case {
    const char* box;
    const char* typed;
    const char* left;
  };
  // The boxes do more than clamp. An odd step count drops to the even one below, and the noise
  // filter moves to a value it supports: 2.2 becomes 2.143 and 7 goes up to 7.5.
  for (const Case& c : {Case{"SPR", "401", "400"}, Case{"SPR", "60000", "51200"}, Case{"txtNoiseFilter", "2.2", "2.143"},
                        Case{"txtNoiseFilter", "0.05", "0.1"}, Case{"txtNoiseFilter", "7", "7.5"}}) {
    Type(f, c.box, QString::fromLatin1(c.typed));
    EXPECT_EQ(Text(f, c.box), c.left) << c.box << " " << c.typed;
  }
  Click(f, "chk_StepSmoothingFilterNotUsed");
  EXPECT_TRUE(C<QWidget>(f, "txtStepFilterFreq")->isEnabled());
  Click(f, "RSchar_31");
  Click(f, "OK");
  EXPECT_EQ(record().StepsPerRev, 51200);
  // The box's last value, 7.5, is stored a thousand times larger.
  EXPECT_EQ(record().NoiseFilter, 7500);
  EXPECT_FALSE(record().StepSmoothingFilterNotUsed);
  EXPECT_EQ(record().RS485Address, "@");
  EXPECT_EQ(record().ControlClass, 7);
}

TEST_F(FlexTest, FullDuplexBoxFollowsLinkModelAndFirmware) {
  Drive kob24 = kFlex;
  kob24.model = 51;
  kob24.subModel = "R4";
  struct Case {
    bool ethernet, fw106D;
    const char* sub;
    bool shown;
  };
  // The first case meets the three conditions: no Ethernet, the firmware flag and submodel R4. The
  // others break one condition each, and the box must then be hidden.
  for (const Case& c : {Case{false, true, "R4", true}, Case{false, false, "R4", false}, Case{false, true, "Q4", false},
                        Case{true, true, "R4", false}}) {
    Drive d = kob24;
    d.ethernet = c.ethernet;
    d.fw106D = c.fw106D;
    d.subModel = c.sub;
    KWLdialogFlexIO* f = Open(d);
    EXPECT_EQ(Shown(f, "chk_FullDuplex"), c.shown) << c.ethernet << c.fw106D << c.sub;
  }
  // A flag already set in the record must survive: the box adds 256 to it, giving 257.
  record().ProtocolFlags = 1;
  kob24.fw106D = true;  // the box is shown, so the user can click it
  KWLdialogFlexIO* f = Open(kob24);
  Click(f, "chk_FullDuplex");
  EXPECT_EQ(Text(f, "txtTxDelay"), "0");
  Click(f, "OK");
  EXPECT_EQ(record().ProtocolFlags, 1 + 256);
}

// What OK stores travels through the drive's image and the configuration file.
TEST_F(FlexTest, PointsSurviveImageAndFileRoundTrips) {
  app.sel.SubModelID = 7;
  record().CommandMode = 21;
  SetPoints({In(0), In(0), In(0), Out(0)});
  KWLdialogFlexIO* f = Open();
  Choose(f->Point(0), "Enable motor when open");
  // Point #2 starts as an input, so its direction is changed before a brake function is chosen.
  // The same holds for #3 and, the other way round, for #4.
  Direction(f->Point(1), 1);
  Choose(f->Point(1), "open to release brake");
  Direction(f->Point(2), 1);
  Choose(f->Point(2), "Tach out");
  Direction(f->Point(3), 0);
  Choose(f->Point(3), "open to reset alarm");
  Click(f, "OK");
  const DriveConfig stored = record();
  // The points began with priority 1 and have 2 once a function is chosen. The tach output keeps
  // state 3 because it has no open or closed variant.
  const std::array<FlexIOPoint, 4> expected{In(7, 1, 2), Out(2, 1, 2), Out(4, 3, 2), In(5, 1, 2)};
  for (int k = 0; k < 4; ++k) ASSERT_TRUE(SameIO(stored.FlexIO[size_t(k + 1)], expected[size_t(k)])) << k;

  DriveConfig sent = stored;
  const ImageBuildResult built = BuildDownloadImage(app, sent);
  ASSERT_TRUE(built.ok()) << built.Message();
  // The record is blanked so that the points compared below can only have come out of the image.
  record() = DriveConfig{};
  zq::testing::FakeHooks hooks;
  ASSERT_TRUE(ParseUploadImage(app, built.image, hooks).ok);
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(SameIO(record().FlexIO[size_t(k)], stored.FlexIO[size_t(k)])) << k;

  cfgfile::Records all{};
  all[3] = stored;
  const std::string file = cfgfile::WriteConfigFile({"3.3.10"}, all);
  // The fallback records are empty, so the points read back must come from the file text.
  const cfgfile::ReadResult read = cfgfile::ReadConfigFile(file, cfgfile::Records{});
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(SameIO(read.configs[3].FlexIO[size_t(k)], stored.FlexIO[size_t(k)])) << k;

  // The change-speed input of a second-speed mode: kept by the file and by the image.
  KwlRecords();
  record().CommandMode = 17;
  // OK without any edit is enough: mode 17 alone dedicates point #3 to the speed change.
  Click(Open(), "OK");
  all[3] = record();
  const cfgfile::ReadResult again = cfgfile::ReadConfigFile(cfgfile::WriteConfigFile({"3.3.10"}, all), cfgfile::Records{});
  EXPECT_TRUE(SameIO(again.configs[3].FlexIO[3], In(8, 3, 0)));
  DriveConfig speed2 = record();
  const ImageBuildResult image = BuildDownloadImage(app, speed2);
  ASSERT_TRUE(image.ok()) << image.Message();
  record() = DriveConfig{};
  ASSERT_TRUE(ParseUploadImage(app, image.image, hooks).ok);
  EXPECT_EQ(record().CommandMode, 17);
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(SameIO(record().FlexIO[size_t(k)], speed2.FlexIO[size_t(k)])) << k;
}

TEST_F(FlexTest, CancelLeavesTheRecordAndTheNextShowingReloads) {
  record().CommandMode = 21;
  SetPoints({In(7, 2, 2), In(0), In(0), Out(0)});
  // A copy by value, because a reference would follow the record and make the comparison after
  // Cancel meaningless.
  const DriveConfig before = record();
  KWLdialogFlexIO* f = Open();
  Choose(f->Point(0), "General purpose");
  Click(f, "Cancel");
  EXPECT_TRUE(SameIO(record().FlexIO[1], before.FlexIO[1]));
  EXPECT_FALSE(app.doc.DataChanged);
  // The next showing must load the record again and not bring back the choice dropped by Cancel.
  f = Open();
  EXPECT_EQ(Shows(f->Point(0)), "Enable motor when closed");
}

}  // namespace
}  // namespace zq::test
