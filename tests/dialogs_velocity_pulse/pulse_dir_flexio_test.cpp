// The pulse-and-direction dialog of drives with configurable I/O points,
// driven through its controls and its four point controls: the step-input
// points named by the signal type, the point rules as the user meets them,
// record -> dialog -> OK -> record, the boxes by model, and what OK stores
// travelling through the drive's image and the configuration file.
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <array>
#include <vector>

#include "support/flexio_points.h"
#include "common/DialogHelpers.h"
#include "dialogs/common/UCFlexIO.h"
#include "dialogs/velocity_pulse/PulseDirDialogFlexIO.h"
#include "files/ConfigFile.h"
#include "model/ParameterImage.h"
#include "model/image_test_fixture.h"
#include "pulse_dir_fixture.h"

namespace pulse_dir_flexio_test {
using namespace zq;
using namespace zq::pulsetest;
using zq::test::In;
using zq::test::Out;
using zq::test::SameIO;

namespace {

// The point that tests expect in the record for #1 and #2 after OK. Those two carry the step
// signals, so the expected value is the same whatever the record held for them before.
const FlexIOPoint kStepInput{3, 0, 0, 0};

// Two index bases meet in these tests. The dialog counts its points from 0 and the record counts
// FlexIO from 1, so Point(2), the frame titled #3 and FlexIO[3] are one and the same point.
class PulseFlexTest : public PulseDirTest {
 protected:
  // Runs after the base constructor, which resets the state and declares the forms, so the drive
  // chosen here is not wiped by that reset.
  PulseFlexTest() { Flex(49); }  // a KOB23 with configurable points
  // Changes the drive for the next opening. The family stays KOB for each model number used here,
  // and Model() also hands the number to the model lists, so the selection and the lists agree.
  // Call it before opening the dialog, which is filled for the drive selected at that moment.
  void Flex(int model) {
    Model(DriveFamilyCode::KOB, model);
    host.app.sel.HasFlexIO = true;
  }
  PulseDirDialogFlexIO& OpenFlex() {
    // Closes a dialog left open by an earlier round of a loop, so that the next opening starts
    // from a hidden form. The point-rule scenarios depend on this, since they never press OK or
    // Cancel. On the first opening nothing is loaded yet and the step is skipped.
    if (auto* open = FormRegistry::instance().Loaded(QString::fromLatin1(PulseDirDialogFlexIO::kName))) open->hide();
    PulseDirDialogFlexIO& d = Open<PulseDirDialogFlexIO>();
    EXPECT_TRUE(d.isVisible());
    return d;
  }
  void SetPoints(std::array<FlexIOPoint, 4> pts) {
    // Shifts from the 0-based array to the 1-based record: pts[0] goes to FlexIO[1] and pts[3] to
    // FlexIO[4]. The points go to the current configuration, so a test that wants another one sets
    // CurrentConfigIndex first.
    for (size_t k = 0; k < 4; ++k) host.app.doc.Current().FlexIO[k + 1] = pts[k];
  }
  // The user picks an entry of a point's list from its drop-down (the
  // arrow keys would pass the entries between, each a choice of its own).
  static void Choose(UCFlexIO* p, const char* caption) {
    // findText answers -1 for a caption that is not in the list, and the failure message then
    // prints the entries that are. A failed ASSERT leaves only this helper; the calling test runs
    // on.
    const int i = p->FunctionList()->findText(QString::fromLatin1(caption));
    ASSERT_GE(i, 0) << caption << " not in " << ListTexts(*p->FunctionList()).join("|").toStdString();
    // setCurrentIndex also works on a disabled list, so without this check a test could make a
    // choice that the user cannot make.
    ASSERT_TRUE(p->FunctionList()->isEnabled());
    p->FunctionList()->setCurrentIndex(i);
  }
  // Entry 0 of the direction list is input and 1 is output. The last check reads the direction
  // back from the point control, which shows that the control took up the change and not just its
  // list.
  static void Direction(UCFlexIO* p, int io) {
    ASSERT_TRUE(p->DirectionList()->isEnabled());
    p->DirectionList()->setCurrentIndex(io);
    ASSERT_EQ(p->InputOrOutput(), io);
  }
  static QString Shows(UCFlexIO* p) { return p->FunctionList()->currentText(); }
};

TEST_F(PulseFlexTest, FormLooksRightWithItsPointFrames) {
  PulseDirDialogFlexIO& d = OpenFlex();
  EXPECT_EQ(d.windowTitle(), "Pulse & Direction Control");
  EXPECT_TRUE(test::FormLooksRight(d));
  const std::array<QGroupBox*, 4> frames{d.form().frm_IO1_0, d.form().frm_IO1_1, d.form().frm_IO1_2,
                                         d.form().frm_IO1_3};
  for (int k = 0; k < 4; ++k) {
    // The titles count from 1, so Point(0) sits in "Flex I/O #1".
    EXPECT_EQ(frames[size_t(k)]->title(), QStringLiteral("Flex I/O #%1").arg(k + 1));
    EXPECT_EQ(d.Point(k)->parentWidget(), frames[size_t(k)]);
    EXPECT_EQ(d.Point(k)->CommandMode(), ControlMode::StepDirection);
  }
  // The plain form has no falling-edge box at all, so code that handles both forms must expect
  // null here. The KOB11 form does have one.
  EXPECT_EQ(d.FallingEdgeBox(), nullptr);
  // Quadrature shows the direction options: still nothing covered.
  PickEntry(d.form().ListPulseType, 2);
  EXPECT_TRUE(test::FormLooksRight(d));
}

// Each signal type names the two step-input points; they stay dedicated inputs.
TEST_F(PulseFlexTest, SignalTypeNamesTheStepInputPoints) {
  PulseDirDialogFlexIO& d = OpenFlex();
  // The row is the entry number in ListPulseType; the columns are points #1 and #2.
  const char* const names[3][2] = {{"Pulse", "Direction"}, {"CW Pulse", "CCW Pulse"}, {"Quadrature A", "Quadrature B"}};
  // The order enters Quadrature, leaves it for entry 0 and enters it again, so the direction
  // options must hide as well as appear.
  for (int i : {1, 2, 0, 2}) {
    SCOPED_TRACE(i);
    PickEntry(d.form().ListPulseType, i);
    EXPECT_EQ(Shows(d.Point(0)), names[i][0]);
    EXPECT_EQ(Shows(d.Point(1)), names[i][1]);
    EXPECT_EQ(d.form().optDir1->isVisible(), i == 2);
    EXPECT_EQ(d.form().DirIsCW->isVisible(), i == 2);
    for (int k : {0, 1}) {
      EXPECT_FALSE(d.Point(k)->DirectionList()->isEnabled());
      EXPECT_FALSE(d.Point(k)->FunctionList()->isEnabled());
      // The list of a dedicated input holds a single entry whose caption changes with the signal
      // type. The function code behind it stays 0, so the caption cannot be used to tell the
      // function.
      EXPECT_EQ(d.Point(k)->FunctionList()->count(), 1);
      EXPECT_EQ(d.Point(k)->IOFunction(), 0);
    }
  }
  // Points #3 and #4: a direction and a function of their own; #3 starts as an input.
  EXPECT_TRUE(d.Point(2)->DirectionList()->isEnabled());
  EXPECT_EQ(ListTexts(*d.Point(2)->FunctionList()),
            QStringList({"General purpose", "Enable motor when closed", "Enable motor when open",
                         "CW limit when closed", "CW limit when open"}));
  // The function list depends on the direction, so #4 is made an input before its entries are
  // read. Its input list differs from that of #3: alarm reset instead of enable, and CCW limit
  // instead of CW.
  Direction(d.Point(3), 0);
  EXPECT_EQ(ListTexts(*d.Point(3)->FunctionList()),
            QStringList({"General purpose", "close to reset alarm", "open to reset alarm", "CCW limit when closed",
                         "CCW limit when open"}));
}

// The rules that keep the points consistent, one scenario per row: the user's
// steps on points #3 and #4, then what every point shows.
TEST_F(PulseFlexTest, PointRulesAsTheUserMeetsThem) {
  struct Step {
    int point;   // 0..3
    int io;      // -1: keep the direction
    const char* function;  // nullptr: only the direction
  };
  // The shows and io arrays cover points #3 and #4 only, at indexes 0 and 1. Points #1 and #2 must
  // read the same in every scenario and are checked once at the end of the loop.
  struct Scenario {
    const char* name;
    std::array<FlexIOPoint, 4> start;
    std::vector<Step> steps;
    std::array<const char*, 2> shows;  // points #3, #4
    std::array<int, 2> io;
  };
  // In the first row #4 starts as a fault output. Choosing "CW limit when open" on #3 turns #4
  // into an input and gives it the CCW limit with the same sense, "when open". The later rows undo
  // such a pair from either side, or let an output function chosen on #4 push the same class of
  // function off #3, which falls back to general purpose.
  const Scenario scenarios[] = {
      {"CW limit on #3 pairs #4 as an input", {In(0), In(0), In(0), Out(1, 2, 2)}, {{2, -1, "CW limit when open"}},
       {"CW limit when open", "CCW limit when open"}, {0, 0}},
      {"a non-limit on #3 frees the paired #4", {In(0), In(0), In(6, 1, 2), In(6, 1, 2)},
       {{2, -1, "General purpose"}}, {"General purpose", "General purpose"}, {0, 0}},
      {"a limit on #4 pairs #3", {In(0), In(0), In(7, 2, 2), Out(0)}, {{3, 0, "CCW limit when closed"}},
       {"CW limit when closed", "CCW limit when closed"}, {0, 0}},
      {"turning #4 round breaks the pair", {In(0), In(0), In(6, 2, 2), In(6, 2, 2)}, {{3, 1, nullptr}},
       {"General purpose", "General purpose"}, {0, 1}},
      {"one fault output: #4's takes it from #3", {In(0), In(0), Out(1, 2, 2), Out(0)}, {{3, -1, "open on fault"}},
       {"General purpose", "open on fault"}, {0, 1}},
      {"one tach output", {In(0), In(0), Out(4, 3, 2), Out(0)}, {{3, -1, "Tach out"}}, {"General purpose", "Tach out"},
       {0, 1}},
      {"motion and tach are two classes", {In(0), In(0), Out(3, 2, 2), Out(0)}, {{3, -1, "Tach out"}},
       {"closed when motor moving", "Tach out"}, {1, 1}},
      {"the other direction is not compared", {In(0), In(0), In(7, 2, 2), Out(0)}, {{3, -1, "closed on fault"}},
       {"Enable motor when closed", "closed on fault"}, {0, 1}},
      {"an output beside a limit pair frees it", {In(0), In(0), In(6, 2, 2), In(6, 2, 2)},
       {{2, 1, "closed to release brake"}}, {"closed to release brake", "General purpose"}, {1, 0}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    // The start points must be in the record before the dialog opens, because opening is what
    // fills the controls. OK is never pressed here, so the edits of one scenario do not reach the
    // next.
    SetPoints(s.start);
    PulseDirDialogFlexIO& d = OpenFlex();
    for (const Step& st : s.steps) {
      // Direction comes first, because it decides which functions the list offers. With the order
      // reversed, "closed to release brake" would be looked up in the input list of #3.
      if (st.io >= 0) Direction(d.Point(st.point), st.io);
      if (st.function) Choose(d.Point(st.point), st.function);
    }
    for (int k : {2, 3}) {
      EXPECT_EQ(Shows(d.Point(k)), s.shows[size_t(k - 2)]) << "point " << k + 1;
      EXPECT_EQ(d.Point(k)->InputOrOutput(), s.io[size_t(k - 2)]) << "point " << k + 1;
    }
    EXPECT_EQ(Shows(d.Point(0)), "Pulse");
    EXPECT_EQ(Shows(d.Point(1)), "Direction");
  }
}

// record -> dialog -> OK -> record: the points and the fixed-I/O fields derived from them.
TEST_F(PulseFlexTest, RecordToDialogToRecord) {
  // motionOutput is what the record holds before opening; the five numbers at the end are what OK
  // must derive from the points. It is given separately because the tach point Out(4, 3, 2) does
  // not carry the tach resolution.
  struct Case {
    const char* name;
    std::array<FlexIOPoint, 4> points;
    int32_t motionOutput;
    std::array<FlexIOPoint, 4> stored;
    // 3 is expected where no point has the function. Otherwise the second number of the point
    // decides: enable and motion take it as it is, while fault, brake and alarm reset take 3 minus
    // it. So In(7, 2, 2) means enable 2, but In(5, 1, 2) means alarm 2 and Out(1, 2, 2) means
    // fault 1. A tach output stores 4 plus its resolution entry in the motion field, so entry 2
    // becomes 6.
    int32_t fault, brake, motion, enable, alarm;
  };
  const Case cases[] = {
      {"brake and tach outputs", {In(0), In(0), Out(2, 1, 2), Out(4, 3, 2)}, 6,
       {kStepInput, kStepInput, Out(2, 1, 2), Out(4, 3, 2)}, 3, 2, 6, 3, 3},
      {"enable and alarm-reset inputs", {In(0), In(0), In(7, 2, 2), In(5, 1, 2)}, 3,
       {kStepInput, kStepInput, In(7, 2, 2), In(5, 1, 2)}, 3, 3, 3, 2, 2},
      {"limit pair, kept in the points only", {In(0), In(0), In(6, 1, 2), In(6, 1, 2)}, 3,
       {kStepInput, kStepInput, In(6, 1, 2), In(6, 1, 2)}, 3, 3, 3, 3, 3},
      {"fault closed and motion open", {In(0), In(0), Out(1, 2, 2), Out(3, 1, 2)}, 3,
       {kStepInput, kStepInput, Out(1, 2, 2), Out(3, 1, 2)}, 1, 3, 1, 3, 3},
      // Points #1 and #2 carry the step input whatever the record held for them.
      {"step-input points from another mode", {Out(1, 2, 2), In(8, 3, 0), In(0), Out(0)}, 3,
       {kStepInput, kStepInput, In(0, 3, 1), Out(0, 3, 1)}, 3, 3, 3, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets the records so that no case inherits the stored values of the one before.
    InitVars(host.app);
    // Set before SetPoints, which writes to the current configuration. An index other than 0 also
    // shows that the dialog reads and stores the selected configuration and not simply the first.
    host.app.doc.CurrentConfigIndex = 2;
    DriveConfig& r = Rec(2);
    SetPoints(c.points);
    r.MotionOutput = c.motionOutput;
    r.BrakeDelay = 150;
    r.BrakeEngageDelay = 40;
    // A value that OK must replace: LimitInputs becomes 3 in every case, even with a limit pair
    // chosen, because that pair lives in the points only.
    r.LimitInputs = 1;
    // Speed2 and its flag have no part in this dialog and must come through OK untouched.
    r.Speed2 = 12.5;
    r.UseSpeed2 = true;
    // The record starts out in another mode. OK must change the operating mode and set both
    // CommandMode and ControlClass, which start equal here and must end equal.
    r.OpMode = OpModeCode::KwlMode;
    r.CommandMode = r.ControlClass = 21;
    // Cleared after the setup so that the check at the end can only see the flag raised by the
    // dialog.
    host.app.doc.DataChanged = false;
    PulseDirDialogFlexIO& d = OpenFlex();
    ClickOn(d.form().OK);
    EXPECT_FALSE(d.isVisible());
    for (size_t k = 0; k < 4; ++k) EXPECT_TRUE(SameIO(r.FlexIO[k + 1], c.stored[k])) << "point " << k + 1;
    EXPECT_EQ(r.FaultOutput, c.fault);
    EXPECT_EQ(r.BrakeOutput, c.brake);
    EXPECT_EQ(r.MotionOutput, c.motion);
    EXPECT_EQ(r.EnableInput, c.enable);
    EXPECT_EQ(r.AlarmResetInput, c.alarm);
    EXPECT_EQ(r.LimitInputs, 3);
    EXPECT_EQ(r.BrakeDelay, 150);
    EXPECT_EQ(r.BrakeEngageDelay, 40);
    EXPECT_EQ(r.Speed2, 12.5);
    EXPECT_TRUE(r.UseSpeed2);
    EXPECT_EQ(r.OpMode, OpModeCode::HardwareMode);
    EXPECT_EQ(r.CommandMode, ControlMode::StepDirection);
    EXPECT_EQ(r.ControlClass, ControlMode::StepDirection);
    EXPECT_TRUE(host.app.doc.DataChanged);
  }
}

// What the user edits in the points reaches the record: a brake output's
// delays, a tach resolution, a function on each point.
TEST_F(PulseFlexTest, UserEditsReachTheRecord) {
  SetPoints({In(0), In(0), In(0), Out(0)});
  // An old delay that differs from the typed one, so that a dialog which failed to store the edit
  // would be noticed.
  Rec().BrakeDelay = 10;
  PulseDirDialogFlexIO& d = OpenFlex();
  Direction(d.Point(2), 1);
  Choose(d.Point(2), "open to release brake");
  // The delay box belongs to the point control and not to the dialog's own form, so it is looked
  // up by object name below that control.
  auto* delay = d.Point(2)->findChild<QLineEdit*>(QStringLiteral("txtBrakeDelay"));
  TypeInto(delay, QStringLiteral("250.5"));
  TabOut(delay);
  Choose(d.Point(3), "Tach out");
  d.Point(3)->findChild<QComboBox*>(QStringLiteral("cmb_TachPPR"))->setCurrentIndex(2);
  PickEntry(d.form().ListPulseType, 1);
  ClickOn(d.form().chk_StepSmoothingFilterNotUsed);
  EXPECT_FALSE(d.form().txtStepFilterFreq->isEnabled());
  ClickOn(d.form().OK);
  const DriveConfig& r = Rec();
  EXPECT_EQ(r.BrakeOutput, 2);
  EXPECT_EQ(r.BrakeDelay, 250);  // halves to even
  // The tach resolution is stored here and not in the point: entry 2 becomes 4 + 2 = 6.
  EXPECT_EQ(r.MotionOutput, 6);
  EXPECT_EQ(r.PulseType, 1);
  EXPECT_TRUE(r.StepSmoothingFilterNotUsed);
  EXPECT_TRUE(SameIO(r.FlexIO[3], Out(2, 1, 2)));
  EXPECT_TRUE(SameIO(r.FlexIO[4], Out(4, 3, 2)));

  // Opened again: the tach entry, the brake delay and the disabled filter box come back.
  PulseDirDialogFlexIO& again = OpenFlex();
  // Comes back from MotionOutput, 6 - 4 = 2, since the stored point is the same for other
  // resolutions too.
  EXPECT_EQ(again.Point(3)->TachPPR(), 2);
  EXPECT_EQ(again.Point(2)->BrakeDelay(), 250);
  EXPECT_FALSE(again.form().txtStepFilterFreq->isEnabled());
  EXPECT_TRUE(again.form().chk_StepSmoothingFilterNotUsed->isChecked());
}

// One row per typed value: what the box shows after Tab and what OK stores. The box and the field
// may differ, as with 12.5, which stays in the box while the whole-number field gets 12.
TEST_F(PulseFlexTest, StepAndNoiseFiltersByModel) {
  struct Case {
    int model;
    QLineEdit* Ui::PulseDirDialogFlexIO::*box;
    const char* typed;
    const char* shown;
    int32_t DriveConfig::*field;
    int32_t stored;
  };
  // The step filter is held between 1 and a top that depends on the model, 2500 for 49 and 2000
  // for 55. The noise filter is typed in MHz, stored in kHz and moved to a frequency the model can
  // produce. For model 55 the shown values are 9/5, 9/2 and 9/1: typing 4 shows 4.5, which is
  // nearer than 9/3 = 3. For model 49, typing 2 shows 15/8 = 1.875.
  const Case cases[] = {
      {49, &Ui::PulseDirDialogFlexIO::txtStepFilterFreq, "3000", "2500", &DriveConfig::StepFilterFreq, 2500},
      {55, &Ui::PulseDirDialogFlexIO::txtStepFilterFreq, "3000", "2000", &DriveConfig::StepFilterFreq, 2000},
      {55, &Ui::PulseDirDialogFlexIO::txtStepFilterFreq, "0", "1", &DriveConfig::StepFilterFreq, 1},
      {49, &Ui::PulseDirDialogFlexIO::txtStepFilterFreq, "12.5", "12.5", &DriveConfig::StepFilterFreq, 12},
      {49, &Ui::PulseDirDialogFlexIO::txtNoiseFilter, "2", "1.875", &DriveConfig::NoiseFilter, 1875},
      {49, &Ui::PulseDirDialogFlexIO::txtNoiseFilter, "20", "15", &DriveConfig::NoiseFilter, 15000},
      {49, &Ui::PulseDirDialogFlexIO::txtNoiseFilter, "0.05", "0.1", &DriveConfig::NoiseFilter, 100},
      {55, &Ui::PulseDirDialogFlexIO::txtNoiseFilter, "2", "1.8", &DriveConfig::NoiseFilter, 1800},
      {55, &Ui::PulseDirDialogFlexIO::txtNoiseFilter, "4", "4.5", &DriveConfig::NoiseFilter, 4500},
      {55, &Ui::PulseDirDialogFlexIO::txtNoiseFilter, "12", "9", &DriveConfig::NoiseFilter, 9000},
      {49, &Ui::PulseDirDialogFlexIO::SPR, "333", "332", &DriveConfig::StepsPerRev, 332},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("model ") + std::to_string(c.model) + " typed " + c.typed);
    // The model must be set before opening, since the limits of the boxes follow it. The record is
    // not reset between rows, so a row opens with what the previous ones stored.
    Flex(c.model);
    PulseDirDialogFlexIO& d = OpenFlex();
    QLineEdit* box = d.form().*c.box;
    TypeInto(box, QString::fromLatin1(c.typed));
    // The corrected text is checked only after the box has been left; while the user is still
    // typing, a value may be out of range.
    TabOut(box);
    EXPECT_EQ(box->text(), c.shown);
    ClickOn(d.form().OK);
    EXPECT_EQ(Rec().*c.field, c.stored);
  }
}

TEST_F(PulseFlexTest, HelpAndCancel) {
  std::vector<QString> pages;
  // The handler keeps a reference to the local list of pages, so it has to be removed before the
  // test returns.
  SetHelpHandler([&pages](const QString& page) { pages.push_back(page); });
  host.app.HelpPath = "/help/";
  SetPoints({In(0), In(0), In(7, 2, 2), Out(0)});
  // A copy, not a reference, so that it still holds the old points if the dialog should write to
  // the record.
  const DriveConfig before = Rec();
  PulseDirDialogFlexIO& d = OpenFlex();
  ClickOn(d.form().Help);
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages.back(), "/help/PulseDir_FlexIO.html");
  // Back from the help window the user's edits are still there.
  Choose(d.Point(2), "General purpose");
  ActivateWindowOf(d.form().OK);
  EXPECT_EQ(Shows(d.Point(2)), "General purpose");
  ClickOn(d.form().Cancel);
  EXPECT_FALSE(d.isVisible());
  EXPECT_TRUE(SameIO(Rec().FlexIO[3], before.FlexIO[3]));
  EXPECT_FALSE(host.app.doc.DataChanged);
  // Opening fills the points from the record again, so the cancelled "General purpose" is gone and
  // In(7, 2, 2) shows as "Enable motor when closed".
  EXPECT_EQ(Shows(OpenFlex().Point(2)), "Enable motor when closed");
  SetHelpHandler({});
}

// What OK stores comes back unchanged from the drive's image and from a configuration file.
TEST_F(PulseFlexTest, PointsSurviveImageAndFileRoundTrips) {
  host.app.sel.SubModelID = 7;
  SetPoints({In(0), In(0), In(0), Out(0)});
  PulseDirDialogFlexIO& d = OpenFlex();
  Choose(d.Point(2), "Enable motor when open");
  Choose(d.Point(3), "closed when motor moving");
  ClickOn(d.form().OK);
  // A copy, because the record itself is overwritten twice further down and this is what both
  // round trips are compared with.
  const DriveConfig stored = Rec();
  // The second number is the sense: 1 for "Enable motor when open" and 2 for "closed when motor
  // moving".
  const std::array<FlexIOPoint, 4> expected{kStepInput, kStepInput, In(7, 1, 2), Out(3, 2, 2)};
  for (size_t k = 0; k < 4; ++k) ASSERT_TRUE(SameIO(stored.FlexIO[k + 1], expected[k])) << k;

  // The image is built from a copy of its own, so the values compared against stay as OK left
  // them.
  DriveConfig sent = stored;
  const ImageBuildResult built = BuildDownloadImage(host.app, sent);
  ASSERT_TRUE(built.ok()) << built.Message();
  // Blanks the record, so that matching points afterwards can only have come out of the image.
  Rec() = DriveConfig{};
  zq::testing::FakeHooks hooks;
  ASSERT_TRUE(ParseUploadImage(host.app, built.image, hooks).ok);
  for (size_t k = 1; k <= 4; ++k) EXPECT_TRUE(SameIO(Rec().FlexIO[k], stored.FlexIO[k])) << k;
  // The fixed-I/O fields must agree with the points after the upload as well: enable 1 from In(7,
  // 1, 2) and motion 2 from Out(3, 2, 2).
  EXPECT_EQ(Rec().EnableInput, 1);
  EXPECT_EQ(Rec().MotionOutput, 2);

  cfgfile::Records all{};
  all[3] = stored;
  // The reader is handed blank records, so the points found in slot 3 must come from the file
  // text.
  const cfgfile::ReadResult read = cfgfile::ReadConfigFile(cfgfile::WriteConfigFile({"3.3.10"}, all), cfgfile::Records{});
  for (size_t k = 1; k <= 4; ++k) EXPECT_TRUE(SameIO(read.configs[3].FlexIO[k], stored.FlexIO[k])) << k;

  // Read back into the dialog: the same points again.
  Rec() = read.configs[3];
  PulseDirDialogFlexIO& again = OpenFlex();
  EXPECT_EQ(Shows(again.Point(2)), "Enable motor when open");
  EXPECT_EQ(Shows(again.Point(3)), "closed when motor moving");
}

// ---- the KOB11 model's form ----

class PulseFlexKob11Test : public PulseFlexTest {
 protected:
  // The base constructor has already chosen model 49; this call replaces it with the KOB11 before
  // any form is opened.
  PulseFlexKob11Test() { Flex(170); }
  // The same dialog class is registered under two names. Open<D>() goes by D::kName and would
  // bring up the plain form, so the KOB11 form is opened here by its own name.
  PulseDirDialogFlexIO& OpenKob11() {
    const QString name = QString::fromLatin1(PulseDirDialogFlexIO::kNameKOB11);
    if (auto* open = FormRegistry::instance().Loaded(name)) open->hide();
    EXPECT_TRUE(FormRegistry::instance().Open(name));
    QApplication::processEvents();
    auto* d = qobject_cast<PulseDirDialogFlexIO*>(FormRegistry::instance().Loaded(name));
    EXPECT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    return *d;
  }
};

TEST_F(PulseFlexKob11Test, FormOfItsOwnWithKob11Points) {
  PulseDirDialogFlexIO& d = OpenKob11();
  EXPECT_EQ(d.windowTitle(), "Pulse & Direction Control(KOB11)");
  EXPECT_TRUE(test::FormLooksRight(d));
  EXPECT_EQ(d.form().frm_IO1_0->title(), "Input #1");
  EXPECT_EQ(d.form().frm_IO1_1->title(), "Input #2");
  EXPECT_EQ(d.form().frm_IO1_2->title(), "Flex I/O #3");
  EXPECT_EQ(d.form().frm_IO1_3->title(), "Flex I/O #4");
  // The point controls must be of the KOB11 class, which brings the wording and the function lists
  // checked below.
  for (int k = 0; k < 4; ++k) EXPECT_NE(qobject_cast<UCFlexIOForKOB11*>(d.Point(k)), nullptr);
  EXPECT_EQ(Shows(d.Point(0)), "Pulse");
  // KOB11 wording; no limit entries in step mode; enable and alarm reset on #3.
  EXPECT_EQ(ListTexts(*d.Point(2)->FunctionList()),
            QStringList({"General purpose input", "Enable motor when low", "Enable motor when high",
                         "Reset alarm when low", "Reset alarm when high"}));
  ASSERT_NE(d.FallingEdgeBox(), nullptr);
  EXPECT_TRUE(d.FallingEdgeBox()->isVisible());
  // The plain form is another form.
  EXPECT_NE(&d, FormRegistry::instance().Form(QString::fromLatin1(PulseDirDialogFlexIO::kName)));
}

// The falling-edge box: shown for a KOB11 drive only, stored either way.
TEST_F(PulseFlexKob11Test, FallingEdgeShownForTheKob11AndStored) {
  // stored is the record's value before opening and ticked is the state wanted when OK is pressed.
  // With shown false the box is left alone, and OK must then keep the stored value.
  struct Case {
    int model;
    bool stored, ticked, shown;
  };
  for (const Case& c : {Case{170, false, true, true}, Case{170, true, false, true}, Case{49, true, true, false}}) {
    SCOPED_TRACE(c.model);
    Flex(c.model);
    Rec().FallingEdge = c.stored;
    PulseDirDialogFlexIO& d = OpenKob11();
    EXPECT_EQ(d.FallingEdgeBox()->isVisible(), c.shown);
    EXPECT_EQ(d.FallingEdgeBox()->isChecked(), c.stored);
    // A click toggles the box, so it is made only when the wanted state differs from the present
    // one.
    if (c.shown && c.ticked != c.stored) ClickOn(d.FallingEdgeBox());
    ClickOn(d.form().OK);
    EXPECT_EQ(Rec().FallingEdge, c.shown ? c.ticked : c.stored);
  }
}

// The noise filter: the KOB11 register search from 0.1 MHz; the record holds
// what the box shows, in kHz, never a negative frequency.
TEST_F(PulseFlexKob11Test, NoiseFilterStoresWhatItShows) {
  // A null shown and a stored of -1 mark rows whose exact result is not fixed; they get the looser
  // checks in the else branches.
  struct Case {
    int model;
    int32_t record;
    const char* opened;
    const char* typed;  // nullptr: not edited
    const char* shown;
    int32_t stored;
  };
  // For the KOB11, 3 becomes 2.85714, which is 20/7, and is stored as 2857; 10 is held at 4. The
  // rows for 55 and 49 open this same form yet correct the value as on the plain form, so the
  // model decides the possible frequencies and not the form.
  const Case cases[] = {
      {170, 4000, "4", nullptr, "4", 4000},       {170, 4000, "4", "2", "2", 2000},
      {170, 2000, "2", "3", "2.85714", 2857},     {170, 2000, "2", "10", "4", 4000},
      {170, 2000, "2", "0.001", nullptr, -1},     {170, 2000, "2", "0.02", nullptr, -1},
      {55, 1800, "1.8", "2", "1.8", 1800},        {55, 1800, "1.8", "12", "9", 9000},
      {49, 1875, "1.875", "2", "1.875", 1875},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("model ") + std::to_string(c.model) + " typed " + (c.typed ? c.typed : "-"));
    Flex(c.model);
    Rec().NoiseFilter = c.record;
    PulseDirDialogFlexIO& d = OpenKob11();
    QLineEdit* box = d.form().txtNoiseFilter;
    EXPECT_EQ(box->text(), c.opened);
    if (c.typed) {
      TypeInto(box, QString::fromLatin1(c.typed));
      TabOut(box);
    }
    if (c.shown) {
      EXPECT_EQ(box->text(), c.shown);
    } else {
      // The search starts at 0.1 MHz: the register nearest it, never a negative frequency.
      EXPECT_GT(box->text().toDouble(), 0.09) << box->text().toStdString();
    }
    ClickOn(d.form().OK);
    if (c.stored >= 0) {
      EXPECT_EQ(Rec().NoiseFilter, c.stored);
    } else {
      // Ties the record to the text in the box: MHz times 1000, rounded to a whole number of kHz.
      EXPECT_EQ(Rec().NoiseFilter, WholeNumber(box->text().toDouble() * 1000));
      EXPECT_GT(Rec().NoiseFilter, 0);
    }
  }
}

// The point rules with the KOB11 lists: enable and alarm reset on #3 and #4 alike, one point each.
TEST_F(PulseFlexKob11Test, PointsRecordToDialogToRecord) {
  SetPoints({In(0), In(0), In(0), Out(0)});
  PulseDirDialogFlexIO& d = OpenKob11();
  Choose(d.Point(2), "Enable motor when high");
  Direction(d.Point(3), 0);
  // Enable may sit on one point only, so choosing it on #4 takes it from #3, although the two
  // entries differ in sense.
  Choose(d.Point(3), "Enable motor when low");
  EXPECT_EQ(Shows(d.Point(2)), "General purpose input");
  Choose(d.Point(2), "Reset alarm when low");
  ClickOn(d.form().OK);
  const DriveConfig& r = Rec();
  EXPECT_TRUE(SameIO(r.FlexIO[1], kStepInput));
  EXPECT_TRUE(SameIO(r.FlexIO[2], kStepInput));
  // "low" has the number 2, as "closed" has on the plain form. The fixed fields are derived as
  // there: alarm reset 3 - 2 = 1, enable 2.
  EXPECT_TRUE(SameIO(r.FlexIO[3], In(5, 2, 2)));
  EXPECT_TRUE(SameIO(r.FlexIO[4], In(7, 2, 2)));
  EXPECT_EQ(r.EnableInput, 2);
  EXPECT_EQ(r.AlarmResetInput, 1);
  EXPECT_EQ(r.LimitInputs, 3);
  // And back: "high" is the State 1 sense.
  SetPoints({In(0), In(0), In(7, 1, 2), Out(4, 3, 2)});
  // The point says only that #4 is a tach output; the resolution comes from this field, 8 - 4 = 4.
  Rec().MotionOutput = 8;
  PulseDirDialogFlexIO& again = OpenKob11();
  EXPECT_EQ(Shows(again.Point(2)), "Enable motor when high");
  EXPECT_EQ(Shows(again.Point(3)), "Tach out");
  EXPECT_EQ(again.Point(3)->TachPPR(), 4);
}

// The same two round trips as for the plain form, with KOB11 points and configuration slot 0.
TEST_F(PulseFlexKob11Test, PointsSurviveImageAndFileRoundTrips) {
  host.app.sel.SubModelID = 1;
  SetPoints({In(0), In(0), In(0), Out(0)});
  PulseDirDialogFlexIO& d = OpenKob11();
  Choose(d.Point(2), "Reset alarm when high");
  Choose(d.Point(3), "open to release brake");
  ClickOn(d.form().OK);
  const DriveConfig stored = Rec();
  DriveConfig sent = stored;
  const ImageBuildResult built = BuildDownloadImage(host.app, sent);
  ASSERT_TRUE(built.ok()) << built.Message();
  // Emptied first, so that the points compared next are those read from the image.
  Rec() = DriveConfig{};
  zq::testing::FakeHooks hooks;
  ASSERT_TRUE(ParseUploadImage(host.app, built.image, hooks).ok);
  for (size_t k = 1; k <= 4; ++k) EXPECT_TRUE(SameIO(Rec().FlexIO[k], stored.FlexIO[k])) << k;
  cfgfile::Records all{};
  all[0] = stored;
  const cfgfile::ReadResult read = cfgfile::ReadConfigFile(cfgfile::WriteConfigFile({"3.3.10"}, all), cfgfile::Records{});
  for (size_t k = 1; k <= 4; ++k) EXPECT_TRUE(SameIO(read.configs[0].FlexIO[k], stored.FlexIO[k])) << k;
  // The falling-edge flag is not part of the points, so its way through the file is checked
  // separately.
  EXPECT_EQ(read.configs[0].FallingEdge, stored.FallingEdge);
}

}  // namespace
}  // namespace pulse_dir_flexio_test
